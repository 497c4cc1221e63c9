#include "hosts/wayland/layer_screen.h"

#include <cstdio>

#include <ext-session-lock-v1-client-protocol.h>

#include "core/session.h"
#include "hosts/wayland/egl_display.h"
#include "hosts/wayland/layer_shell_protocol.h"
#include "hosts/wayland/output_timing.h"
#include "hosts/wayland/session_lock.h"
#include "hosts/wayland/surface_scale.h"
#include "platform/clock.h"
#include "platform/gl.h"

namespace {

void onFrameDone(void* data, wl_callback* callback, std::uint32_t);
const wl_callback_listener frameListener = {onFrameDone};

void askFrame(WaylandScreen& screen) {
    screen.frame = wl_surface_frame(screen.surface);
    wl_callback_add_listener(screen.frame, &frameListener, &screen);
}

// What follows the screen's surface, before the surface leaves the screen: the frame awaited,
// how the last one was shown, its scale, and the pointer on it (whose entering the next surface
// is then a first one: nothing moved).
void forgetSurfaceWatches(WaylandHost& host, WaylandScreen& screen) {
    if (screen.frame != nullptr) {
        wl_callback_destroy(screen.frame);
        screen.frame = nullptr;
    }
    dropPresentationFeedback(screen);
    forgetSurfaceScale(screen);
    if (screen.surface != nullptr && host.pointerSurface == screen.surface) {
        host.pointerSurface = nullptr;
        pointerSurfaceGone(host.pointerWatch);
    }
}

// A closed surface's new cover, asked for after a sync or at the output's next done, no longer.
void cancelCoverAgain(WaylandScreen& screen) {
    if (screen.coverSync != nullptr) {
        wl_callback_destroy(screen.coverSync);
        screen.coverSync = nullptr;
    }
    screen.coverAtDone = false;
}

} // namespace

bool takeConfiguredSize(WaylandHost& host, WaylandScreen& screen, std::uint32_t width,
                        std::uint32_t height, bool& first) {
    if (width == 0 || height == 0 || host.failed) {
        return false;
    }
    screen.everConfigured = true;
    screen.logicalWidth = static_cast<int>(width);
    screen.logicalHeight = static_cast<int>(height);
    first = screen.eglWindow == nullptr;
    applyScale(host, screen);
    return true;
}

bool startScreenDrawing(WaylandHost& host, WaylandScreen& screen) {
    screen.eglWindow = wl_egl_window_create(screen.surface, screen.loop.width, screen.loop.height);
    if (screen.eglWindow == nullptr || !makeScreenContext(host, screen)) {
        failRun(host, "cannot make an OpenGL context for an output");
        return false;
    }
    if (screen.fractional != nullptr && screen.preferredScale == 0) {
        // The scale comes once the surface is shown: a blank buffer shows it.
        screen.awaitingScale = true;
        glViewport(0, 0, screen.loop.width, screen.loop.height);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        askFrame(screen);
        if (eglSwapBuffers(host.egl, screen.eglSurface) != EGL_TRUE) {
            failRun(host, "cannot show a frame (eglSwapBuffers failed)");
            return false;
        }
        screen.shown = true;
        return true;
    }
    return startScreenScene(host, screen);
}

namespace {

void onConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                 std::uint32_t width, std::uint32_t height) {
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    if (data == nullptr) {
        return; // parked under the lock: its last frame stays as it is
    }
    auto& screen = *static_cast<WaylandScreen*>(data);
    bool first = false;
    if (takeConfiguredSize(*screen.host, screen, width, height, first) && first) {
        startScreenDrawing(*screen.host, screen);
    }
}

void onCoverSync(void* data, wl_callback* callback, std::uint32_t) {
    auto& screen = *static_cast<WaylandScreen*>(data);
    wl_callback_destroy(callback);
    screen.coverSync = nullptr;
    // Still here: its output stays, and takes a surface again.
    if (screen.layer == nullptr && screen.lockSurface == nullptr && screen.host->ready &&
        !screen.host->failed) {
        coverOutput(*screen.host, screen);
    }
}

const wl_callback_listener coverSyncListener = {onCoverSync};

// The compositor took the surface away. Its output may be going (its global's removal then
// follows and ends the screen) or may stay: it is covered again once the events sent before
// now are read, and, when a surface was closed before its first configure, at the output's
// next done instead, so that an output that takes no surface for now is not asked in a loop.
void onClosed(void* data, zwlr_layer_surface_v1*) {
    if (data == nullptr) {
        return; // parked: it goes once the session is locked
    }
    auto& screen = *static_cast<WaylandScreen*>(data);
    WaylandHost& host = *screen.host;
    const bool configured = screen.everConfigured;
    releaseSurface(host, screen);
    if (!configured) {
        screen.coverAtDone = true;
        return;
    }
    screen.coverSync = wl_display_sync(host.display);
    wl_callback_add_listener(screen.coverSync, &coverSyncListener, &screen);
}

const zwlr_layer_surface_v1_listener layerListener = {onConfigure, onClosed};

