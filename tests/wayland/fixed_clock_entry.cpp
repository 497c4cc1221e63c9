// Entry of a test build of either host (GYROLITH_HOST_X11 or the Wayland one) on a clock that
// stands still at GYROLITH_TEST_MILLISECONDS and the local time 10:08:30: the same seed and the
// same moment in both, so that their first frames can be compared byte for byte. Never shipped.
// Each frame shown is counted on stderr ("fixed clock: frames N"), as a size change draws anew
// on the same moment and moves the camera one frame on; GYROLITH_TEST_FRAMES=N has the X11 one
// draw N frames at once and then hold the last, for the picture after such redraws.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/fake/fake_clock.h"
#ifdef GYROLITH_HOST_X11
#include "hosts/x11/hack_run.h"
#else
#include "hosts/wayland/layer_run.h"
#endif

namespace {

struct FrameCount {
    int shown = 0;
    int hold = 0; // 0: never
};

bool countFrame(LoopScreen&, int, void* data) {
    auto& count = *static_cast<FrameCount*>(data);
    ++count.shown;
    std::fprintf(stderr, "fixed clock: frames %d\n", count.shown);
    if (count.hold != 0 && count.shown >= count.hold) {
        // The last frame stays on the screen until the test ends the process.
        for (;;) {
            pause();
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    const char* given = std::getenv("GYROLITH_TEST_MILLISECONDS");
    setFakeMilliseconds(given != nullptr ? static_cast<std::uint32_t>(std::atol(given)) : 1000u);
    setFakeLocalTime(true, LocalTime{10, 8, 30});
    static FrameCount count;
    LoopOptions loop;
    loop.afterPresent = countFrame;
    loop.afterPresentData = &count;
    const char* frames = std::getenv("GYROLITH_TEST_FRAMES");
    if (frames != nullptr && std::atoi(frames) > 0) {
        count.hold = std::atoi(frames);
        loop.paced = false; // a frame whenever it can draw: the clock stands still
    }
#ifdef GYROLITH_HOST_X11
    return hackMain(argc, argv, loop);
#else
    return waylandMain(argc, argv, loop);
#endif
}
