// How a measuring build steers its run, alike on every system. Read once:
//   GYROLITH_BENCH_SEED        after the first frame, restart the scene as a fresh run on this
//                              seed would have it, so that runs follow one camera path
//   GYROLITH_BENCH_ATMOSPHERE  "day" or "night": the atmosphere switched to after the first frame
//   GYROLITH_BENCH_NOTHING     "1": after the first frame no pass is drawn (the pass mask empty),
//                              which leaves the saver's own clear and swap: a yardstick
#pragma once
#include <cstdint>

#include "core/render/saver_run.h"
#include "hosts/common/frame_loop.h"

// Reads the environment, the frame log's too.
void beginRunSteering();

// The hook after each presented frame, with the screen's rendering context current: notes the
// frame in the log first, then true once the log ends the run, else the restart (at the
// screen's size), the atmosphere and the steps over the frames before the log's next stretch,
// which are left undrawn.
bool logAndSteer(LoopScreen& screen, int steps, void* unused);

// With the run's rendering context current: starts `run` afresh as a process start would, on
// `seed`, keeping its `detailLevel`, `useLargeTextures` and passes. The caller deletes the
// textures of an earlier start.
void startFreshRun(SaverRun& run, int width, int height, std::uint32_t seed);
