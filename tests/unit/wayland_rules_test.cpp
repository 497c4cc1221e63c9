// The Wayland host's pure rules: the buffer an output's surface is drawn with, and which
// pointer and touch events end the run.
#include <gtest/gtest.h>

#include "hosts/wayland/rules/buffer_size.h"
#include "hosts/wayland/rules/pointer_rule.h"

TEST(BufferSize, FollowsTheScaleTheCompositorSays) {
    const struct {
        int width, height;
        ScaleFacts facts;
        BufferPlan plan;
    } cases[] = {
        // No fractional scale offered: the whole scale as the buffer scale.
        {640, 480, {1, 0, false}, {640, 480, 1, false}},
        {320, 240, {2, 0, false}, {640, 480, 2, false}},
        {213, 160, {3, 0, false}, {639, 480, 3, false}},
        {640, 480, {0, 0, false}, {640, 480, 1, false}}, // a scale of 0 said: 1
        // Fractional, as sway configures a 1920x1080 output at 1.5 and 1.25.
        {1280, 720, {2, 180, true}, {1920, 1080, 1, true}},
        {1536, 864, {2, 150, true}, {1920, 1080, 1, true}},
        {1920, 1080, {1, 120, true}, {1920, 1080, 1, true}},
        // Rounded half away from zero: 426 x 1.5 = 639, 427 x 1.5 = 640.5 -> 641.
        {426, 320, {2, 180, true}, {639, 480, 1, true}},
        {427, 321, {2, 180, true}, {641, 482, 1, true}},
        // 1.75: 101 x 1.75 = 176.75 -> 177; 100 x 1.75 = 175.
        {101, 100, {2, 210, true}, {177, 175, 1, true}},
        // Below one: never an empty buffer.
        {1, 1, {1, 30, true}, {1, 1, 1, true}},
        // Fractional offered, none said yet: the whole scale through the viewport.
        {320, 240, {2, 0, true}, {640, 480, 1, true}},
    };
    for (const auto& c : cases) {
        const BufferPlan plan = planBuffer(c.width, c.height, c.facts);
        SCOPED_TRACE(testing::Message()
                     << c.width << "x" << c.height << " scale " << c.facts.outputScale
                     << " preferred " << c.facts.preferredScale);
        EXPECT_EQ(plan.width, c.plan.width);
        EXPECT_EQ(plan.height, c.plan.height);
        EXPECT_EQ(plan.bufferScale, c.plan.bufferScale);
        EXPECT_EQ(plan.viewport, c.plan.viewport);
    }
}

TEST(PointerRule, FirstEntryKeepsItAnyLaterEntryOrMoveEndsIt) {
    PointerWatch watch;
    // Mapped under a pointer at rest: the entry, and a motion repeating its place, keep it.
    EXPECT_FALSE(pointerEntered(watch, 100, 200));
    EXPECT_FALSE(pointerMoved(watch, 100, 200));
    EXPECT_TRUE(pointerMoved(watch, 101, 200));
    // An absolute pointer jumping to another output: leave, enter, no motion.
    pointerLeft(watch);
    EXPECT_TRUE(pointerMoved(watch, 0, 0)); // any motion while outside
    EXPECT_TRUE(pointerEntered(watch, 5, 5));
}

TEST(PointerRule, ASurfaceReplacedUnderThePointerIsAFirstEntryAgain) {
    PointerWatch watch;
    EXPECT_FALSE(pointerEntered(watch, 10, 10));
    pointerSurfaceGone(watch);
    EXPECT_FALSE(pointerEntered(watch, 10, 10));
    // A leave before anything entered is no crossing.
    PointerWatch fresh;
    pointerLeft(fresh);
    EXPECT_FALSE(pointerEntered(fresh, 1, 1));
}
