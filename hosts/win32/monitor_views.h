// The monitors of the full-screen window: the virtual screen that spans them and a view of the
// scene for each (monitor_layout decides; this asks the system).
#pragma once
#include <windows.h>

#include "core/render/frame.h"
#include "hosts/win32/rules/monitor_layout.h"

struct Win32Host;

// The rectangle that spans every monitor; its origin is negative when the primary monitor is
// not the top left one.
ScreenRect virtualScreen();

// With the rendering context current: one view per monitor of `window`, or none when a single
// monitor covers all of it.
void chooseFrameViews(const ScreenRect& window, FrameViews& views);

// In the full-screen saver, once its frames run: moves and sizes the window over the virtual
// screen as it is now and gives each monitor its view again (WM_DISPLAYCHANGE).
void followDisplayLayout(Win32Host& host);

// In the preview, once its frames run: sizes the window to the parent's client area as it is
// now, and the view with it where that area has one.
void followPreviewParent(Win32Host& host, HWND parent);
