// Everything the Wayland host keeps for its run: the connection and its globals, the EGL display,
// the input, and one screen per output, each with its layer surface, its EGL surface and
// context and its own run (the solids' lists belong to that context). One value, made in
// showOnWayland; what the signal handlers reach is apart (hosts/posix/process_signals.h).
#pragma once
#include <EGL/egl.h>
#include <wayland-client.h>
#include <wayland-egl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/render/saver_run.h"
#include "core/session.h"
#include "hosts/common/frame_loop.h"

struct zwlr_layer_shell_v1;
struct zwlr_layer_surface_v1;
struct WaylandHost;

// One output and what covers it.
struct WaylandScreen {
    WaylandHost* host = nullptr;
    std::uint32_t globalName = 0; // the output's name in the registry
    wl_output* output = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    wl_egl_window* eglWindow = nullptr;
    EGLSurface eglSurface = EGL_NO_SURFACE;
    EGLContext context = EGL_NO_CONTEXT;
    wl_callback* frame = nullptr; // the compositor's ask for the next frame, while it is awaited
    SaverRun run;
    // The output as the loop sees it: its size, and the run once the first configure has made
    // its context and scene (null before: nothing to draw yet).
    LoopScreen loop;
};

struct WaylandHost {
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_compositor* compositor = nullptr;
    zwlr_layer_shell_v1* layerShell = nullptr;
    wl_seat* seat = nullptr;
    wl_keyboard* keyboard = nullptr;
    wl_pointer* pointer = nullptr;
    EGLDisplay egl = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    bool ready = false; // the globals are known and EGL is up: outputs get their surfaces
    std::vector<std::unique_ptr<WaylandScreen>> screens;
    // Every output's run starts with these, one seed for all: each shows the same scene.
    RunSettings settings;
    // The pointer's place on the surface it entered; a motion elsewhere ends the run.
    bool pointerInside = false;
    wl_fixed_t pointerX = 0;
    wl_fixed_t pointerY = 0;
    bool inputEnds = false; // a key, a button, the wheel or a motion
    bool failed = false;    // a step failed and said so: status 1
    bool lost = false;      // the connection is gone: status 1
};
