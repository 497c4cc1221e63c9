// The Wayland program: connects, covers every output with a layer surface of its own (each with
// its EGL context and run) and runs the frame loop over them until input, a signal or the
// connection's loss. Failures are a line on stderr.
#pragma once

#include "hosts/common/frame_loop.h"

// The whole process as main runs it (hosts/posix/program_main.h): the options, then the show.
// Returns the exit status. The options' delay is the least time between an output's frames.
int waylandMain(int argc, char** argv, const LoopOptions& loop);
