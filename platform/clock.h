// Time services of the system, for the portable code.
#pragma once
#include <cstdint>

// Milliseconds from an arbitrary start on the system's monotonic clock, 64 bits wide: unlike a
// 32-bit count (timeGetTime) it never wraps, and 49.7 days, no multiple of the slab's period,
// would turn it by a jump.
std::uint64_t millisecondCounter();

struct LocalTime {
    int hour;   // 0 to 23
    int minute; // 0 to 59
    int second; // 0 to 59 (60 on a leap second where the system reports one)
};

// The local time of day as the system applies time zone and daylight saving.
// False when the time cannot be had or converted; `out` is then untouched.
bool localTimeOfDay(LocalTime& out);
