#include "hosts/x11/swap_interval.h"

#include <GL/glx.h>

#include "hosts/common/gl_extensions.h"

// So that a delay of 0 does not burn a core.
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
