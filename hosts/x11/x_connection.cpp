#include "hosts/x11/x_connection.h"

#include "hosts/common/program_options.h"

#include <GL/glx.h>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

#include "hosts/posix/process_signals.h"

namespace {

const char lostServerLine[] = "gyrolith: lost the connection to the X server\n";

// Reached by the X error handler, which Xlib calls with no data of ours.
struct ErrorState {
    bool seen = false;
    bool ignored = false;
    XErrorEvent first{};
} errors;

int onXError(Display*, XErrorEvent* error) {
    if (!errors.ignored && !errors.seen) {
        errors.seen = true;
        errors.first = *error;
    }
    return 0;
}

int onXIOError(Display*) {
    // The server went away; after a termination request that is part of the end.
    if (endSignal() == 0) {
        std::fputs(lostServerLine, stderr);
        _exit(1);
    }
    dieBySignal(endSignal());
}

// Whether the window still exists, asked after every error that came in.
bool windowExists(X11Host& host) {
    errors.ignored = true;
    XWindowAttributes attributes{};
    const bool exists = XGetWindowAttributes(host.display, host.window, &attributes) != 0;
    XSync(host.display, False);
    errors.ignored = false;
    return exists;
}

} // namespace

void takeErrorHandlers() {
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);
}

bool openConnection(X11Host& host, const char* displayName) {
    takeErrorHandlers();
    host.display = XOpenDisplay(displayName);
    if (host.display == nullptr) {
        const char* name = displayName != nullptr ? displayName : std::getenv("DISPLAY");
        std::fprintf(stderr, "gyrolith: cannot open display %s\n",
                     quoted(name != nullptr ? name : "").c_str());
        return false;
    }
    // From here on a fault inside the GL library can be the server's loss.
    noteConnection(ConnectionNumber(host.display), lostServerLine);
    int errorBase = 0;
    int eventBase = 0;
    if (!glXQueryExtension(host.display, &errorBase, &eventBase)) {
        failStep(host.display, "the X server has no OpenGL (GLX)");
        return false;
    }
    return true;
}

void checkConnection(Display* display) {
    XSync(display, False);
}

void failStep(Display* display, const char* text) {
    checkConnection(display);
    std::fprintf(stderr, "gyrolith: %s\n", text);
}

void forgetErrors() {
    errors.seen = false;
}

void ignoreErrors() {
    errors.ignored = true;
}

bool settleErrors(X11Host& host) {
    if (!errors.seen) {
        return true;
    }
    if (endSignal() != 0) {
        // The daemon destroys the window right after its request to end.
        return false;
    }
    XSync(host.display, False);
    errors.seen = false;
    if (!windowExists(host)) {
        host.windowLost = true;
        return false;
    }
    char text[160] = "";
    XGetErrorText(host.display, errors.first.error_code, text, sizeof text);
    std::fprintf(stderr, "gyrolith: X error: %s (request %d.%d)\n", text, errors.first.request_code,
                 errors.first.minor_code);
    host.status = 1;
    return false;
}
