// What the Wayland host learns of each output's refresh, so that its frames come at the
// output's cadence: the output's current mode, and where the compositor offers
// wp_presentation, the refresh it reports as each frame is shown (more exact, and the one that
// counts when the two differ).
#pragma once
#include <cstdint>

#include "hosts/wayland/wayland_host.h"

// Binds the compositor's wp_presentation global.
void bindPresentation(WaylandHost& host, wl_registry* registry, std::uint32_t name);

// An output's mode event: the current mode's refresh goes to the screen's loop.
void takeOutputMode(WaylandScreen& screen, std::uint32_t flags, std::int32_t refresh);

// The screen's frames come as its output's frame callbacks wake the host.
void timeFramesByDisplay(WaylandScreen& screen);

// Before the commit of a frame: asks how it is shown, where the compositor can tell.
void askPresentationFeedback(WaylandHost& host, WaylandScreen& screen);

// The feedback still awaited for the screen is dropped (before its surface goes).
void dropPresentationFeedback(WaylandScreen& screen);

// The global, before the connection closes.
void releasePresentation(WaylandHost& host);
