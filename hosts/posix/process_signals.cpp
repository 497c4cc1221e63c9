#include "hosts/posix/process_signals.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <csignal>
#include <initializer_list>

namespace {

// After an end signal the clean end gets this long; then the signal ends the process whatever
// the X server does (stopped, or grabbed by another client, it leaves the loop waiting inside
// Xlib), so that the daemon sees its hack end within a tenth of a second.
const long cleanEndNanoseconds = 50000000;

// What the handlers reach: nothing else in the hack is touched from a signal.
struct SignalState {
    volatile sig_atomic_t endRequested = 0; // the signal that asked for the end
    // Until the first frame is shown there is nothing worth cleaning up: a signal then ends the
    // process at once.
    volatile sig_atomic_t startingUp = 1;
    int wakePipe[2] = {-1, -1};
    volatile sig_atomic_t connectionDescriptor = -1;
    const char* lostLine = nullptr;
    timer_t endTimer{};
    bool endTimerMade = false;
    volatile sig_atomic_t endTimerArmed = 0;
} signals;

void onEndTimer(int) {
    dieBySignal(signals.endRequested != 0 ? signals.endRequested : SIGTERM);
}

void armEndTimer() {
    if (signals.endTimerArmed != 0) {
        return;
    }
    signals.endTimerArmed = 1;
    itimerspec after{};
    after.it_value.tv_nsec = cleanEndNanoseconds;
    if (!signals.endTimerMade || timer_settime(signals.endTimer, 0, &after, nullptr) != 0) {
        alarm(1); // coarser, but still an end
    }
}

void onEndSignal(int number) {
    if (signals.startingUp != 0) {
        dieBySignal(number);
    }
    signals.endRequested = number;
    armEndTimer();
    const int saved = errno;
    const char byte = 0;
    if (write(signals.wakePipe[1], &byte, 1) < 0) {
        // A full pipe already holds a wake-up.
    }
    errno = saved;
}

// The GLX library reads replies it did not get when the server goes away during its first
// calls (Mesa faults inside glXGetConfig then): a fault once the server is gone is that loss.
// Any other fault stays what it is.
void onFault(int number) {
    pollfd connection{signals.connectionDescriptor, POLLRDHUP, 0};
    if (connection.fd >= 0 && poll(&connection, 1, 0) == 1 &&
        (connection.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) {
        if (signals.endRequested != 0) {
            dieBySignal(signals.endRequested);
        }
        const char* line = signals.lostLine;
        if (line != nullptr && write(2, line, std::strlen(line)) < 0) {
            // Nowhere left to say it.
        }
        _exit(1);
    }
    dieBySignal(number);
}

} // namespace

void dieBySignal(int number) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(number, &action, nullptr);
    sigset_t only{};
    sigemptyset(&only);
    sigaddset(&only, number);
    sigprocmask(SIG_UNBLOCK, &only, nullptr);
    raise(number);
    _exit(128 + number); // not reached: the default action of these signals ends the process
}

bool prepareProcess() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        sigaction(number, &action, nullptr);
    }
    action.sa_handler = onFault;
    for (int number : {SIGSEGV, SIGBUS}) {
        sigaction(number, &action, nullptr);
    }
    action.sa_handler = onEndTimer;
    sigaction(SIGALRM, &action, nullptr);
    sigevent expiry{};
    expiry.sigev_notify = SIGEV_SIGNAL;
    expiry.sigev_signo = SIGALRM;
    signals.endTimerMade = timer_create(CLOCK_MONOTONIC, &expiry, &signals.endTimer) == 0;
    // A server that goes away shows as the connection's loss, not as SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    // Descriptors 0 to 2 closed at the start would be taken by the X connection, and an error
    // line would then be written into its socket.
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1 && errno == EBADF &&
            open("/dev/null", O_RDWR) != descriptor) {
            return false;
        }
    }
    return pipe2(signals.wakePipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

void renewAfterFork() {
    sigevent expiry{};
    expiry.sigev_notify = SIGEV_SIGNAL;
    expiry.sigev_signo = SIGALRM;
    signals.endTimerMade = timer_create(CLOCK_MONOTONIC, &expiry, &signals.endTimer) == 0;
}

int endSignal() {
    return signals.endRequested;
}

void markStartedUp() {
    signals.startingUp = 0;
}

void noteConnection(int descriptor, const char* lostLine) {
    signals.lostLine = lostLine;
    signals.connectionDescriptor = descriptor;
}

bool waitOnConnection(int descriptor, std::uint64_t microseconds) {
    timespec timeout{static_cast<time_t>(microseconds / 1000000u),
                     static_cast<long>(microseconds % 1000000u) * 1000};
    pollfd waits[2] = {{descriptor, POLLIN, 0}, {signals.wakePipe[0], POLLIN, 0}};
    return ppoll(waits, 2, &timeout, nullptr) > 0 &&
           (waits[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}
