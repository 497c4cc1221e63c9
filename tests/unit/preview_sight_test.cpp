// Whether the preview draws, waits or ends, by what the system says of its windows.
#include <gtest/gtest.h>

#include "hosts/win32/rules/preview_sight.h"

namespace {

// Feeds previewSight a description of the preview's windows and checks which of Seen, Unseen or
// Gone it answers. seen() builds a state that draws, and each case changes only what its name
// says, so a different answer comes from that change alone. No real window is needed.
PreviewWindows seen() {
    PreviewWindows windows;
    windows.windowExists = true;
    windows.parentExists = true;
    windows.shown = true;
    windows.parentClientWidth = 152;
    windows.parentClientHeight = 112;
    return windows;
}

// A missing window outranks the rest: the cases that end in Gone keep shown true and the client at
// 152 x 112.
TEST(PreviewSight, DrawsOnlyWhereSomeOfTheParentsClientShowsAndEndsWhenAWindowIsGone) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*change)(PreviewWindows&);
        PreviewSight sight;
    };
    const Case cases[] = {
        {"a shown parent of some size", [](PreviewWindows&) {}, PreviewSight::Seen},
        {"a client of 1 x 1",
         [](PreviewWindows& w) { w.parentClientWidth = w.parentClientHeight = 1; },
         PreviewSight::Seen},
        {"hidden", [](PreviewWindows& w) { w.shown = false; }, PreviewSight::Unseen},
        {"minimised", [](PreviewWindows& w) { w.minimised = true; }, PreviewSight::Unseen},
        {"a client of 0 x 0",
         [](PreviewWindows& w) { w.parentClientWidth = w.parentClientHeight = 0; },
         PreviewSight::Unseen},
        {"a framed parent's client of 104 x 0",
         [](PreviewWindows& w) {
             // One side above zero is not enough: 104 x 0 has no pixel to draw on, while 1 x 1
             // does.
             w.parentClientWidth = 104;
             w.parentClientHeight = 0;
         },
         PreviewSight::Unseen},
        {"a client of 0 x 112", [](PreviewWindows& w) { w.parentClientWidth = 0; },
         PreviewSight::Unseen},
        {"the parent gone", [](PreviewWindows& w) { w.parentExists = false; }, PreviewSight::Gone},
        {"its own window gone", [](PreviewWindows& w) { w.windowExists = false; },
         PreviewSight::Gone},
        // What a removed window still answers counts for nothing.
        {"both gone, still read as shown",
         [](PreviewWindows& w) { w.windowExists = w.parentExists = false; }, PreviewSight::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PreviewWindows windows = seen();
        c.change(windows);
        EXPECT_EQ(previewSight(windows), c.sight);
    }
}

} // namespace
