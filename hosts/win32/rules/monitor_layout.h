// Which part of the full-screen window each monitor shows: a pure function of the monitor
// rectangles and the window's rectangle, so that it is testable without a display. The system
// calls that gather the rectangles are the saver window's.
#pragma once
#include <vector>

// A rectangle in virtual-screen pixels; right and bottom are exclusive, y grows downward.
struct ScreenRect {
    int left;
    int top;
    int right;
    int bottom;
};

// One monitor's viewport inside the window, in window pixels with OpenGL's origin at the
// bottom left, and the aspect ratio of its perspective (width / height, as a float).
struct MonitorView {
    int x;
    int y;
    int width;
    int height;
    float aspect;
};

struct MonitorLayout {
    std::vector<MonitorView> views;
    bool gaps; // some of the window lies on no monitor and must be cleared apart
};

// One view per monitor, in the order given. A monitor is clipped to the window; one with no
// area inside it, or one that lies wholly within another's rectangle (a mirrored or cloned
// screen shows the same pixels), gets no view of its own.
MonitorLayout monitorLayout(const std::vector<ScreenRect>& monitors, const ScreenRect& window);
