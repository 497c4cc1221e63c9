// The window the saver draws in, its OpenGL context and the frame loop.
#pragma once
#include <windows.h>

#include "core/session.h"

// The pixel format the saver asks for: double-buffered RGBA of 32 bits with 24 depth bits.
PIXELFORMATDESCRIPTOR saverPixelFormatRequest();

// In the full-screen saver, once its frames run: moves and sizes the window over the virtual
// screen as it is now and gives each monitor its view again (WM_DISPLAYCHANGE).
void followDisplayLayout();

// Opens the window over every monitor (Saver) or the child of `parent` (Preview), runs the frame
// loop until the window is destroyed, and tears the context down.
void runSaverWindow(HWND parent, int showCommand);
