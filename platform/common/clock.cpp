// The clock services over the system's readings. The host reads them once a frame and passes
// the moment to the core (FrameTime), which reads no clock itself.
#include "platform/common/system_clock.h"

std::uint64_t millisecondCounter() {
    return systemMilliseconds();
}

bool localTimeOfDay(LocalTime& out) {
    return systemLocalTime(out);
}
