// The window the saver draws in and the host's side of the frame loop: messages, the wait, the
// present, and whether anything drawn could be seen.
#pragma once
#include <windows.h>

#include "hosts/win32/win32_host.h"

// Opens the window over every monitor (Saver) or the child of `parent` (Preview), runs the
// frame loop until the window is destroyed, and tears the context down. Returns the process's
// exit status: 1 when a picture could not be loaded as a texture, else 0.
int showSaverWindow(Win32Host& host, HWND parent, int showCommand);
