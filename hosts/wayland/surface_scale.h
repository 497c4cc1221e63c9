// An output's scale as its surface is drawn: the whole scale of the output the surface entered
// (wl_output scale and done, wl_surface enter), the compositor's preferred fractional scale for the
// surface (wp_fractional_scale_v1, shown through a wp_viewport), and the buffer size and surface
// state that follow from them (rules/buffer_size.h). A change takes effect at once: the EGL window
// and the run's projection follow, and the screen draws anew.
#pragma once

#include "hosts/wayland/wayland_host.h"

// Follows the screen's output: its scale, and its done (which may cover a closed surface again).
void watchOutput(WaylandHost& host, WaylandScreen& screen);

// For a new surface: its viewport and fractional scale where the compositor offers both.
void watchSurfaceScale(WaylandHost& host, WaylandScreen& screen);

// The buffer for the screen's logical size and scale as known now: the EGL window resized,
// the buffer scale or viewport set, the projection and pace renewed where the scene runs.
void applyScale(WaylandHost& host, WaylandScreen& screen);

// The surface's viewport and fractional scale, before the surface goes.
void forgetSurfaceScale(WaylandScreen& screen);
