// One output's cover: an overlay layer surface anchored to every edge, with the keyboard its
// own, and on its first configure the EGL surface, the context and the run's scene. Frames are
// shown as the compositor asks for them (its frame callback), so that an output that is off or
// hidden, which asks for none, gets none drawn.
#pragma once
#include "hosts/wayland/wayland_host.h"

// Asks for the output's layer surface (its lock surface once the lock is asked for); the rest
// comes with its configure.
void coverOutput(WaylandHost& host, WaylandScreen& screen);

// A configure's size (logical), its scale applied at once; false when there is nothing to
// take (a zero size, or a run that failed). `first`: the surface has no EGL window yet.
bool takeConfiguredSize(WaylandHost& host, WaylandScreen& screen, std::uint32_t width,
                        std::uint32_t height, bool& first);

// At a surface's first configure: the EGL window, the context and the scene (after a blank
// frame where the compositor says the scale once the surface shows).
bool startScreenDrawing(WaylandHost& host, WaylandScreen& screen);

// As the lock is asked for: the layer surface keeps its last frame but leaves the screen, whose
// context and run wait for the lock surface.
void parkLayerSurface(WaylandHost& host, WaylandScreen& screen);

// The parked layer surface goes (the session is locked, or the screen ends).
void dropParkedSurface(WaylandHost& host, WaylandScreen& screen);

// Whether a frame drawn now could be seen: the compositor asks for one (no frame of the
// screen's own is still awaited).
bool screenCanBeSeen(const WaylandScreen& screen);

// Makes the screen's context current.
void makeScreenCurrent(WaylandHost& host, WaylandScreen& screen);

// Shows the frame just drawn and asks for the next frame callback. False once the run must end.
bool presentScreen(WaylandHost& host, WaylandScreen& screen);

// A step failed: says why on stderr, and the run ends with status 1.
void failRun(WaylandHost& host, const char* what);

// The scene's start on a screen whose context is made, at its buffer size. False, having said
// why, when it cannot start.
bool startScreenScene(WaylandHost& host, WaylandScreen& screen);

// The surface and all that draws on it, the output kept; its run's lists go with its context.
void releaseSurface(WaylandHost& host, WaylandScreen& screen);

// Everything of the screen, its output included.
void destroyScreen(WaylandHost& host, WaylandScreen& screen);
