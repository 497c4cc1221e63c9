// What every measuring program notes about its run, alike on every system, steered by
// environment variables read only here (the shipped programs never link this):
//   GYROLITH_BENCH_FRAMES   frames to present before the run ends
//   GYROLITH_BENCH_SECONDS  or: the run ends with the first frame this long after the first one
//   GYROLITH_BENCH_WARMUP   leading frames left out of the frame times and, under callgrind,
//                           of the count dumped at the end (default 10)
//   GYROLITH_BENCH_MARKS    comma-separated frame numbers at which memory is noted
//   GYROLITH_BENCH_OUT      file that receives the results as key=value lines
// Neither FRAMES nor SECONDS: the run never ends by itself.
#pragma once

// Reads the environment; once, before the first frame.
void beginFrameLog();

// Notes one presented frame that took `steps` steps of the scene (1 for a program without a
// scene). True once the run's end has come and the results are written: the caller ends it.
bool logPresentedFrame(int steps);
