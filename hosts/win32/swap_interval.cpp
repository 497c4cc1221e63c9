#include "hosts/win32/swap_interval.h"

#include "platform/gl.h"
#include "hosts/common/gl_extensions.h"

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

} // namespace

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
