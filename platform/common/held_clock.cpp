// The clock services over the system's readings, with the hold that lets every view of one
// frame show the same moment.
#include "system_clock.h"

namespace {
bool clockHeld = false;
std::uint32_t heldMilliseconds = 0;
bool heldTimeOk = false;
LocalTime heldTime{0, 0, 0};
} // namespace

void holdClock(bool held) {
    if (held && !clockHeld) {
        heldMilliseconds = systemMilliseconds();
        heldTimeOk = systemLocalTime(heldTime);
    }
    clockHeld = held;
}

std::uint32_t millisecondCounter() {
    return clockHeld ? heldMilliseconds : systemMilliseconds();
}

bool localTimeOfDay(LocalTime& out) {
    if (!clockHeld) {
        return systemLocalTime(out);
    }
    if (heldTimeOk) {
        out = heldTime;
    }
    return heldTimeOk;
}
