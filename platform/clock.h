// Time services of the system, for the portable code: one monotonic clock, read once a turn
// by the loop, and the local time of day beside it.
#pragma once
#include <cstdint>

// Microseconds from an arbitrary start (the system's boot, say), monotonic and 64 bits wide, so
// that it never wraps in a machine's life.
std::uint64_t monotonicMicroseconds();

struct LocalTime {
    int hour;   // 0 to 23
    int minute; // 0 to 59
    int second; // 0 to 59 (60 on a leap second where the system reports one)
};

// The local time of day as the system applies time zone and daylight saving.
// False when the time cannot be had or converted; `out` is then untouched.
bool localTimeOfDay(LocalTime& out);
