#include "hosts/x11/x11_host.h"

#include <GL/glx.h>

#include <cstdio>

#include "hosts/x11/x_connection.h"

namespace {

const int ownWidth = 1280;
const int ownHeight = 720;

XVisualInfo* visualOfWindow(Display* display, Window window, int& width, int& height,
                            bool& inputOnly) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, window, &attributes) == 0) {
        return nullptr;
    }
    inputOnly = attributes.c_class == InputOnly;
    width = attributes.width;
    height = attributes.height;
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    return XGetVisualInfo(display, VisualIDMask, &wanted, &count);
}

XVisualInfo* chooseOwnVisual(Display* display) {
    // clang-format off
    int withDepth24[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8,
                         GLX_BLUE_SIZE, 8, GLX_DEPTH_SIZE, 24, None};
    // clang-format on
    XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), withDepth24);
    if (visual == nullptr) {
        int anyDepth[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_DEPTH_SIZE, 1, None};
        visual = glXChooseVisual(display, DefaultScreen(display), anyDepth);
    }
    return visual;
}

Window createOwnWindow(X11Host& host, XVisualInfo* visual) {
    Display* display = host.display;
    const Window root = RootWindow(display, visual->screen);
    XSetWindowAttributes attributes{};
    attributes.colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    attributes.background_pixel = BlackPixel(display, visual->screen);
    attributes.border_pixel = 0;
    attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask | VisibilityChangeMask;
    const Window window = XCreateWindow(
        display, root, 0, 0, ownWidth, ownHeight, 0, visual->depth, InputOutput, visual->visual,
        CWColormap | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    XStoreName(display, window, "gyrolith");
    XClassHint classHint{};
    char name[] = "gyrolith";
    classHint.res_name = name;
    classHint.res_class = name;
    XSetClassHint(display, window, &classHint);
    host.deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, window, &host.deleteWindow, 1);
    XMapWindow(display, window);
    return window;
}

} // namespace

XVisualInfo* openHostWindow(X11Host& host, const WindowChoice& choice) {
    XVisualInfo* visual = nullptr;
    if (choice.kind == WindowKind::OwnWindow) {
        visual = chooseOwnVisual(host.display);
        if (visual == nullptr) {
            failStep(host.display, "no double-buffered OpenGL visual with a depth buffer");
            return nullptr;
        }
        host.own = true;
        host.window = createOwnWindow(host, visual);
        host.screen.width = ownWidth;
        host.screen.height = ownHeight;
        return visual;
    }
    host.window = choice.kind == WindowKind::Root ? DefaultRootWindow(host.display)
                                                  : static_cast<Window>(choice.id);
    bool inputOnly = false;
    visual =
        visualOfWindow(host.display, host.window, host.screen.width, host.screen.height, inputOnly);
    checkConnection(host.display);
    forgetErrors();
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
        checkConnection(host.display);
        std::fprintf(stderr, "gyrolith: window 0x%lx has a visual without OpenGL\n", host.window);
        XFree(visual);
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
