// What each system's clock file gives clock.cpp: the readings as the system makes them.
#pragma once
#include <cstdint>

#include "platform/clock.h"

std::uint64_t systemMilliseconds();
bool systemLocalTime(LocalTime& out);
