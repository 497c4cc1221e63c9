/*
 * Finds the monitor a window is on and converts the frequency of its current display mode to
 * millihertz.
 */
#include "hosts/win32/display_refresh.h"

#include "hosts/common/display_refresh.h"

std::uint64_t monitorRefreshMillihertz(HWND window) {
    MONITORINFOEXA monitor{};
    monitor.cbSize = sizeof(monitor);
    if (!GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor)) {
        return 0;
    }
    DEVMODEA mode{};
    mode.dmSize = sizeof(mode);
    // The frequency field holds a value only when dmFields says so.
    if (!EnumDisplaySettingsA(monitor.szDevice, ENUM_CURRENT_SETTINGS, &mode) ||
        (mode.dmFields & DM_DISPLAYFREQUENCY) == 0) {
        return 0;
    }
    return wholeHertzRefreshMillihertz(mode.dmDisplayFrequency);
}
