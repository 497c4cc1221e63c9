// Entry of a test build of either host (GYROLITH_HOST_X11 or the Wayland one) on a clock that
// stands still at GYROLITH_TEST_MILLISECONDS and the local time 10:08:30: the same seed and the
// same moment in both, so that their first frames can be compared byte for byte. Never shipped.
#include <cstdint>
#include <cstdlib>

#include "platform/fake/fake_clock.h"
#ifdef GYROLITH_HOST_X11
#include "hosts/x11/hack_run.h"
#else
#include "hosts/wayland/layer_run.h"
#endif

int main(int argc, char** argv) {
    const char* given = std::getenv("GYROLITH_TEST_MILLISECONDS");
    setFakeMilliseconds(given != nullptr ? static_cast<std::uint32_t>(std::atol(given)) : 1000u);
    setFakeLocalTime(true, LocalTime{10, 8, 30});
#ifdef GYROLITH_HOST_X11
    return hackMain(argc, argv, LoopOptions{});
#else
    return waylandMain(argc, argv, LoopOptions{});
#endif
}
