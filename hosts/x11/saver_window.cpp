#include "hosts/x11/saver_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <GL/glx.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "core/scene/random.h"
#include "core/render/view_setup.h"
#include "hosts/x11/fps_overlay.h"
#include "hosts/x11/swap_interval.h"
#include "platform/shared/frame_pace.h"
#include "platform/gl.h"
#include "core/session.h"

namespace {

const int ownWidth = 1280;
const int ownHeight = 720;

// The signal that asked for the end, 0 while none has.
volatile sig_atomic_t endRequested = 0;
// Until the first frame is shown there is nothing worth cleaning up: a signal then ends the
// process at once.
volatile sig_atomic_t startingUp = 1;
int wakePipe[2] = {-1, -1};

// Ends the process by `number` with its default action, as a daemon that stops its hacks by
// a signal expects to see them end. Async-signal-safe.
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

// After an end signal the clean end gets this long; then the signal ends the process whatever
// the X server does (stopped, or grabbed by another client, it leaves the loop waiting inside
// Xlib), so that the daemon sees its hack end within a tenth of a second.
const long cleanEndNanoseconds = 50000000;
timer_t endTimer{};
bool endTimerMade = false;
volatile sig_atomic_t endTimerArmed = 0;

void onEndTimer(int) {
    dieBySignal(endRequested != 0 ? endRequested : SIGTERM);
}

// Async-signal-safe.
void armEndTimer() {
    if (endTimerArmed != 0) {
        return;
    }
    endTimerArmed = 1;
    itimerspec after{};
    after.it_value.tv_nsec = cleanEndNanoseconds;
    if (!endTimerMade || timer_settime(endTimer, 0, &after, nullptr) != 0) {
        alarm(1); // coarser, but still an end
    }
}

void onEndSignal(int number) {
    if (startingUp != 0) {
        dieBySignal(number);
    }
    endRequested = number;
    armEndTimer();
    const int saved = errno;
    const char byte = 0;
    if (write(wakePipe[1], &byte, 1) < 0) {
        // A full pipe already holds a wake-up.
    }
    errno = saved;
}

// The X connection's socket, for the fault handler; -1 until it is open.
volatile sig_atomic_t connectionDescriptor = -1;

// The host's own state, but for what the signal handlers must reach (above).
struct Host {
    Display* display = nullptr;
    Window window = 0;
    bool own = false;
    int width = 0;
    int height = 0;
    GLXContext context = nullptr;
    Atom deleteWindow = 0;
    bool showFps = false;
    bool closeRequested = false;
    bool windowLost = false;
    // Nobody sees the window: frames wait until it shows again.
    bool unmapped = false;
    bool obscured = false;
    bool leftHeld = false;
    bool rightHeld = false;
    int anchorX = 0;
    int anchorY = 0;
    SaverRun run; // what the scene keeps from frame to frame

