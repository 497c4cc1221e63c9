#include "hosts/wayland/layer_run.h"

#include <cstdio>
#include <string>
#include <vector>

#include "hosts/wayland/egl_display.h"
#include "hosts/wayland/layer_screen.h"
#include "hosts/wayland/rules/layer_options.h"
#include "hosts/wayland/wl_connection.h"
#include "hosts/posix/process_signals.h"
#include "platform/clock.h"

namespace {

// The loop's host: the connection's events, a wait on it and the signals' pipe, and each
// output's screen with its frame callback.
class WaylandLoop final : public ScreensLoopHost {
  public:
    explicit WaylandLoop(WaylandHost& host) : host(host) {}

    bool takeEvents() override { return takeWaylandEvents(host, 0) && running(); }
    void waitFor(std::uint64_t microseconds) override { takeWaylandEvents(host, microseconds); }
    int screenCount() override { return static_cast<int>(host.screens.size()); }
    LoopScreen& screen(int index) override { return host.screens[index]->screen; }
    bool canBeSeen(int index) override { return screenWantsFrame(*host.screens[index]); }
    void beginFrame(int index) override { makeScreenCurrent(host, *host.screens[index]); }
    bool present(int index, std::uint64_t microseconds) override {
        if (!presentScreen(host, *host.screens[index], microseconds)) {
            return false;
        }
        // The first frame compiles the driver's shaders and takes longest: until it is shown
        // the start is still under way, and a signal ends the process at once.
        markStartedUp();
        return flushConnection(host);
    }

  private:
    bool running() const {
        return endSignal() == 0 && !host.inputEnds && !host.failed && !host.lost;
    }

    WaylandHost& host;
};

} // namespace

int runWaylandSaver(const HackOptions& options, LoopOptions loop) {
    WaylandHost host;
    host.seed = static_cast<std::uint32_t>(monotonicMicroseconds() / 1000u);
    host.detailLevel = options.detailLevel;
    host.showFps = options.showFps;
    if (!openConnection(host) || !startEgl(host)) {
        closeConnection(host);
        return 1;
    }
    host.ready = true;
    for (auto& screen : host.screens) {
        coverOutput(host, *screen);
    }

    loop.leastFrameMicroseconds = options.delayMicroseconds;
    WaylandLoop frames(host);
    runScreensLoop(frames, loop);
    const int status = host.failed || host.lost ? 1 : 0;
    closeConnection(host);
    if (endSignal() != 0) {
        dieBySignal(endSignal());
    }
    return status;
}

int runWaylandProcess(int argc, char** argv, const LoopOptions& loop) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedHackOptions parsed = parseLayerOptions(arguments);
    if (!parsed.ok) {
        std::fprintf(stderr, "gyrolith-wayland: %s\n", parsed.error.c_str());
        return 1;
    }
    if (parsed.options.help) {
        std::fputs(layerUsage(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::fputs(versionLine("gyrolith-wayland").c_str(), stdout);
        return 0;
    }
    return runWaylandSaver(parsed.options, loop);
}
