#include "hosts/wayland/layer_run.h"

#include "hosts/posix/process_signals.h"
#include "hosts/posix/program_main.h"
#include "hosts/wayland/egl_display.h"
#include "hosts/wayland/layer_screen.h"
#include "hosts/wayland/rules/layer_options.h"
#include "hosts/wayland/wl_connection.h"

namespace {

// The loop's host: the connection's events, a wait on it and the signals' pipe, and each
// output's screen with its frame callback.
class WaylandLoop final : public LoopHost {
  public:
    explicit WaylandLoop(WaylandHost& host) : host(host) {}

    bool takeEvents() override { return takeWaylandEvents(host, 0) && running(); }
    void waitFor(std::uint64_t microseconds) override { takeWaylandEvents(host, microseconds); }
    int screenCount() override { return static_cast<int>(host.screens.size()); }
    LoopScreen& screen(int index) override { return host.screens[index]->loop; }
    bool canBeSeen(int index) override { return screenCanBeSeen(*host.screens[index]); }
    void makeCurrent(int index) override { makeScreenCurrent(host, *host.screens[index]); }
    bool present(int index, std::uint64_t) override {
        return presentScreen(host, *host.screens[index]) && flushConnection(host);
    }

  private:
    bool running() const {
        return endSignal() == 0 && !host.inputEnds && !host.failed && !host.lost;
    }

    WaylandHost& host;
};

int showOnWayland(const SaverOptions& options, const LoopOptions& loop) {
    WaylandHost host;
    host.settings.seed = seedFromClock();
    // The full-screen pictures, as on every full screen.
    host.settings.largeTextures = true;
    host.settings.detailLevel = options.detailLevel;
    if (!openConnection(host) || !startEgl(host)) {
        closeConnection(host);
        return 1;
    }
    host.ready = true;
    for (auto& screen : host.screens) {
        coverOutput(host, *screen);
    }

    WaylandLoop frames(host);
    loopFrames(frames, loop);
    const int status = host.failed || host.lost ? 1 : 0;
    closeConnection(host);
    return status;
}

} // namespace

int waylandMain(int argc, char** argv, const LoopOptions& loop) {
    LinuxProgram program;
    program.name = "gyrolith-wayland";
    program.parse = parseLayerOptions;
    program.usage = layerUsage;
    program.show = showOnWayland;
    return programMain(program, argc, argv, loop);
}
