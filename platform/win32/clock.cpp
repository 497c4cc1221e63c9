// Time services on Windows: the performance counter (64 bits, so it never wraps as timeGetTime
// does every 49.7 days; GetTickCount64 would step by a scheduler tick) and the C library's local
// time, through its 64-bit functions: this toolchain's time_t is 32 bits and would stop the
// hands in 2038.
#include "platform/clock.h"
#include "platform/win32/local_time.h"

#include <windows.h>
#include <ctime>

std::uint64_t monotonicMicroseconds() {
    LARGE_INTEGER frequency{}; // fixed at boot, and cheap to ask
    QueryPerformanceFrequency(&frequency);
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const std::uint64_t ticks = static_cast<std::uint64_t>(now.QuadPart);
    const std::uint64_t perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
    // In two parts, so that the product cannot overflow however long the machine runs.
    return ticks / perSecond * 1000000 + ticks % perSecond * 1000000 / perSecond;
}

bool localTimeOfDay(LocalTime& out) {
    const __time64_t now = _time64(nullptr);
    if (now == static_cast<__time64_t>(-1)) {
        return false;
    }
    return localTimeOfDayAt(now, out);
}

bool localTimeOfDayAt(__time64_t seconds, LocalTime& out) {
    std::tm* local = _localtime64(&seconds);
    if (local == nullptr) {
        return false;
    }
    out = LocalTime{local->tm_hour, local->tm_min, local->tm_sec};
    return true;
}
