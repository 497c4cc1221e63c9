// Everything the X11 host keeps for its one run: the connection, the window and its context,
// the scene's run, the drag, the frame-rate overlay and how the run is to end. One value, made
// in runX11Saver; what the signal and X error handlers must reach is apart (process_signals.h,
// x_connection.h).
#pragma once
#include <X11/Xlib.h>

#include <GL/glx.h>

#include "core/render/saver_run.h"
#include "hosts/common/pointer_drag.h"
#include "hosts/common/fps_overlay.h"

struct X11Host {
    Display* display = nullptr;
    Window window = 0;
    bool own = false; // a window of its own, not the daemon's or the root
    int width = 0;
    int height = 0;
    GLXContext context = nullptr;
    Atom deleteWindow = 0;
    SaverRun run; // what the scene keeps from frame to frame
    PointerDrag drag;
    bool showFps = false;
    FpsOverlay fps;
    bool closeRequested = false;
    bool windowLost = false;
    // Nobody sees the window: frames wait until it shows again.
    bool unmapped = false;
    bool obscured = false;
    int status = 0; // the exit status, 1 once an X error was real
};
