// When a host draws and how far the scene moves for each frame: one scene step every 1/60 s
// of real time, whatever the frame rate. A pure rule over the times the host reads, so that it
// is tested with a made-up clock.
#pragma once
#include <cstdint>

// Steps of the scene a second, the pace its motion was tuned at.
constexpr std::uint64_t sceneStepsPerSecond = 60;

struct FramePace {
    // Least time from one frame to the next, microseconds: 0 draws whenever a step is due (at
    // most 60 frames a second), 1000000 / 30 a preview's 30.
    std::uint64_t leastFrameMicroseconds = 0;
    bool started = false;
    std::uint64_t originMicroseconds = 0;    // when the first step was due
    std::uint64_t stepsTaken = 0;            // steps since then, the dropped ones counted
    std::uint64_t lastFrameMicroseconds = 0; // when the last frame's last step was due
};

struct PaceDecision {
    int steps = 0; // steps to take before this frame is drawn; 0: draw nothing now
    // With no frame now: the moment to ask again, microseconds on the host's clock.
    std::uint64_t askAgainMicroseconds = 0;
};

// Steps a frame may come late and still take every step due: a quarter of a second. Slow
// frames (a large screen on a weak card, down to 4 a second) so keep the scene at its pace;
// only a stall beyond it (a suspended machine, a debugger, a preview nobody could see) drops
// steps, so that the scene slows rather than jumps.
constexpr std::uint64_t lateStepsKept = sceneStepsPerSecond / 4;

// The most steps one frame takes: the frames' least interval in steps (at least the one step
// that makes a frame due) and lateStepsKept more.
int mostStepsPerFrame(const FramePace& pace);

// Asked whenever the host could draw, `now` in microseconds on a monotonic clock. The first
// call draws at once with one step; later calls draw once a step is due and the least
// interval since the last frame has passed, with every step due since (at most
// mostStepsPerFrame).
PaceDecision nextFrame(FramePace& pace, std::uint64_t now);
