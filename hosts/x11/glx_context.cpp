#include "hosts/x11/glx_context.h"

#include "hosts/x11/swap_interval.h"
#include "hosts/x11/x_connection.h"

bool makeCurrentContext(X11Host& host, XVisualInfo* visual) {
    host.context = glXCreateContext(host.display, visual, nullptr, True);
    XFree(visual);
    if (host.context == nullptr || !glXMakeCurrent(host.display, host.window, host.context)) {
        failStep(host.display, "cannot make an OpenGL context for the window");
        return false;
    }
    requestGlxSwapInterval(host.display, host.window);
    return true;
}

void tearDown(X11Host& host) {
    // Whatever the server says about a window that is already gone is no failure now.
    ignoreErrors();
    glXMakeCurrent(host.display, None, nullptr);
    glXDestroyContext(host.display, host.context);
    if (host.own && !host.windowLost) {
        XDestroyWindow(host.display, host.window);
    }
    XSync(host.display, False);
    XCloseDisplay(host.display);
}
