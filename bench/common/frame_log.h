// What every measuring program notes about its run, alike on every system, steered by
// environment variables read only here (the shipped programs never link this):
//   GYROLITH_BENCH_FRAMES   frames to present before the run ends
//   GYROLITH_BENCH_SECONDS  or: the run ends with the first frame this long after the first one
//   GYROLITH_BENCH_WARMUP   leading frames left out of the frame times and, under callgrind,
//                           of the count dumped at the end (default 10)
//   GYROLITH_BENCH_MARKS    comma-separated frame numbers at which memory is noted
//   GYROLITH_BENCH_OUT      file that receives the results as key=value lines
//   GYROLITH_BENCH_POINTS   comma-separated frame numbers, ascending: under callgrind a stretch
//                           of FRAMES frames after each of these frames, the first WARMUP of
//                           each left out, each stretch's count dumped at its end; nothing is
//                           instrumented between the stretches, and the run ends after the last
// Neither FRAMES nor SECONDS: the run never ends by itself. Without POINTS the one stretch starts
// at frame 0: the run's first FRAMES frames.
#pragma once

// Reads the environment; once, before the first frame.
void beginFrameLog();

// Notes one presented frame that took `steps` steps of the scene (1 for a program without a
// scene). True once the run's end has come and the results are written: the caller ends it.
bool logPresentedFrame(int steps);

// Frames that may be left out before the next one is presented: those before the next stretch
// of GYROLITH_BENCH_POINTS, or 0. A program that can step its scene without drawing takes them
// so (logSkippedFrames) instead of drawing them.
long long framesBeforeNextStretch();
void logSkippedFrames(long long frames);
