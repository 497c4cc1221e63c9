#include "hosts/win32/wgl_context.h"

#include "hosts/win32/setup_failure.h"
#include "hosts/win32/swap_interval.h"

PIXELFORMATDESCRIPTOR saverPixelFormatRequest() {
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 24; // the frame tests depth; without a request no depth buffer comes
    return request;
}

bool setSaverPixelFormat(HWND window, HDC dc, bool fullScreen) {
    PIXELFORMATDESCRIPTOR request = saverPixelFormatRequest();
    int format = ChoosePixelFormat(dc, &request);
    if (format == 0) {
        failSetUp(window, "ChoosePixelFormat() failed:  Cannot find a suitable pixel format.",
                  fullScreen);
        return false;
    }
    if (!SetPixelFormat(dc, format, &request)) {
        failSetUp(window, "SetPixelFormat() failed:  Cannot set format specified.", fullScreen);
        return false;
    }
    return true;
}

CurrentContext::CurrentContext(HWND window, HDC dc, bool fullScreen)
    : window(window), dc(dc), fullScreen(fullScreen) {
    // Without a context the loop would run for ever over a screen it never draws.
    HGLRC made = wglCreateContext(dc);
    if (made == nullptr) {
        ReleaseDC(window, dc);
        failSetUp(window, "wglCreateContext() failed:  Cannot create a rendering context.",
                  fullScreen);
        return;
    }
    if (!wglMakeCurrent(dc, made)) {
        wglDeleteContext(made);
        ReleaseDC(window, dc);
        failSetUp(window, "wglMakeCurrent() failed:  Cannot activate the rendering context.",
                  fullScreen);
        return;
    }
    context = made;
    requestSwapInterval(dc);
}

CurrentContext::~CurrentContext() {
    if (context == nullptr) {
        return;
    }
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(window, dc);
    wglDeleteContext(context);
    if (fullScreen) {
        setSaverRunning(FALSE);
    }
}
