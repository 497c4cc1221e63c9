// Preloaded into a GL program (LD_PRELOAD) to count the frames it presents, so that the hack and
// the peers it is set beside are counted alike, whether they present through GLX or EGL (as
// XScreenSaver's own GL hacks do): after each swap the count so far is written over the start of
// the file GYROLITH_SWAP_COUNT names, which the bench reads as the program runs.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long swaps = 0;
int out = -1;
bool inside = false; // a swap that makes another is one frame

// EGL's types as its header declares them, without needing the header.
using EGLDisplay = void*;
using EGLSurface = void*;
using EGLBoolean = unsigned int;

void noteSwap() {
    ++swaps;
    if (out == -1) {
        const char* path = std::getenv("GYROLITH_SWAP_COUNT");
        out = path != nullptr ? open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644) : -2;
    }
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%020lld\n", swaps);
    if (out >= 0 && pwrite(out, text, static_cast<std::size_t>(length), 0) != length) {
        out = -2; // the count is lost, not the program's frames
    }
}

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    using Swap = void (*)(Display*, GLXDrawable);
    static const Swap swap = next<Swap>("glXSwapBuffers");
    const bool outer = !inside;
    inside = true;
    swap(display, drawable);
    inside = !outer;
    if (outer) {
        noteSwap();
    }
}

extern "C" EGLBoolean eglSwapBuffers(EGLDisplay display, EGLSurface surface) {
    using Swap = EGLBoolean (*)(EGLDisplay, EGLSurface);
    static const Swap swap = next<Swap>("eglSwapBuffers");
    const bool outer = !inside;
    inside = true;
    const EGLBoolean done = swap(display, surface);
    inside = !outer;
    if (outer) {
        noteSwap();
    }
    return done;
}
