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
#include "hosts/wayland/wl_connection.h"

namespace {

// With -f: once every output shows a buffer, the waiting parent is told and returns.
void tellWhenCovered(WaylandHost& host) {
    if (host.coveredDescriptor < 0) {
        return;
    }
    for (const auto& screen : host.screens) {
        if (!screen->shown) {
            return;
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
        const bool more = takeWaylandEvents(host, 0) && running();
        tellWhenCovered(host);
        return more;
    }
    void waitFor(std::uint64_t microseconds) override { takeWaylandEvents(host, microseconds); }
    int screenCount() override { return static_cast<int>(host.screens.size()); }
    LoopScreen& screen(int index) override { return host.screens[index]->loop; }
    bool canBeSeen(int index) override { return screenCanBeSeen(*host.screens[index]); }
    void makeCurrent(int index) override { makeScreenCurrent(host, *host.screens[index]); }
    bool present(int index, std::uint64_t) override {
        const bool shown = presentScreen(host, *host.screens[index]) && flushConnection(host);
        tellWhenCovered(host);
        return shown;
    }

  private:
    bool running() const {
        return endSignal() == 0 && !host.inputEnds && !host.failed && !host.lost;
    }

    WaylandHost& host;
};

int showOnWayland(const SaverOptions& options, const LoopOptions& loop, int coveredDescriptor) {
    WaylandHost host;
    host.coveredDescriptor = coveredDescriptor;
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
    bool background = false;
    program.parse = [&background](const std::vector<std::string>& arguments) {
        return parseLayerOptions(arguments, background);
    };
    program.usage = layerUsage;
    program.show = [&background](const SaverOptions& options, const LoopOptions& loop) {
        int coveredDescriptor = -1;
        if (background) {
            const int status = daemonize(coveredDescriptor);
            if (status >= 0) {
                return status;
            }
        }
        return showOnWayland(options, loop, coveredDescriptor);
    };
    return programMain(program, argc, argv, loop);
}
