// The saver's process as WinMain runs it: its host, the seed, the command line, the settings
// and the mode's job. Measuring and test builds call it from entries of their own.
#pragma once
#include <windows.h>

#include "hosts/common/frame_loop.h"

// Returns the process's exit status. `loop` says how the frame loop draws: the shipped saver
// passes the defaults.
int saverMain(HINSTANCE instance, int showCommand, const LoopOptions& loop);
