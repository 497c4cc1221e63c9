// The cost of a full frame (renderFrame and the swap) against a frame that only clears and
// swaps on the same context, at two window sizes, each detail level, by day and by night; and a
// frame over two monitors side by side (1024 x 768 and 800 x 600) against one of 1024 x 768.
// Wall-clock time, since the rasterizer works on threads of its own. Needs an X display of at
// least 1920 x 1080 (xvfb-run -s "-screen 0 1920x1080x24"); Google Benchmark's flags apply.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "atmosphere.h"
#include "bench_run.h"
#include "monitor_layout.h"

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

// The side-by-side layout of the Wine tests, drawn in a window over both monitors.
WindowSize twoMonitorWindow = {1824, 768, 0};

void twoMonitorFrame(benchmark::State& state, int detailLevel, bool day) {
    const WindowSize& size = twoMonitorWindow;
    startBenchRun(size.window, size.width, size.height, detailLevel, day);
    const MonitorLayout layout =
        monitorLayout({{0, 0, 1024, 768}, {1024, 0, 1824, 600}}, {0, 0, size.width, size.height});
    std::vector<FrameView> views;
    for (const MonitorView& v : layout.views) {
        FrameView view{v.x, v.y, v.width, v.height, {}};
        perspectiveFor(v.aspect, view.perspective);
        views.push_back(view);
    }
    for (int i = 0; i < warmupFrames; ++i) {
        presentViewsFrame(views.data(), static_cast<int>(views.size()), layout.gaps);
    }
    for (auto _ : state) {
        presentViewsFrame(views.data(), static_cast<int>(views.size()), layout.gaps);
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
    twoMonitorWindow.window = openBenchWindow(twoMonitorWindow.width, twoMonitorWindow.height);
    static WindowSize oneMonitor = {1024, 768, 0};
    oneMonitor.window = openBenchWindow(oneMonitor.width, oneMonitor.height);
    for (bool day : {true, false}) {
        const std::string atmosphere = day ? "/day" : "/night";
        benchmark::RegisterBenchmark(("monitors/one" + atmosphere).c_str(), fullFrame, &oneMonitor,
                                     2, day)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("monitors/two" + atmosphere).c_str(), twoMonitorFrame, 2, day)
            ->UseRealTime()
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
