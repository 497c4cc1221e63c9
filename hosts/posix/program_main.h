// The entry both Linux programs share: the process prepared (end signals, descriptors), the
// options read (a refusal is one line on stderr and status 1), --help, then the program's own
// show of the saver with the loop set up from the shared options. After an end signal the
// process ends by that signal, once the show has cleaned up.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "hosts/common/frame_loop.h"
#include "hosts/common/program_options.h"

struct LinuxProgram {
    const char* name; // as its messages begin
    // Reads the arguments, the program's own options into its own state.
    std::function<ParsedOptions(const std::vector<std::string>& arguments)> parse;
    std::function<std::string()> usage;
    // Shows the saver until its end; returns the exit status. `loop` has the delay, the frame
    // rate corner and the first frame's mark in it.
    std::function<int(const SaverOptions& options, const LoopOptions& loop)> show;
};

// Returns the process's exit status. `loop` says how the frame loop draws: the shipped programs
// pass the defaults, measuring builds their own.
int programMain(const LinuxProgram& program, int argc, char** argv, LoopOptions loop);
