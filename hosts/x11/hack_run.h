// The hack's run on X11 and GLX: opens the chosen window (or one of its own), makes a GLX
// context from that window's visual, and runs the frame loop until a signal, the window's loss
// or, in its own window, a close. Failures are a line on stderr.
#pragma once

#include "hosts/common/frame_loop.h"
#include "hosts/common/hack_options.h"
#include "hosts/x11/rules/window_choice.h"

// Returns the process's exit status; after a signal's request to end, the process ends by that
// signal once it has cleaned up. `loop` says how the frame loop draws; the options' delay is
// the least time from one frame to the next.
int runX11Saver(const HackOptions& options, const WindowChoice& choice, LoopOptions loop);

// The whole process as main runs it, after prepareHackProcess: the options, the window choice
// in XScreenSaver's order, the run. Measuring builds call it from an entry of their own.
int runHackProcess(int argc, char** argv, const LoopOptions& loop);
