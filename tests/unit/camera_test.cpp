// The camera's per-frame arithmetic and the drag impulses that steer it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "camera.h"
#include "frame.h"
#include "random.h"
#include "scene_state.h"

namespace {

class Camera : public ::testing::Test {
  protected:
    void SetUp() override {
        scene = SceneState{};
        scene.cameraYaw = 180.0f;
        animPhaseStarted = true; // a fixed phase unless a test asks for the first frame
    }
};

TEST_F(Camera, FirstFrameDrawsTheStartingPhaseOnceBeforeUsingIt) {
    seedRandom(12345);
    const int first = nextRandom();
    const int second = nextRandom();
    seedRandom(12345);
    animPhaseStarted = false;
    scene.zoom = -40.0f;

    const CameraView view = advanceCamera();
    EXPECT_TRUE(animPhaseStarted);
    EXPECT_FLOAT_EQ(view.pivotDepth, static_cast<float>(20 * std::sin(0.093434 * first) - 40));
    EXPECT_FLOAT_EQ(view.pitch, static_cast<float>(80 * std::cos(0.4 * first) + 90));
    EXPECT_DOUBLE_EQ(scene.animPhase, first + 0.00482);

    advanceCamera();
    EXPECT_DOUBLE_EQ(scene.animPhase, first + 2 * 0.00482);
    EXPECT_EQ(nextRandom(), second); // the second frame drew nothing
}

TEST_F(Camera, PitchAndDepthFollowThePhaseBeforeItsAdvance) {
    scene.animPhase = 10.0;
    scene.zoom = -75.0f;
    scene.pitchAccum = 3.0f;
    const CameraView view = advanceCamera();
    EXPECT_FLOAT_EQ(view.pivotDepth, static_cast<float>(20 * std::sin(0.93434) - 75));
    EXPECT_FLOAT_EQ(view.pitch, static_cast<float>(80 * std::cos(4.0) + 93));
    EXPECT_EQ(scene.cameraPitch, view.pitch);
    EXPECT_DOUBLE_EQ(scene.animPhase, 10.00482);
}

TEST_F(Camera, WithoutInputPitchSweepsTenToOneSeventyAndYawTurnsSteadily) {
    scene.animPhase = 321.0;
    scene.yawSpeed = -0.095f;
    float lowest = 1000, highest = -1000;
    // More than one full sweep of 2 pi / (0.4 x 0.00482) frames.
    for (int frame = 0; frame < 4000; ++frame) {
        const float yawBefore = scene.cameraYaw;
        const CameraView view = advanceCamera();
        ASSERT_FLOAT_EQ(view.yaw, yawBefore - 0.095f);
        ASSERT_EQ(scene.cameraYaw, view.yaw);
        lowest = std::min(lowest, view.pitch);
        highest = std::max(highest, view.pitch);
    }
    EXPECT_GE(lowest, 10.0f);
    EXPECT_LT(lowest, 10.01f);
    EXPECT_LE(highest, 170.0f);
    EXPECT_GT(highest, 169.99f);
    EXPECT_NEAR(scene.cameraYaw, 180 - 4000 * 0.095, 0.01); // never wrapped
}

TEST_F(Camera, YawImpulseReachesThePictureOneFrameLateAndDecays) {
    scene.yawSpeed = 0.0f;
    onLeftDrag(10, 0);
    EXPECT_FLOAT_EQ(scene.yawVelocity, 2.71f);

    CameraView view = advanceCamera();
    EXPECT_EQ(view.yaw, 180.0f); // the modelview still has the old heading
    EXPECT_FLOAT_EQ(scene.cameraYaw, 182.71f);
    EXPECT_FLOAT_EQ(scene.yawVelocity, 2.71f * 0.93f);

    view = advanceCamera();
    EXPECT_FLOAT_EQ(view.yaw, 182.71f);
    EXPECT_FLOAT_EQ(scene.cameraYaw, 182.71f + 2.71f * 0.93f);

    for (int frame = 0; frame < 600; ++frame) {
        advanceCamera();
    }
    EXPECT_NEAR(scene.cameraYaw - 180.0f, 2.71 / (1 - 0.93), 1e-3);
    EXPECT_NEAR(scene.yawVelocity, 0.0f, 1e-9);
}

TEST_F(Camera, PitchImpulseAccumulatesAndDecays) {
    scene.animPhase = 0.0;
    onLeftDrag(0, 10);
    EXPECT_FLOAT_EQ(scene.pitchVelocity, 1.81f);
    EXPECT_EQ(scene.yawVelocity, 0.0f);

    CameraView view = advanceCamera();
    EXPECT_FLOAT_EQ(scene.pitchAccum, 1.81f);
    EXPECT_FLOAT_EQ(view.pitch, 80.0f + 1.81f + 90.0f); // applied in this very frame
    EXPECT_FLOAT_EQ(scene.pitchVelocity, 1.81f * 0.93f);

    view = advanceCamera();
    EXPECT_FLOAT_EQ(scene.pitchAccum, 1.81f + 1.81f * 0.93f);

    for (int frame = 0; frame < 600; ++frame) {
        advanceCamera();
    }
    EXPECT_NEAR(scene.pitchAccum, 1.81 / (1 - 0.93), 1e-3); // kept, never clamped
}

TEST_F(Camera, TwoLeftDragsBetweenFramesKeepTheLastYawAndBothPitches) {
    onLeftDrag(10, 4);
    onLeftDrag(-3, 6);
    EXPECT_FLOAT_EQ(scene.yawVelocity, 0.271f * -3);
    EXPECT_FLOAT_EQ(scene.pitchVelocity, 0.181f * 4 + 0.181f * 6);
}

struct ZoomCase {
    float start;
    int dx, dy;
    float expected;
};

TEST_F(Camera, RightDragMovesZoomWithinItsLimits) {
    const ZoomCase cases[] = {
        {-40, 5, -5, -40},         // opposite moves cancel in the integer sum
        {-40, 10, 0, -37.9f},      // right or down comes nearer
        {-40, 0, -10, -42.1f},     // left or up goes farther
        {-149, -4, -6, -150},      // lands exactly on the far limit
        {-1, 4, 6, 0},             // lands exactly on the near limit
        {-100, -1000, -300, -150}, // far beyond is clamped
        {-10, 300, 200, 0},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " " << c.dx << " " << c.dy);
        scene.zoom = c.start;
        onRightDrag(c.dx, c.dy);
        EXPECT_FLOAT_EQ(scene.zoom, c.expected);
    }
}

TEST_F(Camera, ZoomShiftsTheDepthOfThePivot) {
    scene.animPhase = 0.0;
    scene.zoom = -40.0f;
    onRightDrag(20, 0);
    const CameraView view = advanceCamera();
    EXPECT_FLOAT_EQ(view.pivotDepth, -40.0f + 4.2f);
}

} // namespace
