#include "hosts/wayland/layer_screen.h"

#include <cstdio>

#include "core/session.h"
#include "hosts/wayland/egl_display.h"
#include "hosts/wayland/layer_shell_protocol.h"
#include "platform/gl.h"

namespace {

void fail(WaylandHost& host, const char* what) {
    std::fprintf(stderr, "gyrolith-wayland: %s\n", what);
    host.failed = true;
}

// The first configure makes what draws; a later one is a new size.
bool startScreen(WaylandHost& host, WaylandScreen& screen) {
    screen.eglWindow = wl_egl_window_create(screen.surface, screen.loop.width, screen.loop.height);
    if (screen.eglWindow == nullptr || !makeScreenContext(host, screen)) {
        fail(host, "cannot make an OpenGL context for an output");
        return false;
    }
    if (!startSaverRun(screen.run, host.settings, screen.loop.width, screen.loop.height)) {
        fail(host, "cannot load the pictures as textures");
        return false;
    }
    screen.loop.run = &screen.run;
    return true;
}

void onConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                 std::uint32_t width, std::uint32_t height) {
    auto& screen = *static_cast<WaylandScreen*>(data);
    WaylandHost& host = *screen.host;
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    if (width == 0 || height == 0 || host.failed) {
        return;
    }
    const int newWidth = static_cast<int>(width);
    const int newHeight = static_cast<int>(height);
    if (screen.loop.run == nullptr) {
        screen.loop.width = newWidth;
        screen.loop.height = newHeight;
        startScreen(host, screen);
    } else if (newWidth != screen.loop.width || newHeight != screen.loop.height) {
        screen.loop.width = newWidth;
        screen.loop.height = newHeight;
        wl_egl_window_resize(screen.eglWindow, newWidth, newHeight, 0, 0);
        makeScreenCurrent(host, screen);
        resizeSaverRun(screen.run, newWidth, newHeight);
    }
}

// The compositor took the surface away (its output went): nothing is drawn there any more.
void onClosed(void* data, zwlr_layer_surface_v1*) {
    auto& screen = *static_cast<WaylandScreen*>(data);
    wl_output* output = screen.output;
    screen.output = nullptr; // kept: its global's removal releases it
    destroyScreen(*screen.host, screen);
    screen.output = output;
}

const zwlr_layer_surface_v1_listener layerListener = {onConfigure, onClosed};

void onFrameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto& screen = *static_cast<WaylandScreen*>(data);
    wl_callback_destroy(callback);
    screen.frame = nullptr;
}

const wl_callback_listener frameListener = {onFrameDone};

} // namespace

void coverOutput(WaylandHost& host, WaylandScreen& screen) {
    screen.surface = wl_compositor_create_surface(host.compositor);
    screen.layer =
        zwlr_layer_shell_v1_get_layer_surface(host.layerShell, screen.surface, screen.output,
                                              ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "gyrolith");
    zwlr_layer_surface_v1_add_listener(screen.layer, &layerListener, &screen);
    zwlr_layer_surface_v1_set_anchor(
        screen.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(screen.layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(screen.layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(screen.layer, 1);
    // The first commit has no buffer: it asks for the configure.
    wl_surface_commit(screen.surface);
}

bool screenCanBeSeen(const WaylandScreen& screen) {
    return screen.frame == nullptr;
}

void makeScreenCurrent(WaylandHost& host, WaylandScreen& screen) {
    eglMakeCurrent(host.egl, screen.eglSurface, screen.eglSurface, screen.context);
}

bool presentScreen(WaylandHost& host, WaylandScreen& screen) {
    // Asked before the swap's commit, so that it belongs to this frame.
    screen.frame = wl_surface_frame(screen.surface);
    wl_callback_add_listener(screen.frame, &frameListener, &screen);
    if (eglSwapBuffers(host.egl, screen.eglSurface) != EGL_TRUE) {
        // A lost connection is said by the next read; anything else is this failure.
        if (wl_display_get_error(host.display) == 0) {
            fail(host, "cannot show a frame (eglSwapBuffers failed)");
        }
        return false;
    }
    return true;
}

void destroyScreen(WaylandHost& host, WaylandScreen& screen) {
    if (screen.context != EGL_NO_CONTEXT) {
        eglMakeCurrent(host.egl, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(host.egl, screen.context);
        screen.context = EGL_NO_CONTEXT;
    }
    if (screen.eglSurface != EGL_NO_SURFACE) {
        eglDestroySurface(host.egl, screen.eglSurface);
        screen.eglSurface = EGL_NO_SURFACE;
    }
    if (screen.eglWindow != nullptr) {
        wl_egl_window_destroy(screen.eglWindow);
        screen.eglWindow = nullptr;
    }
    if (screen.frame != nullptr) {
        wl_callback_destroy(screen.frame);
        screen.frame = nullptr;
    }
    if (screen.layer != nullptr) {
        zwlr_layer_surface_v1_destroy(screen.layer);
        screen.layer = nullptr;
    }
    if (screen.surface != nullptr) {
        wl_surface_destroy(screen.surface);
        screen.surface = nullptr;
    }
    if (screen.output != nullptr) {
        wl_output_destroy(screen.output);
        screen.output = nullptr;
    }
    // Nothing left to draw with: the run's lists went with the context, and the run with them.
    screen.loop.run = nullptr;
    screen.run = SaverRun{};
}
