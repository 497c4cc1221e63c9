// The X11 hack: opens the chosen window (the daemon's, the root, --window-id, or one of its
// own), makes a GLX context from that window's visual, and runs the frame loop until a signal,
// the window's loss or, in its own window, a close. Failures are a line on stderr.
#pragma once

#include "hosts/common/frame_loop.h"

// The whole process as main runs it (hosts/posix/program_main.h): the options, the window
// choice in XScreenSaver's order, the show. Returns the exit status. Measuring and test builds
// call it from entries of their own with their `loop`.
int hackMain(int argc, char** argv, const LoopOptions& loop);
