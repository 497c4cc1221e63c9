// The loop's wait on Windows: until a time has passed or a message comes, whichever is first.
#pragma once
#include <windows.h>
#include <cstdint>

// A waitable timer, at high resolution where the system has it: a plain timed wait may sleep
// a whole scheduler tick (15.6 ms by default) past the moment.
class FrameWait {
  public:
    FrameWait();
    ~FrameWait();
    FrameWait(const FrameWait&) = delete;
    FrameWait& operator=(const FrameWait&) = delete;

    // Returns after `microseconds`, or as soon as a message is in the queue.
    void waitFor(std::uint64_t microseconds);

  private:
    HANDLE timer = nullptr;
};
