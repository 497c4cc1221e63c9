// Time services on POSIX systems: the monotonic clock in milliseconds, at 64 bits.
#include "platform/common/system_clock.h"

#include <ctime>

std::uint64_t systemMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<std::uint64_t>(now.tv_sec) * 1000u +
           static_cast<std::uint64_t>(now.tv_nsec) / 1000000u;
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
