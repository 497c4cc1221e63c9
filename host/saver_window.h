// The window the saver draws in, its OpenGL context and the frame loop.
#pragma once
#include <windows.h>

#include "saver_session.h"

extern HINSTANCE appInstance;
extern HWND saverWindow;

// The pixel format the saver asks for: double-buffered RGBA of 32 bits with 24 depth bits.
PIXELFORMATDESCRIPTOR saverPixelFormatRequest();

// Opens the full-screen window (Saver) or the child of `parent` (Preview), runs the frame loop
// until the window is destroyed, and tears the context down.
void runSaverWindow(HWND parent, int showCommand);