    // X errors come in while events are read, before the DestroyNotify queued ahead of them
    // has been handled: the loop decides later whether the window is gone or the error is real.
    bool errorSeen = false;
    bool ignoreErrors = false;
    XErrorEvent firstError{};
};

Host host;

// The GLX library reads replies it did not get when the server goes away during its first
// calls (Mesa faults inside glXGetConfig then): a fault once the server is gone is that loss.
// Any other fault stays what it is. Async-signal-safe.
void onFault(int number) {
    pollfd connection{connectionDescriptor, POLLRDHUP, 0};
    if (connection.fd >= 0 && poll(&connection, 1, 0) == 1 &&
        (connection.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) {
        if (endRequested != 0) {
            dieBySignal(endRequested);
        }
        static const char text[] = "gyrolith: lost the connection to the X server\n";
        if (write(2, text, sizeof text - 1) < 0) {
            // Nowhere left to say it.
        }
        _exit(1);
    }
    dieBySignal(number);
}

int onXError(Display*, XErrorEvent* error) {
    if (!host.ignoreErrors && !host.errorSeen) {
        host.errorSeen = true;
        host.firstError = *error;
    }
    return 0;
}

int onXIOError(Display*) {
    // The server went away; after a termination request that is part of the end.
    if (endRequested == 0) {
        std::fputs("gyrolith: lost the connection to the X server\n", stderr);
        _exit(1);
    }
    dieBySignal(endRequested);
    return 0;
}

void fail(const char* text) {
    std::fprintf(stderr, "gyrolith: %s\n", text);
}

std::uint64_t nowMicroseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000u;
}

// A round trip: a connection that broke on the way, in Xlib or inside the GLX library, ends
// the process here through onXIOError, with that reason.
void checkConnection() {
    XSync(host.display, False);
}

// A failed start-up step; a lost server is the real reason where it is one.
void failStep(const char* text) {
    checkConnection();
    fail(text);
}

// Whether the window still exists, asked after every error that came in.
bool windowExists() {
    host.ignoreErrors = true;
    XWindowAttributes attributes{};
    const bool exists = XGetWindowAttributes(host.display, host.window, &attributes) != 0;
    XSync(host.display, False);
    host.ignoreErrors = false;
    return exists;
}

// False ends the loop: the window is gone (a normal end) or an X error was real (a failure).
bool settleErrors(int& status) {
    if (!host.errorSeen) {
        return true;
    }
    if (endRequested != 0) {
        // The daemon destroys the window right after its request to end.
        return false;
    }
    XSync(host.display, False);
    host.errorSeen = false;
    if (!windowExists()) {
        host.windowLost = true;
        return false;
    }
    char text[160] = "";
    XGetErrorText(host.display, host.firstError.error_code, text, sizeof text);
    std::fprintf(stderr, "gyrolith: X error: %s (request %d.%d)\n", text,
                 host.firstError.request_code, host.firstError.minor_code);
    status = 1;
    return false;
}

XVisualInfo* visualOfWindow(Window window, int& width, int& height, bool& inputOnly) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(host.display, window, &attributes) == 0) {
        return nullptr;
    }
    inputOnly = attributes.c_class == InputOnly;
    width = attributes.width;
    height = attributes.height;
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    return XGetVisualInfo(host.display, VisualIDMask, &wanted, &count);
}

XVisualInfo* chooseOwnVisual() {
    // clang-format off
    int withDepth24[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                         GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, None};
    // clang-format on
    XVisualInfo* visual = glXChooseVisual(host.display, DefaultScreen(host.display), withDepth24);
    if (visual == nullptr) {
        int anyDepth[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1, None};
        visual = glXChooseVisual(host.display, DefaultScreen(host.display), anyDepth);
    }
    return visual;
}

