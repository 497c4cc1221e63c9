// The local time of day for a given moment, for tests of dates past 2038.
#pragma once
#include <ctime>

#include "platform/clock.h"

// `seconds` since 1970-01-01 00:00 UTC, converted by the C library's 64-bit local time.
bool localTimeOfDayAt(__time64_t seconds, LocalTime& out);
