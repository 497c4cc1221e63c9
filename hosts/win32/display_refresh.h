// The refresh of the monitor a window is mostly on, as Windows tells it.
#pragma once
#include <windows.h>

#include <cstdint>

// Thousandths of a hertz; 0 where Windows says only "the hardware's default".
std::uint64_t monitorRefreshMillihertz(HWND window);
