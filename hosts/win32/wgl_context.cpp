#include "hosts/win32/wgl_context.h"

#include "hosts/common/gl_extensions.h"
#include "hosts/win32/setup_failure.h"
#include "platform/gl.h"

namespace {

template <typename Entry> Entry glEntry(const char* name) {
    return reinterpret_cast<Entry>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}

// WGL's list through either of its entries; some drivers name WGL's extensions in GL's list.
bool offersSwapControl(HDC dc) {
    const char* const name = "WGL_EXT_swap_control";
    using ListForDc = const char*(WINAPI*)(HDC);
    using List = const char*(WINAPI*)();
    if (auto arb = glEntry<ListForDc>("wglGetExtensionsStringARB")) {
        if (namesExtension(arb(dc), name)) {
            return true;
        }
    }
    if (auto ext = glEntry<List>("wglGetExtensionsStringEXT")) {
        if (namesExtension(ext(), name)) {
            return true;
        }
    }
    return namesExtension(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name);
}

// One swap per display refresh where the driver offers it, so the loop does not burn a core.
// An address alone proves nothing: a driver may resolve entries it does not support.
void requestSwapInterval(HDC dc) {
    if (!offersSwapControl(dc)) {
        return;
    }
    using SwapInterval = BOOL(WINAPI*)(int);
    if (auto proc = glEntry<SwapInterval>("wglSwapIntervalEXT")) {
        proc(1);
    }
}

} // namespace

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
