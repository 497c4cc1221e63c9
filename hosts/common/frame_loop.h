// The frame loop every host runs: it asks its host for the events, the wait and the present,
// reads the system's clock once a frame, keeps the scene's pace (frame_pace.h), draws the frame
// in each view and ends when the host says so. The host's side is an object of its own; the
// loop holds nothing between runs.
#pragma once
#include <cstdint>

#include "core/render/frame.h"
#include "core/scene/frame_time.h"

// What the loop asks of the window system it runs on.
class LoopHost {
  public:
    // Handles every event that waits, without waiting for one; false once the run must end.
    virtual bool takeEvents() = 0;
    // Whether a frame drawn now could be seen (the window shown, the display on).
    virtual bool canBeSeen() = 0;
    // Returns after `microseconds`, or earlier once an event comes or the end is asked for.
    virtual void waitFor(std::uint64_t microseconds) = 0;
    // Shows the frame just drawn, read at `microseconds` on the platform's monotonic clock;
    // false once the run must end.
    virtual bool present(std::uint64_t microseconds) = 0;

  protected:
    ~LoopHost() = default;
};

// Called after each presented frame with the steps the scene took for it; true ends the loop.
// Only measuring builds give one.
using AfterPresent = bool (*)(SaverRun& run, int steps, void* data);

struct LoopOptions {
    // The least time from one frame to the next: 0 draws whenever a step of the scene is due.
    std::uint64_t leastFrameMicroseconds = 0;
    // False: a frame of one step whenever the host could draw, seen or not, for what a frame
    // costs. Measuring builds only.
    bool paced = true;
    AfterPresent afterPresent = nullptr;
    void* afterPresentData = nullptr;
};

// While nothing can be seen, the loop looks again this often; what shows a window again may
// come without an event.
constexpr std::uint64_t unseenLookMicroseconds = 100000;

// The moment of a frame at `microseconds` on the platform's monotonic clock, with the local time.
FrameTime frameTimeAt(std::uint64_t microseconds);
// The same for the clock's reading now.
FrameTime frameTimeNow();

// A run's generator seeded from the clock, as each new run of the saver is.
void seedFromClock(SaverRun& run);

// Runs frames on `run` in `views` (read anew each frame: the host may change them between
// frames) until the host ends the loop or the after-present hook does.
void runFrameLoop(LoopHost& host, SaverRun& run, const FrameViews& views,
                  const LoopOptions& options);
