// The moment a frame shows, read once by the host and passed in: the core reads no clock, so
// every view of a frame, and both draws of the instrument, see the same moment.
#pragma once
#include <cstdint>
#include <optional>

#include "platform/clock.h"

struct FrameTime {
    std::uint64_t milliseconds = 0; // the millisecond counter, which never wraps
    // Microseconds past that millisecond (0 to 999), so that what follows the counter moves as
    // evenly as frames come.
    std::uint32_t microseconds = 0;
    std::optional<LocalTime> localTime; // empty when the system could not give it
};
