// The contract between the one frame loop and the window system it runs on: what a new host
// implements (LoopHost), what it keeps per screen (LoopScreen) and how the loop is run
// (loopFrames). A host of one window is a host of one screen; a host of several rendering
// contexts (Wayland's outputs) has one screen each. hosts/null is the smallest host.
//
// Each turn the loop takes the host's events, reads the monotonic clock once, and draws every
// screen that has a run, can be seen and whose pace (frame_pace.h) says a step is due, all at
// that one moment; a turn that drew nothing waits. After each frame it draws the frame-rate
// corner where asked, presents, and marks the first frame shown. The loop keeps nothing between
// runs; the screens and their state are the host's.
#pragma once
#include <cstdint>

#include "core/render/frame.h"
#include "core/scene/frame_time.h"
#include "hosts/common/fps_overlay.h"
#include "hosts/common/frame_pace.h"

// One screen the loop draws, owned by its host.
struct LoopScreen {
    // Null while the screen cannot be drawn (no context or scene yet); the loop then leaves it
    // alone, paced or not. Its lists belong to the screen's own context.
    SaverRun* run = nullptr;
    // Null or empty: the plain frame. Read anew each frame: the host may change them.
    const FrameViews* views = nullptr;
    int width = 0; // pixels, for the frame-rate corner
    int height = 0;
    FramePace pace;
    FpsOverlay fps;
};

// What the loop asks of a window system. Screens come or go in takeEvents and waitFor only,
// never while a turn draws; the loop keeps no index from one turn to the next.
class LoopHost {
  public:
    // Handles every event that waits, without waiting for one; false once the run must end.
    virtual bool takeEvents() = 0;
    // Returns after `microseconds`, or earlier once an event comes or the end is asked for.
    virtual void waitFor(std::uint64_t microseconds) = 0;
    virtual int screenCount() = 0;
    virtual LoopScreen& screen(int index) = 0;
    // Whether a frame drawn now on that screen could be seen: the window shown, the display
    // on, the compositor asking for a frame.
    virtual bool canBeSeen(int index) = 0;
    // Makes the screen's rendering context current before its frame is drawn.
    virtual void makeCurrent(int index) = 0;
    // Shows the screen's frame, drawn for `microseconds` on the platform's monotonic clock;
    // false once the run must end.
    virtual bool present(int index, std::uint64_t microseconds) = 0;

  protected:
    ~LoopHost() = default;
};

// Called after each presented frame, its context still current, with the steps the scene took
// for it; true ends the loop. Only measuring builds give one.
using AfterPresent = bool (*)(LoopScreen& screen, int steps, void* data);

struct LoopOptions {
    // The least time from one frame of a screen to its next: 0 draws whenever a step is due.
    std::uint64_t leastFrameMicroseconds = 0;
    // False: a frame of one step on every screen that has a run, whenever the loop turns, seen
    // or not, for what a frame costs. Measuring builds only.
    bool paced = true;
    // The frame rate in each screen's lower left corner.
    bool showFps = false;
    // Called once, after the first frame is presented (the start is over).
    void (*firstFrameShown)() = nullptr;
    AfterPresent afterPresent = nullptr;
    void* afterPresentData = nullptr;
};

// While nothing can be seen, the loop looks again this often; what shows a window again may
// come without an event.
constexpr std::uint64_t unseenLookMicroseconds = 100000;

// Runs frames until the host ends the loop or the after-present hook does.
void loopFrames(LoopHost& host, const LoopOptions& options);

// The moment of a frame at `microseconds` on the platform's monotonic clock, with the local time.
FrameTime frameTimeAt(std::uint64_t microseconds);
// The same for the clock's reading now.
FrameTime frameTimeNow();

// A seed from the clock, as each new run of the saver takes.
std::uint32_t seedFromClock();
