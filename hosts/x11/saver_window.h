// The saver on X11 and GLX: opens the chosen window (or one of its own), makes a GLX context
// from that window's visual, and runs the frame loop until a signal, the window's loss or, in
// its own window, a close. Returns the process's exit status; failures are a line on stderr.
#pragma once

#include "hosts/x11/hack_options.h"
#include "hosts/x11/window_choice.h"

// First thing in main: the end signals' handlers (until the first frame is shown, such a signal
// ends the process at once), SIGPIPE ignored, closed standard descriptors opened on /dev/null.
// False when that cannot be done.
bool prepareHackProcess();

// After a signal's request to end, the process ends by that signal once it has cleaned up.
int runX11Saver(const HackOptions& options, const WindowChoice& choice);
