// How a measuring build steers its run between frames, alike on every system. Read once:
//   GYROLITH_BENCH_SEED        after the first frame, restart the scene as a fresh run on this
//                              seed would have it, so that runs follow one camera path
//   GYROLITH_BENCH_ATMOSPHERE  "day" or "night": the atmosphere switched to after the first frame
#pragma once

// Reads the environment. `windowSize` gives the drawing window's size in pixels for a restart.
void beginRunSteering(void (*windowSize)(int& width, int& height));

// After every presented frame, with the rendering context current.
void steerRun();
