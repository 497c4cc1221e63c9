// Everything the X11 host keeps while it shows the saver: the connection, the window and its
// context, the scene's run and the loop's screen of it, the drag and how the show is to end.
// One value, made in showOnX11; what the signal and X error handlers must reach is apart
// (hosts/posix/process_signals.h, x_connection.h).
#pragma once
#include <X11/Xlib.h>

#include <GL/glx.h>

#include "core/render/saver_run.h"
#include "hosts/common/frame_loop.h"
#include "hosts/common/pointer_drag.h"

struct X11Host {
    Display* display = nullptr;
    Window window = 0;
    bool own = false; // a window of its own, not the daemon's or the root
    GLXContext context = nullptr;
    Atom deleteWindow = 0;
    SaverRun run; // what the scene keeps from frame to frame
    // The window as the loop sees it: the run once started, the window's size in pixels.
    LoopScreen screen;
    PointerDrag drag;
    bool closeRequested = false;
    bool windowLost = false;
    // Nobody sees the window: frames wait until it shows again.
    bool unmapped = false;
    bool obscured = false;
    int status = 0; // the exit status, 1 once an X error was real
};
