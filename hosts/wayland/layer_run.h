// The Wayland host's run: connects, covers every output with a layer surface of its own (each
// with its EGL context and run) and runs the frame loop over them until input, a signal or the
// connection's loss. Failures are a line on stderr.
#pragma once

#include "hosts/common/frame_loop.h"
#include "hosts/common/hack_options.h"

// Returns the process's exit status; after a signal's request to end, the process ends by that
// signal once it has cleaned up. The options' delay is the least time between an output's
// frames. coveredDescriptor: where -f's waiting parent is told that every output is covered
// (-1: none waits).
int runWaylandSaver(const HackOptions& options, LoopOptions loop, int coveredDescriptor = -1);

// The whole process as main runs it, after prepareHackProcess: the options, then the run.
int runWaylandProcess(int argc, char** argv, const LoopOptions& loop);
