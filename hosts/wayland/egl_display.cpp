#include "hosts/wayland/egl_display.h"

#include <EGL/eglext.h>

#include <cstdio>
#include <vector>

namespace {

bool fail(const char* what) {
    std::fprintf(stderr, "gyrolith-wayland: %s\n", what);
    return false;
}

EGLint attribute(EGLDisplay display, EGLConfig config, EGLint name) {
    EGLint value = 0;
    eglGetConfigAttrib(display, config, name, &value);
    return value;
}

} // namespace

bool startEgl(WaylandHost& host) {
    host.egl = eglGetPlatformDisplay(EGL_PLATFORM_WAYLAND_KHR, host.display, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (host.egl == EGL_NO_DISPLAY || eglInitialize(host.egl, &major, &minor) != EGL_TRUE) {
        host.egl = EGL_NO_DISPLAY;
        return fail("cannot use OpenGL through EGL on this display");
    }
    if (eglBindAPI(EGL_OPENGL_API) != EGL_TRUE) {
        return fail("EGL offers no desktop OpenGL here");
    }
    // A depth buffer, as the scene's depth test needs one.
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_DEPTH_SIZE,
                             24,
                             EGL_NONE};
    EGLint count = 0;
    if (eglChooseConfig(host.egl, wanted, nullptr, 0, &count) != EGL_TRUE || count <= 0) {
        return fail("EGL offers no desktop OpenGL config with 8 bits a colour and a depth buffer");
    }
    std::vector<EGLConfig> configs(static_cast<std::size_t>(count));
    eglChooseConfig(host.egl, wanted, configs.data(), count, &count);
    // Exactly 8 bits a colour; no alpha where there is a choice, so that the compositor shows
    // the frame as it is drawn.
    host.config = nullptr;
    for (EGLConfig config : configs) {
        const bool eight = attribute(host.egl, config, EGL_RED_SIZE) == 8 &&
                           attribute(host.egl, config, EGL_GREEN_SIZE) == 8 &&
                           attribute(host.egl, config, EGL_BLUE_SIZE) == 8;
        if (!eight) {
            continue;
        }
        if (attribute(host.egl, config, EGL_ALPHA_SIZE) == 0) {
            host.config = config;
            break;
        }
        if (host.config == nullptr) {
            host.config = config;
        }
    }
    if (host.config == nullptr) {
        return fail("EGL offers no desktop OpenGL config with 8 bits a colour and a depth buffer");
    }
    return true;
}

bool makeScreenContext(WaylandHost& host, WaylandScreen& screen) {
    screen.eglSurface = eglCreateWindowSurface(
        host.egl, host.config, reinterpret_cast<EGLNativeWindowType>(screen.eglWindow), nullptr);
    if (screen.eglSurface == EGL_NO_SURFACE) {
        return false;
    }
    // No sharing: each output's run keeps its lists in its own context.
    screen.context = eglCreateContext(host.egl, host.config, EGL_NO_CONTEXT, nullptr);
    if (screen.context == EGL_NO_CONTEXT ||
        eglMakeCurrent(host.egl, screen.eglSurface, screen.eglSurface, screen.context) !=
            EGL_TRUE) {
        return false;
    }
    // EGL's own throttle would wait for the compositor inside the swap, for every output in
    // turn; the loop waits for the frame callbacks instead.
    eglSwapInterval(host.egl, 0);
    return true;
}

bool makeScreenSurface(WaylandHost& host, WaylandScreen& screen) {
    screen.eglSurface = eglCreateWindowSurface(
        host.egl, host.config, reinterpret_cast<EGLNativeWindowType>(screen.eglWindow), nullptr);
    if (screen.eglSurface == EGL_NO_SURFACE ||
        eglMakeCurrent(host.egl, screen.eglSurface, screen.eglSurface, screen.context) !=
            EGL_TRUE) {
        return false;
    }
    eglSwapInterval(host.egl, 0); // the interval is the surface's
    return true;
}

void endEgl(WaylandHost& host) {
    if (host.egl != EGL_NO_DISPLAY) {
        eglMakeCurrent(host.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglTerminate(host.egl);
        // The thread's EGL state too, which eglTerminate leaves.
        eglReleaseThread();
        host.egl = EGL_NO_DISPLAY;
    }
}
