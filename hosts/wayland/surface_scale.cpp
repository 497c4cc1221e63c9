#include "hosts/wayland/surface_scale.h"

#include <fractional-scale-v1-client-protocol.h>
#include <viewporter-client-protocol.h>

#include "core/session.h"
#include "hosts/wayland/layer_screen.h"
#include "hosts/wayland/output_timing.h"
#include "hosts/wayland/rules/buffer_size.h"

namespace {

void onGeometry(void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                std::int32_t, const char*, const char*, std::int32_t) {}
void onMode(void* data, wl_output*, std::uint32_t flags, std::int32_t, std::int32_t,
            std::int32_t refresh) {
    takeOutputMode(*static_cast<WaylandScreen*>(data), flags, refresh);
}
void onOutputDone(void* data, wl_output* output) {
    auto& screen = *static_cast<WaylandScreen*>(data);
    WaylandHost& host = *screen.host;
    screen.outputScale = screen.pendingOutputScale;
    if (screen.coverAtDone && screen.layer == nullptr && host.ready && !host.failed) {
        screen.coverAtDone = false;
        coverOutput(host, screen);
        return;
    }
    // Every surface on this output: its own, and any other the compositor put there.
    for (auto& other : host.screens) {
        if (other.get() == &screen || other->entered == output) {
            applyScale(host, *other);
        }
    }
}
void onOutputScale(void* data, wl_output*, std::int32_t factor) {
    static_cast<WaylandScreen*>(data)->pendingOutputScale = factor > 1 ? factor : 1;
}

// Bound at version 3 at most: no name or description. Set by name, so that what a newer
// libwayland adds is left empty rather than a missing initializer.
wl_output_listener makeOutputListener() {
    wl_output_listener listener{};
    listener.geometry = onGeometry;
    listener.mode = onMode;
    listener.done = onOutputDone;
    listener.scale = onOutputScale;
    return listener;
}
const wl_output_listener outputListener = makeOutputListener();

void onPreferredScale(void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
    auto& screen = *static_cast<WaylandScreen*>(data);
    screen.preferredScale = scale;
    applyScale(*screen.host, screen);
}

const wp_fractional_scale_v1_listener fractionalListener = {onPreferredScale};

void onSurfaceEnter(void* data, wl_surface*, wl_output* output) {
    if (data == nullptr) {
        return; // a parked layer surface
    }
    auto& screen = *static_cast<WaylandScreen*>(data);
    screen.entered = output;
    applyScale(*screen.host, screen);
}
void onSurfaceLeave(void* data, wl_surface*, wl_output* output) {
    if (data == nullptr) {
        return;
    }
    auto& screen = *static_cast<WaylandScreen*>(data);
    if (screen.entered == output) {
        screen.entered = nullptr;
    }
}

// Bound at version 4: enter and leave only (Debian 13's libwayland lists later events too).
wl_surface_listener makeSurfaceListener() {
    wl_surface_listener listener{};
    listener.enter = onSurfaceEnter;
    listener.leave = onSurfaceLeave;
    return listener;
}
const wl_surface_listener surfaceListener = makeSurfaceListener();

// The whole scale of the output the surface is on: the one it entered, else its own (a layer
// surface is made for one output and enters that one).
int wholeScale(const WaylandHost& host, const WaylandScreen& screen) {
    if (screen.entered != nullptr && screen.entered != screen.output) {
        for (const auto& other : host.screens) {
            if (other->output == screen.entered) {
                return other->outputScale;
            }
        }
    }
    return screen.outputScale;
}

} // namespace

void watchOutput(WaylandHost&, WaylandScreen& screen) {
    wl_output_add_listener(screen.output, &outputListener, &screen);
}

void watchSurfaceScale(WaylandHost& host, WaylandScreen& screen) {
    screen.preferredScale = 0;
    screen.bufferScale = 1;
    screen.entered = nullptr;
    wl_surface_add_listener(screen.surface, &surfaceListener, &screen);
    if (host.viewporter == nullptr || host.fractionalScale == nullptr) {
        return;
    }
    screen.viewport = wp_viewporter_get_viewport(host.viewporter, screen.surface);
    screen.fractional =
        wp_fractional_scale_manager_v1_get_fractional_scale(host.fractionalScale, screen.surface);
    wp_fractional_scale_v1_add_listener(screen.fractional, &fractionalListener, &screen);
}

void applyScale(WaylandHost& host, WaylandScreen& screen) {
    if (screen.surface == nullptr || screen.logicalWidth <= 0 || screen.logicalHeight <= 0) {
        return; // nothing configured yet: the configure applies it
    }
    ScaleFacts facts;
    facts.outputScale = wholeScale(host, screen);
    facts.preferredScale = screen.preferredScale;
    facts.viewportOffered = screen.viewport != nullptr;
    const BufferPlan plan = planBuffer(screen.logicalWidth, screen.logicalHeight, facts);
    if (plan.viewport) {
        wp_viewport_set_destination(screen.viewport, screen.logicalWidth, screen.logicalHeight);
    }
    if (plan.bufferScale != screen.bufferScale) {
        wl_surface_set_buffer_scale(screen.surface, plan.bufferScale);
        screen.bufferScale = plan.bufferScale;
    }
    const bool resized = plan.width != screen.loop.width || plan.height != screen.loop.height;
    screen.loop.width = plan.width;
    screen.loop.height = plan.height;
    if (screen.eglWindow == nullptr) {
        return; // the first configure makes the window at this size
    }
    if (resized) {
        wl_egl_window_resize(screen.eglWindow, plan.width, plan.height, 0, 0);
    }
    if (screen.awaitingScale && screen.preferredScale != 0) {
        startScreenScene(host, screen);
    } else if (resized && screen.loop.run != nullptr) {
        makeScreenCurrent(host, screen);
        resizeSaverRun(screen.run, plan.width, plan.height);
        // The new size is drawn at once, not at the scene's next step.
        screen.loop.pace = FramePace{};
    }
}

void forgetSurfaceScale(WaylandScreen& screen) {
    if (screen.fractional != nullptr) {
        wp_fractional_scale_v1_destroy(screen.fractional);
        screen.fractional = nullptr;
    }
    if (screen.viewport != nullptr) {
        wp_viewport_destroy(screen.viewport);
        screen.viewport = nullptr;
    }
    screen.loop.width = 0;
    screen.loop.height = 0;
    screen.logicalWidth = 0;
    screen.logicalHeight = 0;
}
