// Monitor rectangles and the window's rectangle to one viewport and one aspect per monitor.
#include <gtest/gtest.h>

#include <vector>

#include "hosts/win32/rules/monitor_layout.h"

namespace {

// Runs a table of monitor and window rectangles through monitorLayout and compares the views and
// the gap flag that come back. Input rectangles are left, top, right, bottom with y growing
// downwards, and may start at negative coordinates. Expected views are x, y, width, height and
// aspect, counted from the window's bottom left corner. Views are matched by index, so their order
// matters as much as their values.
struct LayoutCase {
    const char* what;
    std::vector<ScreenRect> monitors;
    ScreenRect window;
    std::vector<MonitorView> expected;
    // True where the views leave part of the window uncovered; with no monitors that is the whole
    // window.
    bool gaps;
};

// In the second case the 600 high monitor ends 168 above the window's bottom at 768, hence y =
// 168. The third subtracts the window's left edge, x = 0 - (-1280) = 1280, and gets y = 1024 - 768
// = 256.
const LayoutCase layoutCases[] = {
    {"one monitor",
     {{0, 0, 1024, 768}},
     {0, 0, 1024, 768},
     {{0, 0, 1024, 768, 4.0f / 3.0f}},
     false},
    // The shorter monitor leaves a strip below it; viewports count y from the window's bottom.
    {"side by side, different sizes",
     {{0, 0, 1024, 768}, {1024, 0, 1824, 600}},
     {0, 0, 1824, 768},
     {{0, 0, 1024, 768, 4.0f / 3.0f}, {1024, 168, 800, 600, 4.0f / 3.0f}},
     true},
    {"primary on the right, negative origin",
     {{0, 0, 1024, 768}, {-1280, 0, 0, 1024}},
     {-1280, 0, 1024, 1024},
     {{1280, 256, 1024, 768, 4.0f / 3.0f}, {0, 0, 1280, 1024, 1.25f}},
     true},
    {"stacked, the second above the primary",
     {{0, 0, 1920, 1080}, {0, -768, 1024, 0}},
     {0, -768, 1920, 1080},
     {{0, 0, 1920, 1080, 1920.0f / 1080.0f}, {0, 1080, 1024, 768, 4.0f / 3.0f}},
     true},
    {"three in a row of one height, no gap",
     {{0, 0, 800, 600}, {800, 0, 1600, 600}, {1600, 0, 2624, 600}},
     {0, 0, 2624, 600},
     {{0, 0, 800, 600, 800.0f / 600.0f},
      {800, 0, 800, 600, 800.0f / 600.0f},
      {1600, 0, 1024, 600, 1024.0f / 600.0f}},
     false},
    // A clone inside another's span shows the same pixels: it must not cut a hole in them.
    {"a monitor inside another's span",
     {{0, 0, 1920, 1080}, {0, 0, 1024, 768}},
     {0, 0, 1920, 1080},
     {{0, 0, 1920, 1080, 1920.0f / 1080.0f}},
     false},
    {"two mirrored monitors",
     {{0, 0, 800, 600}, {0, 0, 800, 600}},
     {0, 0, 800, 600},
     {{0, 0, 800, 600, 800.0f / 600.0f}},
     false},
    {"a monitor reaching past the window is clipped",
     {{0, 0, 1024, 768}, {1024, 0, 2048, 768}},
     {0, 0, 1600, 768},
     {{0, 0, 1024, 768, 4.0f / 3.0f}, {1024, 0, 576, 768, 576.0f / 768.0f}},
     false},
    {"an empty monitor and one outside the window get no view",
     {{0, 0, 1024, 768}, {1024, 0, 1024, 600}, {3000, 0, 3800, 600}},
     {0, 0, 1024, 768},
     {{0, 0, 1024, 768, 4.0f / 3.0f}},
     false},
    {"no monitor at all", {}, {0, 0, 1024, 768}, {}, true},
};

TEST(MonitorLayout, ViewportAndAspectPerMonitor) {
    for (const LayoutCase& c : layoutCases) {
        SCOPED_TRACE(c.what);
        const MonitorLayout layout = monitorLayout(c.monitors, c.window);
        // A wrong count ends the whole test here, because the loop below indexes layout.views up
        // to the expected size.
        ASSERT_EQ(layout.views.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            const MonitorView& got = layout.views[i];
            const MonitorView& want = c.expected[i];
            EXPECT_EQ(got.x, want.x) << "view " << i;
            EXPECT_EQ(got.y, want.y) << "view " << i;
            EXPECT_EQ(got.width, want.width) << "view " << i;
            EXPECT_EQ(got.height, want.height) << "view " << i;
            // Exactly the float that setupView's width / height gives.
            EXPECT_EQ(got.aspect, want.aspect) << "view " << i;
        }
        EXPECT_EQ(layout.gaps, c.gaps);
    }
}

} // namespace
