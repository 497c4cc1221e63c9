// The swap interval as the hack asks for it, shared with the measuring builds' least program.
#pragma once
#include <X11/Xlib.h>

// With a context current on `window`: one swap per display refresh where GLX offers it
// (GLX_EXT_swap_control, else GLX_MESA_swap_control); nothing otherwise.
void requestGlxSwapInterval(Display* display, Window window);
