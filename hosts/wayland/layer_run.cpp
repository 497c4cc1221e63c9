#include "hosts/wayland/layer_run.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "hosts/posix/process_signals.h"
#include "hosts/posix/program_main.h"
#include "hosts/wayland/egl_display.h"
#include "hosts/wayland/layer_screen.h"
#include "hosts/wayland/rules/layer_options.h"
#include "hosts/wayland/session_lock.h"
#include "hosts/wayland/wl_connection.h"
#include "platform/clock.h"

namespace {

// With -f: once every output shows a buffer (with --lock: once the session is locked), the
// waiting parent is told and returns.
void tellWhenCovered(WaylandHost& host) {
    if (host.coveredDescriptor < 0) {
        return;
    }
    if (host.lock.wanted && host.lock.afterSeconds == 0) {
        if (host.lock.stage != LockStage::Locked) {
            return;
        }
    } else {
        for (const auto& screen : host.screens) {
            if (!screen->shown) {
                return;
            }
        }
    }
    const char byte = 1;
    if (write(host.coveredDescriptor, &byte, 1) != 1) {
        // The parent is gone: nobody waits for the word.
    }
    close(host.coveredDescriptor);
    host.coveredDescriptor = -1;
}

// The loop's host: the connection's events, a wait on it and the signals' pipe, and each
// output's screen with its frame callback.
class WaylandLoop final : public LoopHost {
  public:
    explicit WaylandLoop(WaylandHost& host) : host(host) {}

    bool takeEvents() override {
        bool more = takeWaylandEvents(host, 0);
        advanceLock(host, monotonicMicroseconds());
        more = more && running();
        tellWhenCovered(host);
        return more;
    }
    void waitFor(std::uint64_t microseconds) override {
        takeWaylandEvents(host, lockWaitLimit(host, monotonicMicroseconds(), microseconds));
    }
    int screenCount() override { return static_cast<int>(host.screens.size()); }
    LoopScreen& screen(int index) override { return host.screens[index]->loop; }
    bool canBeSeen(int index) override { return screenCanBeSeen(*host.screens[index]); }
    void makeCurrent(int index) override { makeScreenCurrent(host, *host.screens[index]); }
    bool present(int index, std::uint64_t) override {
        WaylandScreen& screen = *host.screens[index];
        drawLockOverlay(host, screen);
        const bool shown = presentScreen(host, screen) && flushConnection(host);
        tellWhenCovered(host);
        return shown;
    }

  private:
    bool running() const {
        return endSignal() == 0 && !host.inputEnds && !host.failed && !host.lost &&
               host.lock.stage != LockStage::Unlocked;
    }

    WaylandHost& host;
};

// PAM must be able to check the user's password, or the lock could never be undone.
bool canLock(const LayerChoices& choices) {
    if (!choices.lock) {
        return true;
    }
    std::string why;
    if (!pamServiceReady(PamService{}, why)) {
        std::fprintf(stderr, "gyrolith-wayland: cannot check passwords: %s\n", why.c_str());
        return false;
    }
    return true;
}

int showOnWayland(const SaverOptions& options, const LayerChoices& choices, const LoopOptions& loop,
                  int coveredDescriptor) {
    // Before anything shows: the saver's start is the lock delay's.
    const std::uint64_t start = monotonicMicroseconds();
    WaylandHost host;
    host.coveredDescriptor = coveredDescriptor;
    host.lock.wanted = choices.lock;
    host.lock.afterSeconds = choices.lockAfterSeconds;
    host.settings.seed = seedFromClock();
    // The full-screen pictures, as on every full screen.
    host.settings.largeTextures = true;
    host.settings.detailLevel = options.detailLevel;
    if (!openConnection(host)) {
        closeConnection(host);
        return 1;
    }
    if (host.lock.wanted && host.lock.manager == nullptr) {
        std::fputs("gyrolith-wayland: the compositor offers no session lock "
                   "(ext-session-lock-v1): cannot lock\n",
                   stderr);
        closeConnection(host);
        return 1;
    }
    // After the compositor's refusal, which no PAM service would mend.
    if (!canLock(choices)) {
        closeConnection(host);
        return 1;
    }
    if (!startEgl(host)) {
        closeConnection(host);
        return 1;
    }
    // --lock asks for the lock before any output is covered: each gets its lock surface.
    startLockDelay(host, start);
    host.ready = true;
    for (auto& screen : host.screens) {
        coverOutput(host, *screen);
    }

    WaylandLoop frames(host);
    loopFrames(frames, loop);
    const int status = host.failed || host.lost ? 1 : 0;
    closeConnection(host);
    if (host.coveredDescriptor >= 0) {
        close(host.coveredDescriptor); // ended before every output was covered
    }
    return status;
}

// -f: the saver runs in a child of its own session, and this process returns once the child
// says every output is covered (0), or with the child's status when it ends first, having said
// why. Returns -1 in the child, which goes on to show the saver.
int daemonize(int& coveredDescriptor) {
    int covered[2];
    if (pipe2(covered, O_CLOEXEC) != 0) {
        std::fputs("gyrolith-wayland: cannot run in the background (pipe)\n", stderr);
        return 1;
    }
    const pid_t child = fork();
    if (child < 0) {
        std::fputs("gyrolith-wayland: cannot run in the background (fork)\n", stderr);
        return 1;
    }
    if (child == 0) {
        close(covered[0]);
        // Apart from the caller's session: its terminal's signals and its end are not ours.
        setsid();
        renewAfterFork();
        coveredDescriptor = covered[1];
        return -1;
    }
    close(covered[1]);
    char byte = 0;
    ssize_t got;
    do {
        got = read(covered[0], &byte, 1);
    } while (got < 0 && errno == EINTR);
    close(covered[0]);
    if (got == 1) {
        return 0;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    if (WIFSIGNALED(status)) {
        std::fprintf(stderr,
                     "gyrolith-wayland: ended by signal %d before every output was covered\n",
                     WTERMSIG(status));
    }
    return 1;
}

} // namespace

int waylandMain(int argc, char** argv, const LoopOptions& loop) {
    LinuxProgram program;
    program.name = "gyrolith-wayland";
    LayerChoices choices;
    program.parse = [&choices](const std::vector<std::string>& arguments) {
        return parseLayerOptions(arguments, choices);
    };
    program.usage = layerUsage;
    program.show = [&choices](const SaverOptions& options, const LoopOptions& loop) {
        int coveredDescriptor = -1;
        if (choices.daemonize) {
            const int status = daemonize(coveredDescriptor);
            if (status >= 0) {
                return status;
            }
        }
        return showOnWayland(options, choices, loop, coveredDescriptor);
    };
    return programMain(program, argc, argv, loop);
}
