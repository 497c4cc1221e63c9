// The least an X11 and GLX program does to present frames on the root window, as the hack does
// with --root: a context from the window's own visual, the hack's swap interval, and frames that
// only clear and swap. The yardstick for the hack's frame cost; frame_log.h steers its length.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <GL/gl.h>
#include <GL/glx.h>

#include <cstdio>

#include "bench/common/frame_log.h"
#include "hosts/x11/swap_interval.h"

int main() {
    beginFrameLog();
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("minimal_glx: no display\n", stderr);
        return 1;
    }
    const Window window = DefaultRootWindow(display);
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, window, &attributes);
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
    GLXContext context =
        visual != nullptr ? glXCreateContext(display, visual, nullptr, True) : nullptr;
    if (context == nullptr || !glXMakeCurrent(display, window, context)) {
        std::fputs("minimal_glx: no GLX context\n", stderr);
        return 1;
    }
    requestGlxSwapInterval(display, window);
    glViewport(0, 0, attributes.width, attributes.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    do {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        glXSwapBuffers(display, window);
    } while (!logPresentedFrame(1));
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, context);
    XFree(visual);
    XCloseDisplay(display);
    return 0;
}
