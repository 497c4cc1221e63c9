// The frame rate in the lower left corner, drawn over a finished frame before it is shown.
// Leaves every GL state as it found it, so the next frame is drawn exactly as without it.
#pragma once
#include <cstdint>

// Counts a frame at `nowMicroseconds`; the shown rate is renewed about once a second.
void countFpsFrame(std::uint64_t nowMicroseconds);

// Draws the current text into the back buffer of a width x height window.
void drawFpsOverlay(int width, int height);
