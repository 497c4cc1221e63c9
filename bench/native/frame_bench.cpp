// Frame costs with their yardstick beside each case: every iteration draws a block of the
// case's frames and then a block of frames that only clear and swap on the same context, so
// that both see the same load; the counters "frame_ms" and "clear_ms" are the case's frame and
// the yardstick's, "ratio" the median over the iterations of one block over the other. Cases:
// the full frame at two window sizes, each detail level, by day and by night; at 1920 x 1080,
// detail 2, night, the frame with each of its parts left out; at 1920 x 1080, detail 2, day
// and night, each speed change undone (undone_frame.h) beside the saver's own frame; and a frame
// over two monitors side by side (1024 x 768 and 800 x 600) against one of 1024 x 768. Wall-clock
// time, since the rasterizer works on threads of its own. Needs an X display of at least 1920 x
// 1080; Google Benchmark's flags apply.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "atmosphere.h"
#include "bench_run.h"
#include "monitor_layout.h"
#include "part_frame.h"
#include "undone_frame.h"

namespace {

struct WindowSize {
    int width;
    int height;
    int window;
};

WindowSize sizes[] = {{1920, 1080, 0}, {800, 600, 0}};

// Frames that compile the driver's shaders for the run's states are not the steady cost.
constexpr int warmupFrames = 5;
// Frames per block: long enough to hide the clock's grain, short enough to interleave often.
constexpr int blockFrames = 8;

template <typename Present> double blockSeconds(Present present) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < blockFrames; ++i) {
        present();
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

template <typename Present> void measure(benchmark::State& state, Present present) {
    for (int i = 0; i < warmupFrames; ++i) {
        present();
        presentClearFrame();
    }
    // The iteration's time is the whole block, so that --benchmark_min_time counts the case's
    // own frames as they are drawn.
    double frameSeconds = 0;
    double clearSeconds = 0;
    std::vector<double> ratios;
    for (auto _ : state) {
        const double block = blockSeconds(present);
        state.SetIterationTime(block);
        const double clear = blockSeconds(presentClearFrame);
        frameSeconds += block / blockFrames;
        clearSeconds += clear / blockFrames;
        ratios.push_back(block / clear);
    }
    // The median of the blocks' own ratios: a burst of load elsewhere spoils a few pairs of
    // blocks, not the repetition.
    std::sort(ratios.begin(), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
    state.counters["frame_ms"] =
        benchmark::Counter(frameSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["clear_ms"] =
        benchmark::Counter(clearSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

void fullFrame(benchmark::State& state, const WindowSize* size, int detailLevel, bool day) {
    startBenchRun(size->window, size->width, size->height, detailLevel, day);
    measure(state, presentFullFrame);
}

void partFrame(benchmark::State& state, const WindowSize* size, FramePart left) {
    startBenchRun(size->window, size->width, size->height, 2, false);
    measure(state, [left] { presentFrameWithout(left); });
}

// A change's gain: every iteration draws a block with the change undone, a block of the saver's
// own frames (the two in turns first) and a block of clear-only frames; "gain" is the median
// over the iterations of what undoing cost, over the clear-only block, and "ratio" that of the
// frame with the change undone. A pair of neighbouring blocks sees the same load, which a
// difference of two separately measured medians would not.
void undoneFrame(benchmark::State& state, const WindowSize* size, bool day, Undone undone) {
    startBenchRun(size->window, size->width, size->height, 2, day);
    const auto undoing = [undone] { presentFrameUndoing(undone); };
    for (int i = 0; i < warmupFrames; ++i) {
        undoing();
        presentFullFrame();
        presentClearFrame();
    }
    double frameSeconds = 0;
    double clearSeconds = 0;
    std::vector<double> gains;
    std::vector<double> ratios;
    bool undoneFirst = true;
    for (auto _ : state) {
        double changed = 0;
        double saver = 0;
        if (undoneFirst) {
            changed = blockSeconds(undoing);
            saver = blockSeconds(presentFullFrame);
        } else {
            saver = blockSeconds(presentFullFrame);
            changed = blockSeconds(undoing);
        }
        undoneFirst = !undoneFirst;
        state.SetIterationTime(changed);
        const double clear = blockSeconds(presentClearFrame);
        frameSeconds += changed / blockFrames;
        clearSeconds += clear / blockFrames;
        gains.push_back((changed - saver) / clear);
        ratios.push_back(changed / clear);
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["gain"] = median(gains);
    state.counters["ratio"] = median(ratios);
    state.counters["frame_ms"] =
        benchmark::Counter(frameSeconds * 1e3, benchmark::Counter::kAvgIterations);
    state.counters["clear_ms"] =
        benchmark::Counter(clearSeconds * 1e3, benchmark::Counter::kAvgIterations);
}

// The side-by-side layout of the Wine tests, drawn in a window over both monitors.
WindowSize twoMonitorWindow = {1824, 768, 0};
WindowSize oneMonitor = {1024, 768, 0};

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
    measure(state,
            [&] { presentViewsFrame(views.data(), static_cast<int>(views.size()), layout.gaps); });
}

std::string sizeName(const WindowSize& size) {
    return std::to_string(size.width) + "x" + std::to_string(size.height);
}

void timed(benchmark::internal::Benchmark* b) {
    b->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    for (WindowSize& size : sizes) {
        size.window = openBenchWindow(size.width, size.height);
        const std::string name = sizeName(size);
        for (int detail = 0; detail <= 2; ++detail) {
            for (bool day : {true, false}) {
                const std::string full = "full/" + name + "/detail:" + std::to_string(detail) +
                                         (day ? "/day" : "/night");
                timed(benchmark::RegisterBenchmark(full.c_str(), fullFrame, &size, detail, day));
            }
        }
    }
    const struct {
        const char* name;
        FramePart part;
    } parts[] = {{"none", FramePart::None},
                 {"floor", FramePart::Floor},
                 {"slabs", FramePart::Slabs},
                 {"shadow", FramePart::Shadow},
                 {"instrument", FramePart::Instrument}};
    for (const auto& p : parts) {
        const std::string name = std::string("without/") + sizeName(sizes[0]) + "/" + p.name;
        timed(benchmark::RegisterBenchmark(name.c_str(), partFrame, &sizes[0], p.part));
    }
    for (const char* change :
         {"nothing", "lists", "arrays", "blending", "culling", "state-calls", "everything"}) {
        Undone undone = Undone::Nothing;
        undoneNamed(change, undone);
        for (bool day : {true, false}) {
            const std::string name =
                std::string("undone/") + sizeName(sizes[0]) + (day ? "/day/" : "/night/") + change;
            timed(benchmark::RegisterBenchmark(name.c_str(), undoneFrame, &sizes[0], day, undone));
        }
    }
    twoMonitorWindow.window = openBenchWindow(twoMonitorWindow.width, twoMonitorWindow.height);
    oneMonitor.window = openBenchWindow(oneMonitor.width, oneMonitor.height);
    for (bool day : {true, false}) {
        const std::string atmosphere = day ? "/day" : "/night";
        timed(benchmark::RegisterBenchmark(("monitors/one" + atmosphere).c_str(), fullFrame,
                                           &oneMonitor, 2, day));
        timed(benchmark::RegisterBenchmark(("monitors/two" + atmosphere).c_str(), twoMonitorFrame,
                                           2, day));
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
