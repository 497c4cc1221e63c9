// What the hack's window events do: a size change resizes the view, the window's end or its
// close ends the run, its unmapping or being covered whole stops the frames until it shows, and in
// a window of its own Enter switches day and night, q and Escape close, and the left and right
// drags steer the camera.
#pragma once
#include <X11/Xlib.h>

#include "hosts/x11/x11_host.h"

void handleEvent(X11Host& host, const XEvent& event);
