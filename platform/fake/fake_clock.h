// A clock that tests set by hand, in milliseconds, standing in for the system's time services.
#pragma once
#include "platform/clock.h"

void setFakeMilliseconds(std::uint64_t ms);
// Every reading of the counter then moves it on by `ms` (0, the start: it stands still).
void setFakeStepPerRead(std::uint32_t ms);
// ok false makes localTimeOfDay report that the time cannot be had.
void setFakeLocalTime(bool ok, LocalTime time);
