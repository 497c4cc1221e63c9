// The frame rate in the lower left corner, drawn over a finished frame before it is shown.
// Leaves every GL state as it found it, so the next frame is drawn exactly as without it.
#pragma once
#include <cstdint>

// What the overlay counts and shows; one per window, the host's.
struct FpsOverlay {
    char text[32] = "FPS: ...";
    bool started = false;
    std::uint64_t periodStart = 0; // microseconds, when the current count began
    int framesInPeriod = 0;
};

// Counts a frame at `nowMicroseconds`; the shown rate is renewed about once a second.
void countFpsFrame(FpsOverlay& overlay, std::uint64_t nowMicroseconds);

// Draws the current text into the back buffer of a width x height window.
void drawFpsOverlay(const FpsOverlay& overlay, int width, int height);
