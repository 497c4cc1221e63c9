// A run of the scene in a real GLUT window for the native benchmarks: the window, a fresh start
// of the scene as the saver's full-screen run makes it, and the two kinds of presented frame.
// The clock is the fake one, stepped by a fixed amount per frame, so runs repeat exactly.
#pragma once
#include <cstdint>

#include "frame.h"

// The seed of every native run; benchmarks.py gives the measuring saver the same one.
constexpr std::uint32_t benchSeed = 1;

// Opens a double-buffered RGBA window with depth of width x height pixels and makes its context
// current; returns GLUT's window number. glutInit runs on the first call.
int openBenchWindow(int width, int height);

// With the window's context current: a fresh scene (256-texel pictures, generator seeded with
// benchSeed, `detailLevel` set before setupView derives the tessellation), then the atmosphere
// switched to day or night as the Enter key would. The window's previous textures are deleted.
void startBenchRun(int window, int width, int height, int detailLevel, bool day);

// One full frame: renderFrame and the swap, the clock 16 milliseconds on.
void presentFullFrame();
// One full frame over several monitors' views of the window (renderFrameViews) and the swap, the
// clock 16 milliseconds on.
void presentViewsFrame(const FrameView* views, int count, bool clearGaps);
// One frame with a part left out (part_frame.h), then the swap, the clock 16 milliseconds on.
enum class FramePart;
void presentFrameWithout(FramePart left);
// One frame with a speed change undone (undone_frame.h), then the swap, the clock 16
// milliseconds on.
enum class Undone;
void presentFrameUndoing(Undone undone);
// One frame that only clears colour and depth, flushes and swaps, as a yardstick.
void presentClearFrame();
