// How a measuring build steers its run, alike on every system. Read once:
//   GYROLITH_BENCH_SEED        after the first frame, restart the scene as a fresh run on this
//                              seed would have it, so that runs follow one camera path
//   GYROLITH_BENCH_ATMOSPHERE  "day" or "night": the atmosphere switched to after the first frame
//   GYROLITH_BENCH_LEAVE_OUT   a pass of the frame left out: "floor", "stage", "shadow" or
//                              "instrument" (frame_passes.h)
#pragma once

#include "core/render/saver_run.h"

// The pass named `name`, as a mask of the passes drawn without it; false for another name.
bool passesWithout(const char* name, unsigned& passes);

// Reads the environment and notes the pass to leave out of every frame after the first; false
// when it names no pass, so that a misspelt name never passes for the whole frame. `windowSize`
// gives the drawing window's size in pixels for a restart.
bool beginRunSteering(void (*windowSize)(int& width, int& height));

// After every presented frame, with the rendering context current: the passes to draw, the
// restart and the atmosphere.
void steerRun(SaverRun& run);
