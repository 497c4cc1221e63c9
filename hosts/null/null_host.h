// The smallest host of the frame loop: no window system. One screen of a given size, drawn into
// whatever rendering context the caller has made current, on the platform's clock (the fake one
// in the tests and the native bench). It waits for nothing, and notes what the loop asked of
// it, so that a test can read the loop's side of the contract off it.
#pragma once
#include <cstdint>

#include "hosts/common/frame_loop.h"

class NullHost final : public LoopHost {
  public:
    // `run` already started on the current context, or null for a screen that cannot be drawn
    // yet.
    NullHost(SaverRun* run, int width, int height);

    // Turns of the loop before takeEvents ends it; negative: it never does.
    int turnsLeft = -1;
    bool seen = true;
    // Shows a frame (a swap of the caller's window); null leaves it in the back buffer.
    void (*show)() = nullptr;
    // A present that ends the run, as a lost window would.
    bool presentEnds = false;

    // What the loop asked, in counts that stay the same size however long it runs.
    int presents = 0;
    std::uint64_t firstPresentAt = 0; // the moment the first frame was drawn for
    int waits = 0;
    std::uint64_t shortestWait = UINT64_MAX;
    std::uint64_t longestWait = 0;
    LoopScreen only;

    bool takeEvents() override;
    void waitFor(std::uint64_t microseconds) override;
    int screenCount() override { return 1; }
    LoopScreen& screen(int) override { return only; }
    bool canBeSeen(int) override { return seen; }
    void makeCurrent(int) override {}
    bool present(int, std::uint64_t microseconds) override;
};