Window createOwnWindow(XVisualInfo* visual) {
    const Window root = RootWindow(host.display, visual->screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(host.display, root, visual->visual, AllocNone);
    attributes.background_pixel = BlackPixel(host.display, visual->screen);
    attributes.border_pixel = 0;
    attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | VisibilityChangeMask;
    const Window window = XCreateWindow(
        host.display, root, 0, 0, ownWidth, ownHeight, 0, visual->depth, InputOutput,
        visual->visual, CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XStoreName(host.display, window, "gyrolith");
    XClassHint classHint{};
    char name[] = "gyrolith";
    classHint.res_name = name;
    classHint.res_class = name;
    XSetClassHint(host.display, window, &classHint);
    host.deleteWindow = XInternAtom(host.display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(host.display, window, &host.deleteWindow, 1);
    XMapWindow(host.display, window);
    return window;
}

void swapHostBuffers(void*) {
    if (host.showFps) {
        countFpsFrame(nowMicroseconds());
        drawFpsOverlay(host.width, host.height);
    }
    glXSwapBuffers(host.display, host.window);
}

void handleEvent(const XEvent& event) {
    switch (event.type) {
    case ConfigureNotify:
        if (event.xconfigure.window == host.window &&
            (event.xconfigure.width != host.width || event.xconfigure.height != host.height)) {
            host.width = event.xconfigure.width;
            host.height = event.xconfigure.height;
            setViewSize(host.run, host.width, host.height);
        }
        break;
    case DestroyNotify:
        if (event.xdestroywindow.window == host.window) {
            host.windowLost = true;
        }
        break;
    case MapNotify:
        if (event.xmap.window == host.window) {
            host.unmapped = false;
        }
        break;
    case UnmapNotify:
        if (event.xunmap.window == host.window) {
            host.unmapped = true;
        }
        break;
    case VisibilityNotify:
        if (event.xvisibility.window == host.window) {
            host.obscured = event.xvisibility.state == VisibilityFullyObscured;
        }
        break;
    case ClientMessage:
        if (host.own && static_cast<Atom>(event.xclient.data.l[0]) == host.deleteWindow) {
            host.closeRequested = true;
        }
        break;
    case KeyPress: {
        if (!host.own) {
            break;
        }
        XKeyEvent key = event.xkey;
        const KeySym symbol = XLookupKeysym(&key, 0);
        const bool isEnter = symbol == XK_Return || symbol == XK_KP_Enter;
        const bool closes = symbol == XK_q || symbol == XK_Escape;
        if (saverKeyPressed(host.run, isEnter, closes)) {
            host.closeRequested = true;
        }
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        const bool down = event.type == ButtonPress;
        if (event.xbutton.button == Button1) {
            host.leftHeld = down;
        } else if (event.xbutton.button == Button3) {
            host.rightHeld = down;
        } else {
            break;
        }
        if (down) {
            host.anchorX = event.xbutton.x_root;
            host.anchorY = event.xbutton.y_root;
        }
        break;
    }
    case MotionNotify:
        saverDrag(host.run, host.leftHeld, host.rightHeld, event.xmotion.x_root - host.anchorX,
                  event.xmotion.y_root - host.anchorY);
        host.anchorX = event.xmotion.x_root;
        host.anchorY = event.xmotion.y_root;
        break;
    default:
        break;
    }
}

bool running() {
    return endRequested == 0 && !host.windowLost && !host.closeRequested;
}

// Waits for input, a signal or the time of the next frame, whichever comes first.
void waitUntil(std::uint64_t deadline) {
    const std::uint64_t now = nowMicroseconds();
    if (now >= deadline) {
        return;
    }
    const std::uint64_t wait = deadline - now;
    timespec timeout{static_cast<time_t>(wait / 1000000u),
                     static_cast<long>(wait % 1000000u) * 1000};
    pollfd waits[2] = {{ConnectionNumber(host.display), POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    ppoll(waits, 2, &timeout, nullptr);
}

// Waits for input or a signal alone: what shows the window again is an event.
void waitForInput() {
    XFlush(host.display);
    pollfd waits[2] = {{ConnectionNumber(host.display), POLLIN, 0}, {wakePipe[0], POLLIN, 0}};
    ppoll(waits, 2, nullptr, nullptr);
}

int runLoop(std::uint32_t delay) {
    int status = 0;
    FramePace pace;
    pace.leastFrameMicroseconds = delay;
    while (running()) {
        // Every waiting event goes first, then a frame when its time has come.
        while (running() && XPending(host.display) > 0) {
            XEvent event{};
            XNextEvent(host.display, &event);
            handleEvent(event);
        }
        if (!running() || !settleErrors(status)) {
            break;
        }
        if (host.unmapped || host.obscured) {
            // Nothing drawn that nobody could see; the pace takes the gap for a stall.
            waitForInput();
            continue;
        }
        int steps = 1;
        if (saverFramesPaced) {
            const PaceDecision decision = nextFrame(pace, nowMicroseconds());
            if (decision.steps == 0) {
                waitUntil(decision.askAgainMicroseconds);
                continue;
            }
            steps = decision.steps;
        }
        presentSaverFrame(host.run, steps, frameTimeNow(), swapHostBuffers, nullptr);
        // The first frame compiles the driver's shaders and takes longest: until it is shown
        // the start is still under way, and a signal ends the process at once.
        startingUp = 0;
        if (!settleErrors(status)) {
            break;
        }
    }
    return status;
}

void tearDown() {
    // Whatever the server says about a window that is already gone is no failure now.
    host.ignoreErrors = true;
    glXMakeCurrent(host.display, None, nullptr);
    glXDestroyContext(host.display, host.context);
    if (host.own && !host.windowLost) {
        XDestroyWindow(host.display, host.window);
    }
    XSync(host.display, False);
    XCloseDisplay(host.display);
}

} // namespace

bool prepareHackProcess() {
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
    endTimerMade = timer_create(CLOCK_MONOTONIC, &expiry, &endTimer) == 0;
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
    return pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) == 0;
}

namespace {

// The connection, with our error handlers set before it opens (it can break inside
// XOpenDisplay already); false, said on stderr, without one or without GLX.
bool openConnection() {
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);
    host.display = XOpenDisplay(nullptr);
    if (host.display == nullptr) {
        const char* name = std::getenv("DISPLAY");
        std::fprintf(stderr, "gyrolith: cannot open display \"%s\"\n", name != nullptr ? name : "");
        return false;
    }
    connectionDescriptor = ConnectionNumber(host.display);
    int errorBase = 0;
    int eventBase = 0;
    if (!glXQueryExtension(host.display, &errorBase, &eventBase)) {
        failStep("the X server has no OpenGL (GLX)");
        return false;
    }
    return true;
}

// The chosen window, or one of its own, and the visual to draw it with; null, said on stderr,
// when there is nothing to draw in.
XVisualInfo* openHostWindow(const WindowChoice& choice) {
    XVisualInfo* visual = nullptr;
    if (choice.kind == WindowKind::OwnWindow) {
        visual = chooseOwnVisual();
        if (visual == nullptr) {
            failStep("no double-buffered OpenGL visual with a depth buffer");
            return nullptr;
        }
        host.own = true;
        host.window = createOwnWindow(visual);
        host.width = ownWidth;
        host.height = ownHeight;
        return visual;
    }
    host.window = choice.kind == WindowKind::Root ? DefaultRootWindow(host.display)
                                                  : static_cast<Window>(choice.id);
    bool inputOnly = false;
    visual = visualOfWindow(host.window, host.width, host.height, inputOnly);
    checkConnection();
    host.errorSeen = false;
    if (visual == nullptr) {
        std::fprintf(stderr, "gyrolith: no window 0x%lx on this display\n", host.window);
        return nullptr;
    }
    if (inputOnly) {
        // The server would refuse the context with a bare BadMatch.
        XFree(visual);
        std::fprintf(stderr, "gyrolith: window 0x%lx is input-only and cannot be drawn in\n",
                     host.window);
        return nullptr;
    }
    int usesGl = 0;
    if (glXGetConfig(host.display, visual, GLX_USE_GL, &usesGl) != 0 || usesGl == 0) {
        checkConnection();
        std::fprintf(stderr, "gyrolith: window 0x%lx has a visual without OpenGL\n", host.window);
        return nullptr;
    }
    // Size changes, its map and visibility, and the window's end; its input is the daemon's.
    XSelectInput(host.display, host.window, StructureNotifyMask | VisibilityChangeMask);
    // Its state now, read after the selection so that no change falls between the two. One
    // that is mapped under an unmapped ancestor hears of its showing by visibility alone.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(host.display, host.window, &attributes) != 0) {
        host.unmapped = attributes.map_state == IsUnmapped;
        host.obscured = attributes.map_state == IsUnviewable;
    }
    return visual;
}

// A GLX context for the window from `visual` (freed here), made current; false, said, when
// there is none.
bool makeCurrentContext(XVisualInfo* visual) {
    host.context = glXCreateContext(host.display, visual, nullptr, True);
    XFree(visual);
    if (host.context == nullptr || !glXMakeCurrent(host.display, host.window, host.context)) {
        failStep("cannot make an OpenGL context for the window");
        return false;
    }
    return true;
}

} // namespace

int runX11Saver(const HackOptions& options, const WindowChoice& choice) {
    seedRandom(host.run.random, static_cast<std::uint32_t>(millisecondCounter()));
    // The full-screen pictures in every window: a preview is no worse off for them.
    host.run.scene.useLargeTextures = true;
    host.run.scene.detailLevel = options.detailLevel;
    if (!openConnection()) {
        return 1;
    }
    host.showFps = options.showFps;
    XVisualInfo* visual = openHostWindow(choice);
    if (visual == nullptr || !makeCurrentContext(visual)) {
        return 1;
    }
    requestGlxSwapInterval(host.display, host.window);
    startSaverScene(host.run, host.width, host.height);
    // The GL library's start may set handlers of its own; ours decide what an error means here.
    XSetErrorHandler(onXError);
    XSetIOErrorHandler(onXIOError);

    const int status = runLoop(options.delayMicroseconds);
    tearDown();
    if (endRequested != 0) {
        dieBySignal(endRequested);
    }
    return status;
}
