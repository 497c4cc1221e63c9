// Preloaded into a GL program (LD_PRELOAD) to count the frames it presents, so that the hack and
// its peers are counted alike, through GLX or EGL (as XScreenSaver's own GL hacks present): after
// each swap the count so far is written over the start of the file GYROLITH_SWAP_COUNT names.
#include <GL/glx.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace {

long long swaps = 0;
int out = -1;

template <typename Function> Function next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

void countFrame() {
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

} // namespace

extern "C" void glXSwapBuffers(Display* display, GLXDrawable drawable) {
    static const auto swap = next<void (*)(Display*, GLXDrawable)>("glXSwapBuffers");
    swap(display, drawable);
    countFrame();
}

// EGL's types as its header has them: handles are pointers, the result an unsigned int.
extern "C" unsigned eglSwapBuffers(void* display, void* surface) {
    static const auto swap = next<unsigned (*)(void*, void*)>("eglSwapBuffers");
    const unsigned done = swap(display, surface);
    countFrame();
    return done;
}