void onFrameDone(void* data, wl_callback* callback, std::uint32_t) {
    auto& screen = *static_cast<WaylandScreen*>(data);
    wl_callback_destroy(callback);
    screen.frame = nullptr;
    // The compositor asks for the next frame as a refresh begins: the cadence's phase.
    frameShownAt(screen.loop.pace, monotonicMicroseconds());
    if (screen.layer != nullptr && !screen.keyboardAsked) {
        // Committed at once: a scene that stands still shows no next frame to carry it.
        zwlr_layer_surface_v1_set_keyboard_interactivity(screen.layer, 1);
        wl_surface_commit(screen.surface);
        screen.keyboardAsked = true;
    }
    // The blank buffer was shown and no scale was said: the output's whole scale stands.
    if (screen.awaitingScale) {
        startScreenScene(*screen.host, screen);
    }
}

} // namespace

void failRun(WaylandHost& host, const char* what) {
    std::fprintf(stderr, "gyrolith-wayland: %s\n", what);
    host.failed = true;
}

bool startScreenScene(WaylandHost& host, WaylandScreen& screen) {
    screen.awaitingScale = false;
    makeScreenCurrent(host, screen);
    if (!startSaverRun(screen.run, host.settings, screen.loop.width, screen.loop.height)) {
        failRun(host, "cannot load the pictures as textures");
        return false;
    }
    screen.loop.run = &screen.run;
    screen.loop.pace = FramePace{};
    return true;
}

void coverOutput(WaylandHost& host, WaylandScreen& screen) {
    if (lockCovers(host)) {
        coverOutputLocked(host, screen);
        return;
    }
    screen.everConfigured = false;
    screen.surface = wl_compositor_create_surface(host.compositor);
    watchSurfaceScale(host, screen);
    screen.layer =
        zwlr_layer_shell_v1_get_layer_surface(host.layerShell, screen.surface, screen.output,
                                              ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "gyrolith");
    zwlr_layer_surface_v1_add_listener(screen.layer, &layerListener, &screen);
    zwlr_layer_surface_v1_set_anchor(
        screen.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                          ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(screen.layer, 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(screen.layer, -1);
    // The keyboard is asked for once the compositor shows the surface (its first frame
    // callback): under another program's session lock it is never shown, and a compositor that
    // moved the keyboard to it would hand that locker's password to the saver.
    zwlr_layer_surface_v1_set_keyboard_interactivity(screen.layer, 0);
    screen.keyboardAsked = false;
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
    askFrame(screen);
    askPresentationFeedback(host, screen);
    if (eglSwapBuffers(host.egl, screen.eglSurface) != EGL_TRUE) {
        // A lost connection is said by the next read; anything else is this failure.
        if (wl_display_get_error(host.display) == 0) {
            failRun(host, "cannot show a frame (eglSwapBuffers failed)");
        }
        return false;
    }
    screen.shown = true;
    return true;
}

void releaseSurface(WaylandHost& host, WaylandScreen& screen) {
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
    forgetSurfaceWatches(host, screen);
    if (screen.layer != nullptr) {
        zwlr_layer_surface_v1_destroy(screen.layer);
        screen.layer = nullptr;
    }
    if (screen.lockSurface != nullptr) {
        ext_session_lock_surface_v1_destroy(screen.lockSurface);
        screen.lockSurface = nullptr;
    }
    dropParkedSurface(host, screen);
    if (screen.surface != nullptr) {
        wl_surface_destroy(screen.surface);
        screen.surface = nullptr;
    }
    // Nothing left to draw with: the run's lists went with the context, and the run with them.
    screen.loop.run = nullptr;
    screen.run = SaverRun{};
    screen.awaitingScale = false;
    screen.shown = false;
}

void parkLayerSurface(WaylandHost& host, WaylandScreen& screen) {
    // A closed surface's cover asked again is the lock surface's now.
    cancelCoverAgain(screen);
    if (screen.layer == nullptr) {
        return;
    }
    forgetSurfaceWatches(host, screen);
    // Its events no longer reach the screen, which moves on to its lock surface.
    wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(screen.layer), nullptr);
    wl_proxy_set_user_data(reinterpret_cast<wl_proxy*>(screen.surface), nullptr);
    screen.parkedSurface = screen.surface;
    screen.parkedLayer = screen.layer;
    screen.parkedWindow = screen.eglWindow;
    screen.parkedEglSurface = screen.eglSurface;
    screen.surface = nullptr;
    screen.layer = nullptr;
    screen.eglWindow = nullptr;
    screen.eglSurface = EGL_NO_SURFACE;
    // The run waits for the lock surface, whose configure gives it its surface again.
    screen.loop.run = nullptr;
    screen.awaitingScale = false;
    screen.shown = false;
}

void dropParkedSurface(WaylandHost& host, WaylandScreen& screen) {
    if (screen.parkedEglSurface != EGL_NO_SURFACE) {
        eglDestroySurface(host.egl, screen.parkedEglSurface);
        screen.parkedEglSurface = EGL_NO_SURFACE;
    }
    if (screen.parkedWindow != nullptr) {
        wl_egl_window_destroy(screen.parkedWindow);
        screen.parkedWindow = nullptr;
    }
    if (screen.parkedLayer != nullptr) {
        zwlr_layer_surface_v1_destroy(screen.parkedLayer);
        screen.parkedLayer = nullptr;
    }
    if (screen.parkedSurface != nullptr) {
        wl_surface_destroy(screen.parkedSurface);
        screen.parkedSurface = nullptr;
    }
}

void destroyScreen(WaylandHost& host, WaylandScreen& screen) {
    releaseSurface(host, screen);
    cancelCoverAgain(screen);
    if (screen.output != nullptr) {
        wl_output_destroy(screen.output);
        screen.output = nullptr;
    }
}
