// Time services of the system, for the portable code.
#pragma once
#include <cstdint>

// Milliseconds from an arbitrary start, unsigned 32-bit, wrapping (timeGetTime on Windows).
std::uint32_t millisecondCounter();

struct LocalTime {
    int hour;   // 0 to 23
    int minute; // 0 to 59
    int second; // 0 to 59 (60 on a leap second where the system reports one)
};

// The local time of day as the system applies time zone and daylight saving.
// False when the time cannot be had or converted; `out` is then untouched.
bool localTimeOfDay(LocalTime& out);
