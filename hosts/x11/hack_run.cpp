#include "hosts/x11/hack_run.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/session.h"
#include "hosts/posix/process_signals.h"
#include "hosts/posix/program_main.h"
#include "hosts/x11/rules/hack_options.h"
#include "hosts/x11/rules/window_choice.h"
#include "hosts/x11/x_connection.h"
#include "hosts/x11/x11_host.h"

namespace {

// The loop's host: the window is its one screen; the connection's events, a wait on the
// connection and the signals' pipe, glXSwapBuffers.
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
    void waitFor(std::uint64_t microseconds) override {
        if (microseconds != 0) {
            waitOnConnection(ConnectionNumber(host.display), microseconds);
        }
    }
    int screenCount() override { return 1; }
    LoopScreen& screen(int) override { return host.screen; }
    // Nothing drawn that nobody could see; the event that shows the window wakes the wait.
    bool canBeSeen(int) override { return !host.unmapped && !host.obscured; }
    void makeCurrent(int) override {} // the one context stays current
    bool present(int, std::uint64_t) override {
        glXSwapBuffers(host.display, host.window);
        return settleErrors(host);
    }

  private:
    bool running() const { return endSignal() == 0 && !host.windowLost && !host.closeRequested; }

    X11Host& host;
};

int showOnX11(const HackOptions& options, const WindowChoice& choice, const LoopOptions& loop) {
    X11Host host;
    RunSettings settings;
    settings.seed = seedFromClock();
    // The full-screen pictures in every window: a preview is no worse off for them.
    settings.largeTextures = true;
    settings.detailLevel = options.saver.detailLevel;
    if (!openConnection(host, options.hasDisplay ? options.display.c_str() : nullptr)) {
        return 1;
    }
    XVisualInfo* visual = openHostWindow(host, choice);
    if (visual == nullptr || !makeCurrentContext(host, visual)) {
        return 1;
    }
    if (!startSaverRun(host.run, settings, host.screen.width, host.screen.height)) {
        std::fputs("gyrolith: cannot load the pictures as textures\n", stderr);
        tearDown(host);
        return 1;
    }
    host.screen.run = &host.run;
    // The GL library's start may set handlers of its own; ours decide what an error means here.
    takeErrorHandlers();

    X11Loop frames(host);
    loopFrames(frames, loop);
    tearDown(host);
    return host.status;
}

} // namespace

int hackMain(int argc, char** argv, const LoopOptions& loop) {
    HackOptions hack;
    LinuxProgram program;
    program.name = "gyrolith";
    program.parse = [&hack](const std::vector<std::string>& arguments) {
        const ParsedHackOptions parsed = parseHackOptions(arguments);
        hack = parsed.options;
        ParsedOptions shared;
        shared.ok = parsed.ok;
        shared.options = parsed.options.saver;
        shared.error = parsed.error;
        return shared;
    };
    program.usage = hackUsage;
    program.show = [&hack](const SaverOptions&, const LoopOptions& frames) {
        const WindowChoice choice = chooseWindow(hack, std::getenv("XSCREENSAVER_WINDOW"));
        if (!choice.ok) {
            std::fprintf(stderr, "gyrolith: %s\n", choice.error.c_str());
            return 1;
        }
        return showOnX11(hack, choice, frames);
    };
    return programMain(program, argc, argv, loop);
}
