#include "hosts/x11/x11_host.h"

#include <GL/glx.h>

#include "hosts/common/gl_extensions.h"
#include "hosts/x11/x_connection.h"

namespace {

// With a context current on `window`: one swap per display refresh where GLX offers it
// (GLX_EXT_swap_control, else GLX_MESA_swap_control), so that a delay of 0 does not burn a core.
void requestGlxSwapInterval(Display* display, Window window) {
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (namesExtension(extensions, "GLX_EXT_swap_control")) {
        using SwapInterval = void (*)(Display*, GLXDrawable, int);
        auto proc = reinterpret_cast<SwapInterval>(
            glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (proc != nullptr) {
            proc(display, window, 1);
        }
    } else if (namesExtension(extensions, "GLX_MESA_swap_control")) {
        using SwapInterval = int (*)(unsigned);
        auto proc = reinterpret_cast<SwapInterval>(
            glXGetProcAddress(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        if (proc != nullptr) {
            proc(1);
        }
    }
}

} // namespace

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
