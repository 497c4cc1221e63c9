// The frame loop every host runs: it asks its host for the events, the wait and the present,
// reads the system's clock once a frame, keeps the scene's pace (frame_pace.h), draws the frame
// in each view and ends when the host says so. The host's side is an object of its own; the
// loop holds nothing between runs. A host of several rendering contexts (Wayland's outputs)
// runs the same loop over a set of screens, each with its run and pace (runScreensLoop).
#pragma once
#include <cstdint>

#include "core/render/frame.h"
#include "core/scene/frame_time.h"
#include "hosts/common/frame_pace.h"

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

// One of several screens that a host draws, each on a rendering context of its own: its run
// (whose lists belong to that context), its views and the pace of its frames. The host owns it.
struct LoopScreen {
    SaverRun* run = nullptr;
    const FrameViews* views = nullptr; // read anew each frame: the host may change them
    FramePace pace;
};

// A host of several screens, which may come and go between turns (Wayland's outputs). The loop
// reads the clock once a turn and draws every screen that can be seen and whose pace is due,
// all at that moment; it waits only in a turn that drew nothing.
class ScreensLoopHost {
  public:
    // As LoopHost's; screens come or go in these two only, never while a turn draws.
    virtual bool takeEvents() = 0;
    virtual void waitFor(std::uint64_t microseconds) = 0;
    // The screens as takeEvents left them, in any order; the loop keeps no index between turns.
    virtual int screenCount() = 0;
    virtual LoopScreen& screen(int index) = 0;
    // Whether a frame drawn now on that screen could be seen (a Wayland frame callback: the
    // compositor asks for one).
    virtual bool canBeSeen(int index) = 0;
    // Makes the screen's context current before its frame is drawn.
    virtual void beginFrame(int index) = 0;
    // Shows the screen's frame, read at `microseconds`; false once the run must end.
    virtual bool present(int index, std::uint64_t microseconds) = 0;

  protected:
    ~ScreensLoopHost() = default;
};

// Runs frames on every screen until the host ends the loop or the after-present hook does. The
// options' least interval holds for each screen's frames.
void runScreensLoop(ScreensLoopHost& host, const LoopOptions& options);
