#include "hosts/win32/monitor_views.h"

#include <vector>

#include "core/session.h"
#include "hosts/win32/win32_host.h"

namespace {

BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // The monitor's own rectangle: EnumDisplaySettings may answer 0 x 0 for a secondary one.
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        reinterpret_cast<std::vector<ScreenRect>*>(data)->push_back(
            ScreenRect{r.left, r.top, r.right, r.bottom});
    }
    return TRUE;
}

} // namespace

ScreenRect virtualScreen() {
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) {
        return ScreenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return ScreenRect{left, top, left + width, top + height};
}

void chooseFrameViews(const ScreenRect& window, FrameViews& views) {
    std::vector<ScreenRect> monitors;
    EnumDisplayMonitors(nullptr, nullptr, collectMonitor, reinterpret_cast<LPARAM>(&monitors));
    const MonitorLayout layout = monitorLayout(monitors, window);
    views.views.clear();
    views.clearGaps = layout.gaps;
    if (layout.views.empty() || (layout.views.size() == 1 && !layout.gaps)) {
        return;
    }
    for (const MonitorView& v : layout.views) {
        views.views.push_back(saverViewAt(v.x, v.y, v.width, v.height));
    }
}

void followDisplayLayout(Win32Host& host) {
    if (!host.viewsFollowDisplay) {
        return;
    }
    const ScreenRect window = virtualScreen();
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    SetWindowPos(host.window, nullptr, window.left, window.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    resizeSaverRun(host.run, width, height);
    host.screen.width = width;
    host.screen.height = height;
    chooseFrameViews(window, host.views);
}

void followPreviewParent(Win32Host& host, HWND parent) {
    RECT client{};
    RECT own{};
    if (!GetClientRect(parent, &client) || !GetClientRect(host.window, &own)) {
        return;
    }
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    if (width == own.right - own.left && height == own.bottom - own.top) {
        return;
    }
    SetWindowPos(host.window, nullptr, 0, 0, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
    host.screen.width = width;
    host.screen.height = height;
    // A collapsed parent shows nothing; the view waits for a size it can keep an aspect of.
    if (width > 0 && height > 0) {
        resizeSaverRun(host.run, width, height);
    }
}
