// Time services on POSIX systems: a monotonic millisecond count truncated to 32 bits.
#include "clock.h"

#include <ctime>

namespace {

bool clockHeld = false;
std::uint32_t heldMilliseconds = 0;
bool heldTimeOk = false;
LocalTime heldTime{0, 0, 0};

std::uint32_t systemMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto ms = static_cast<std::uint64_t>(now.tv_sec) * 1000u +
              static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
    return static_cast<std::uint32_t>(ms);
}

bool systemLocalTime(LocalTime& out) {
    std::time_t now = std::time(nullptr);
    if (now == static_cast<std::time_t>(-1)) {
        return false;
    }
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) {
        return false;
    }
    out = LocalTime{local.tm_hour, local.tm_min, local.tm_sec};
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
