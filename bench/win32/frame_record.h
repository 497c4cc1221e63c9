// What a measuring Windows build notes about its run: the moment of the first presented frame,
// the time between presented frames and the process's memory at chosen frames. It is steered by
// environment variables read only here, so the shipped saver, which never links this, has none:
//   GYROLITH_BENCH_FRAMES  frames to present before the run ends (unset: the run never ends)
//   GYROLITH_BENCH_WARMUP  leading frames left out of the frame times (default 10)
//   GYROLITH_BENCH_MARKS   comma-separated frame numbers at which memory is noted
//   GYROLITH_BENCH_OUT     file that receives the results as key=value lines
//   GYROLITH_BENCH_CLEAR_BLOCK  n > 0: after every n timed frames of the program's own, the
//                          caller draws n frames that only clear and swap on the same context,
//                          so that the yardstick is measured in the same process and minute
#pragma once

// Reads the environment and notes the process's creation; once, before the first frame.
void beginFrameRecord();

// Notes one presented frame. True once the last asked-for frame has been presented and the
// results are written: the caller then ends the run.
bool recordPresentedFrame();

// Notes the moment as "<name>_unix_us" in the results, for the phases of a start; at most a few.
void noteMoment(const char* name);

// True when a block of the program's own frames has just ended and a clear block is due.
bool clearBlockDue();

// Frames in a clear block (GYROLITH_BENCH_CLEAR_BLOCK).
int clearBlockFrames();

// Notes the clear block just drawn, `milliseconds` in all; the next frame's time starts now.
void recordClearBlock(double milliseconds);

// The block of own frames, 0 for the first, that the frame being drawn is timed in; -1 while
// the warm-up lasts. A measuring build that draws two kinds of frame block by block reads the
// kind of each block from the results' block_ratios, in this order.
long long timedBlock();
