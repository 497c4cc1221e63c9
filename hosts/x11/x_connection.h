// The hack's X connection and what its errors mean. X errors come in while events are read,
// before the DestroyNotify queued ahead of them has been handled: the loop decides later
// whether the window is gone or the error is real. A lost server ends the process with status
// 1 and "lost the connection to the X server", at any moment.
#pragma once
#include <X11/Xlib.h>

#include "hosts/x11/x11_host.h"

// The connection, with the error handlers set before it opens (it can break inside
// XOpenDisplay already); false, said on stderr, without one or without GLX. displayName: as
// -display gives it, or null for $DISPLAY.
bool openConnection(X11Host& host, const char* displayName);

// Sets the handlers again: the GL library's start may set handlers of its own.
void takeErrorHandlers();

// A round trip: a connection that broke on the way, in Xlib or inside the GLX library, ends
// the process here, with that reason.
void checkConnection(Display* display);

// A failed start-up step, said on stderr; a lost server is the real reason where it is one.
void failStep(Display* display, const char* text);

// Forgets the errors seen so far (those a start-up step has answered for).
void forgetErrors();

// From now on the server's errors are no failure (the end's clean-up).
void ignoreErrors();

// False ends the loop: the window is gone (windowLost, a normal end) or an X error was real
// (said on stderr, status 1).
bool settleErrors(X11Host& host);
