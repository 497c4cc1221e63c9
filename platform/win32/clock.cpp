// Time services on Windows: the multimedia timer and the C library's local time.
#include "clock.h"

#include <windows.h>
#include <mmsystem.h>
#include <ctime>

std::uint32_t millisecondCounter() {
    return timeGetTime();
}

bool localTimeOfDay(LocalTime& out) {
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
