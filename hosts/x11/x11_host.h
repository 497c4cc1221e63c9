// Everything the X11 host keeps while it shows the saver: the connection, the window and its
// context, the scene's run and the loop's screen of it, the drag and how the show is to end.
// One value, made in showOnX11; what the signal and X error handlers must reach is apart
// (hosts/posix/process_signals.h, x_connection.h). And the steps on it, one file each: the
// window (x_window.cpp), its GLX context (glx_context.cpp), its events (x_events.cpp).
#pragma once
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <GL/glx.h>

#include "core/render/saver_run.h"
#include "hosts/common/frame_loop.h"
#include "hosts/common/pointer_drag.h"
#include "hosts/x11/rules/window_choice.h"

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

// The window the hack draws in: the one chosen (the daemon's, the root, --window-id) or one of
// its own. Sets host.window, its size and host.own, and returns the visual to draw it with (the
// caller's to free); null, said on stderr, when there is nothing to draw in.
XVisualInfo* openHostWindow(X11Host& host, const WindowChoice& choice);

// A GLX context for host.window from `visual` (freed here), current for the whole show, with
// the swap interval asked for; false, said on stderr, when there is none.
bool makeCurrentContext(X11Host& host, XVisualInfo* visual);

// The context released, the window of its own destroyed, the connection closed.
void tearDown(X11Host& host);

// What the window's events do: a size change resizes the view, the window's end or its close
// ends the show, its unmapping or being covered whole stops the frames until it shows, and in a
// window of its own Enter switches day and night, q and Escape close, and the left and right
// drags steer the camera.
void handleEvent(X11Host& host, const XEvent& event);
