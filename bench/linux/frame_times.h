// What a measuring Linux program notes about its run: the time between presented frames after a
// warm-up. Steered by the same environment variables as the Windows measuring builds:
//   GYROLITH_BENCH_FRAMES  frames to present before the run ends (unset: the run never ends)
//   GYROLITH_BENCH_WARMUP  leading frames left out of the frame times (default 10)
//   GYROLITH_BENCH_OUT     file that receives frames, frame_ms_median and frame_ms_mean
#pragma once

// Reads the environment; once, before the first frame.
void beginFrameTimes();

// Notes one presented frame. True once the last asked-for frame has been presented and the
// results are written: the caller then ends the run.
bool recordFrameTime();
