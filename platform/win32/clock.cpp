// Time services on Windows: the multimedia timer and the C library's local time, through its
// 64-bit functions: this toolchain's time_t is 32 bits and would stop the hands in 2038.
#include "platform/common/system_clock.h"
#include "platform/win32/local_time.h"

#include <windows.h>
#include <mmsystem.h>
#include <ctime>

std::uint32_t systemMilliseconds() {
    return timeGetTime();
}

bool systemLocalTime(LocalTime& out) {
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
