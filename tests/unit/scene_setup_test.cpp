// Values a run derives from its detail level and its random draws.
#include <gtest/gtest.h>

#include <set>

#include "core/render/camera.h"
#include "core/scene/scene_setup.h"
#include "core/render/saver_run.h"
#include "core/scene/scene_state.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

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

// Every draw gives one of the hundred steps from -50 x 0.0019 to +49 x 0.0019, each whole
// multiple of 0.0019 in between reached, and a draw of 50 modulo 100 leaves the heading still
// frame after frame.
TEST(SceneSetup, YawSpeedIsOneOfAHundredStepsAndFiftyStandsStill) {
    std::set<float> speeds;
    for (int r = 0; r <= 32767; ++r) {
        speeds.insert(yawSpeedFromDraw(r));
    }
    ASSERT_EQ(speeds.size(), 100u);
    EXPECT_FLOAT_EQ(*speeds.begin(), static_cast<float>(-50 * 0.0019));
    EXPECT_FLOAT_EQ(*speeds.rbegin(), static_cast<float>(49 * 0.0019));
    int step = -50;
    for (float speed : speeds) {
        EXPECT_FLOAT_EQ(speed, static_cast<float>(step * 0.0019)) << step;
        ++step;
    }

    for (int r : {50, 150, 32750}) {
        SCOPED_TRACE(r);
        run = SaverRun{};
        run.scene.cameraYaw = 175.0f;
        run.scene.yawSpeed = yawSpeedFromDraw(r);
        run.animPhaseStarted = true;
        for (int frame = 0; frame < 1000; ++frame) {
            advanceCamera(run);
        }
        EXPECT_EQ(run.scene.cameraYaw, 175.0f);
    }
}

} // namespace
