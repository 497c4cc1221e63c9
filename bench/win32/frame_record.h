// What a measuring Windows build notes about its run: the moment of the first presented frame,
// the time between presented frames and the process's memory at chosen frames. It is steered by
// environment variables read only here, so the shipped saver, which never links this, has none:
//   GYROLITH_BENCH_FRAMES  frames to present before the run ends (unset: the run never ends)
//   GYROLITH_BENCH_WARMUP  leading frames left out of the frame times (default 10)
//   GYROLITH_BENCH_MARKS   comma-separated frame numbers at which memory is noted
//   GYROLITH_BENCH_OUT     file that receives the results as key=value lines
#pragma once

// Reads the environment and notes the process's creation; once, before the first frame.
void beginFrameRecord();

// Notes one presented frame. True once the last asked-for frame has been presented and the
// results are written: the caller then ends the run.
bool recordPresentedFrame();
