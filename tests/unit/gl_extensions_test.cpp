// Reading a driver's extension list.
#include <gtest/gtest.h>

#include "hosts/common/gl_extensions.h"

namespace {

// Runs namesExtension over a table of lists to pin down whole-name matching. Spaces or the ends of
// the list must bound the name, so a longer name that begins or ends with it doesn't count, and
// the search has to go on past such a near miss to a later real match.
TEST(ExtensionList, OnlyAWholeNameCounts) {
    const char* const name = "WGL_EXT_swap_control";
    const struct {
        const char* list;
        bool named;
    } cases[] = {
        {"WGL_EXT_swap_control", true},
        {"WGL_ARB_pixel_format WGL_EXT_swap_control WGL_ARB_create_context", true},
        {"WGL_ARB_pixel_format WGL_EXT_swap_control", true},
        {"WGL_EXT_swap_control ", true},
        {"WGL_EXT_swap_control_tear", false},
        {"WGL_EXT_swap_control_tear WGL_ARB_pixel_format", false},
        {"XWGL_EXT_swap_control", false},
        {"WGL_EXT_swap_control_tear WGL_EXT_swap_control", true},
        {"WGL_ARB_pixel_format", false},
        {"", false},
        {nullptr, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(namesExtension(c.list, name), c.named) << (c.list ? c.list : "(null)");
    }
    EXPECT_FALSE(namesExtension("WGL_ARB_pixel_format", ""));
}

} // namespace
