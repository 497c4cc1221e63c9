// Desktop OpenGL on Wayland through EGL: the display on the connection and the one config every
// output draws with, of exactly 8 bits a colour (a deeper one, which EGL lists first, rounds
// differently from the X11 hack's), and a context of its own per output. Failures are a line
// on stderr.
#pragma once

#include "hosts/wayland/wayland_host.h"

// False, having said why, without desktop OpenGL through EGL or without a fitting config.
bool startEgl(WaylandHost& host);

// The screen's EGL surface on its window and its own context, current, swaps unthrottled (the
// compositor's frame callback paces them). False when either cannot be had.
bool makeScreenContext(WaylandHost& host, WaylandScreen& screen);

// A new EGL surface on the screen's window for its existing context (the lock surface's, which
// carries the scene on). False when it cannot be had.
bool makeScreenSurface(WaylandHost& host, WaylandScreen& screen);

void endEgl(WaylandHost& host);
