// The window the hack draws in: the one chosen (the daemon's, the root, --window-id) or one of
// its own, and the visual to draw it with.
#pragma once
#include <X11/Xutil.h>

#include "hosts/x11/rules/window_choice.h"
#include "hosts/x11/x11_host.h"

// Sets host.window, its size and host.own; null, said on stderr, when there is nothing to draw
// in. The visual is the caller's to free.
XVisualInfo* openHostWindow(X11Host& host, const WindowChoice& choice);
