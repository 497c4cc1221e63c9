// Values a run derives from its detail level and its random draws.
#include <gtest/gtest.h>

#include "scene_setup.h"

namespace {

struct DetailCase {
    int detail;
    float sphereDetail;
    int sides;
    int rings;
};

TEST(SceneSetup, TessellationByDetailLevel) {
    const DetailCase cases[] = {
        {0, 0.5f, 4, 20},
        {1, 0.75f, 5, 30},
        {2, 1.0f, 6, 40},
        {7, 1.0f, 4, 20},
        {-1, 0.5f, 4, 20},
        {3, 1.0f, 4, 20},
        {-2147483647 - 1, 0.5f, 4, 20},
        {2147483647, 1.0f, 4, 20},
    };
    for (const DetailCase& c : cases) {
        SCOPED_TRACE(c.detail);
        const Tessellation t = tessellationFor(c.detail);
        EXPECT_FLOAT_EQ(t.sphereDetail, c.sphereDetail);
        EXPECT_EQ(t.torusSides, c.sides);
        EXPECT_EQ(t.torusRings, c.rings);
    }
}

TEST(SceneSetup, YawSpeedFromTheDraw) {
    EXPECT_EQ(yawSpeedFromDraw(50), 0.0f);
    EXPECT_EQ(yawSpeedFromDraw(32750), 0.0f);
    EXPECT_FLOAT_EQ(yawSpeedFromDraw(0), static_cast<float>(-50 * 0.0019));
    EXPECT_FLOAT_EQ(yawSpeedFromDraw(99), static_cast<float>(49 * 0.0019));
    EXPECT_FLOAT_EQ(yawSpeedFromDraw(32767), static_cast<float>(17 * 0.0019));
    for (int r = 0; r <= 32767; ++r) {
        const float v = yawSpeedFromDraw(r);
        ASSERT_GE(v, static_cast<float>(-50 * 0.0019));
        ASSERT_LE(v, static_cast<float>(49 * 0.0019));
    }
}

} // namespace
