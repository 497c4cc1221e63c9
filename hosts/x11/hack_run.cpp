#include "hosts/x11/hack_run.h"

#include <poll.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "core/session.h"
#include "hosts/x11/glx_context.h"
#include "hosts/posix/process_signals.h"
#include "hosts/x11/x_connection.h"
#include "hosts/x11/x_events.h"
#include "hosts/x11/x_window.h"

namespace {

// The loop's host: the connection's events, a wait on the connection and the signals' pipe,
// glXSwapBuffers with the overlay.
class X11Loop final : public LoopHost {
  public:
    explicit X11Loop(X11Host& host) : host(host) {}

    bool takeEvents() override {
        while (running() && XPending(host.display) > 0) {
            XEvent event{};
            XNextEvent(host.display, &event);
            handleEvent(host, event);
        }
        return running() && settleErrors(host);
    }
    // Nothing drawn that nobody could see; the event that shows the window wakes the wait.
    bool canBeSeen() override { return !host.unmapped && !host.obscured; }
    void waitFor(std::uint64_t microseconds) override {
        if (microseconds == 0) {
            return;
        }
        timespec timeout{static_cast<time_t>(microseconds / 1000000u),
                         static_cast<long>(microseconds % 1000000u) * 1000};
        pollfd waits[2] = {{ConnectionNumber(host.display), POLLIN, 0},
                           {endSignalDescriptor(), POLLIN, 0}};
        ppoll(waits, 2, &timeout, nullptr);
    }
    bool present(std::uint64_t microseconds) override {
        if (host.showFps) {
            countFpsFrame(host.fps, microseconds);
            drawFpsOverlay(host.fps, host.width, host.height);
        }
        glXSwapBuffers(host.display, host.window);
        // The first frame compiles the driver's shaders and takes longest: until it is shown
        // the start is still under way, and a signal ends the process at once.
        markStartedUp();
        return settleErrors(host);
    }

  private:
    bool running() const { return endSignal() == 0 && !host.windowLost && !host.closeRequested; }

    X11Host& host;
};

} // namespace

int runX11Saver(const HackOptions& options, const WindowChoice& choice, LoopOptions loop) {
    X11Host host;
    seedFromClock(host.run);
    // The full-screen pictures in every window: a preview is no worse off for them.
    host.run.scene.useLargeTextures = true;
    host.run.scene.detailLevel = options.detailLevel;
    if (!openConnection(host, options.hasDisplay ? options.display.c_str() : nullptr)) {
        return 1;
    }
    host.showFps = options.showFps;
    XVisualInfo* visual = openHostWindow(host, choice);
    if (visual == nullptr || !makeCurrentContext(host, visual)) {
        return 1;
    }
    if (!startSaverScene(host.run, host.width, host.height)) {
        std::fputs("gyrolith: cannot load the pictures as textures\n", stderr);
        tearDown(host);
        return 1;
    }
    // The GL library's start may set handlers of its own; ours decide what an error means here.
    takeErrorHandlers();

    loop.leastFrameMicroseconds = options.delayMicroseconds;
    X11Loop frames(host);
    runFrameLoop(frames, host.run, FrameViews{}, loop);
    tearDown(host);
    if (endSignal() != 0) {
        dieBySignal(endSignal());
    }
    return host.status;
}

int runHackProcess(int argc, char** argv, const LoopOptions& loop) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const ParsedHackOptions parsed = parseHackOptions(arguments);
    if (!parsed.ok) {
        std::fprintf(stderr, "gyrolith: %s\n", parsed.error.c_str());
        return 1;
    }
    if (parsed.options.help) {
        std::fputs(hackUsage(), stdout);
        return 0;
    }
    if (parsed.options.version) {
        std::fputs(versionLine("gyrolith").c_str(), stdout);
        return 0;
    }
    const WindowChoice choice = chooseWindow(parsed.options, std::getenv("XSCREENSAVER_WINDOW"));
    if (!choice.ok) {
        std::fprintf(stderr, "gyrolith: %s\n", choice.error.c_str());
        return 1;
    }
    return runX11Saver(parsed.options, choice, loop);
}
