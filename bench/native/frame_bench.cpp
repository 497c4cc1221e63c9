// The cost of a full frame (renderFrame and the swap) against a frame that only clears and
// swaps on the same context, at two window sizes, each detail level, by day and by night.
// Wall-clock time, since the rasterizer works on threads of its own. Needs an X display of at
// least 1920 x 1080 (xvfb-run -s "-screen 0 1920x1080x24"); Google Benchmark's flags apply.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_run.h"

namespace {

struct WindowSize {
    int width;
    int height;
    int window;
};

WindowSize sizes[] = {{1920, 1080, 0}, {800, 600, 0}};

// Frames that compile the driver's shaders for the run's states are not the steady cost.
constexpr int warmupFrames = 5;

void fullFrame(benchmark::State& state, const WindowSize* size, int detailLevel, bool day) {
    startBenchRun(size->window, size->width, size->height, detailLevel, day);
    for (int i = 0; i < warmupFrames; ++i) {
        presentFullFrame();
    }
    for (auto _ : state) {
        presentFullFrame();
    }
}

void clearFrame(benchmark::State& state, const WindowSize* size) {
    startBenchRun(size->window, size->width, size->height, 2, false);
    for (int i = 0; i < warmupFrames; ++i) {
        presentClearFrame();
    }
    for (auto _ : state) {
        presentClearFrame();
    }
}

std::string sizeName(const WindowSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (WindowSize& size : sizes) {
        size.window = openBenchWindow(size.width, size.height);
        const std::string name = sizeName(size);
        benchmark::RegisterBenchmark(("clear/" + name).c_str(), clearFrame, &size)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        for (int detail = 0; detail <= 2; ++detail) {
            for (bool day : {true, false}) {
                const std::string full = "full/" + name + "/detail:" + std::to_string(detail) +
                                         (day ? "/day" : "/night");
                benchmark::RegisterBenchmark(full.c_str(), fullFrame, &size, detail, day)
                    ->UseRealTime()
                    ->Unit(benchmark::kMillisecond);
            }
        }
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
