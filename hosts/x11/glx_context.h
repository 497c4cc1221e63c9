// The hack's GLX context: made from the window's visual, current for the whole run, and
// released with the connection at its end.
#pragma once
#include <X11/Xutil.h>

#include "hosts/x11/x11_host.h"

// A context for host.window from `visual` (freed here), made current, with the swap interval
// asked for; false, said on stderr, when there is none.
bool makeCurrentContext(X11Host& host, XVisualInfo* visual);

// The context released, the window of its own destroyed, the connection closed.
void tearDown(X11Host& host);
