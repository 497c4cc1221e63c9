// Time services on Windows: the multimedia timer and the C library's local time.
#include "clock.h"

#include <windows.h>
#include <mmsystem.h>
#include <ctime>

namespace {

bool clockHeld = false;
std::uint32_t heldMilliseconds = 0;
bool heldTimeOk = false;
LocalTime heldTime{0, 0, 0};

std::uint32_t systemMilliseconds() {
    return timeGetTime();
}

bool systemLocalTime(LocalTime& out) {
    std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) {
        return false;
    }
    std::tm* local = std::localtime(&now);
    if (local == nullptr) {
        return false;
    }
    out = LocalTime{local->tm_hour, local->tm_min, local->tm_sec};
    return true;
}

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
