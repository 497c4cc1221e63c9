// The camera's per-frame arithmetic and the drag impulses that steer it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/render/camera.h"
#include "core/render/frame.h"
#include "core/scene/random.h"
#include "core/scene/scene_state.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

class Camera : public ::testing::Test {
  protected:
    void SetUp() override {
        run = SaverRun{};
        run.scene.cameraYaw = 180.0f;
        run.animPhaseStarted = true; // a fixed phase unless a test asks for the first frame
    }
};

TEST_F(Camera, FirstFrameDrawsTheStartingPhaseOnceBeforeUsingIt) {
    seedRandom(run.random, 12345);
    const int first = nextRandom(run.random);
    const int second = nextRandom(run.random);
    seedRandom(run.random, 12345);
    run.animPhaseStarted = false;
    run.scene.zoom = -40.0f;

    startAnimPhase(run);
    const CameraView view = advanceCamera(run);
    EXPECT_TRUE(run.animPhaseStarted);
    EXPECT_FLOAT_EQ(view.pivotDepth, static_cast<float>(20 * std::sin(0.093434 * first) - 40));
    EXPECT_FLOAT_EQ(view.pitch, static_cast<float>(80 * std::cos(0.4 * first) + 90));
    EXPECT_DOUBLE_EQ(run.scene.animPhase, first + 0.00482);

    startAnimPhase(run);
    advanceCamera(run);
    EXPECT_DOUBLE_EQ(run.scene.animPhase, first + 2 * 0.00482);
    EXPECT_EQ(nextRandom(run.random), second); // the second frame drew nothing
}

TEST_F(Camera, PitchAndDepthFollowThePhaseBeforeItsAdvance) {
    run.scene.animPhase = 10.0;
    run.scene.zoom = -75.0f;
    run.scene.pitchAccum = 3.0f;
    const CameraView view = advanceCamera(run);
    EXPECT_FLOAT_EQ(view.pivotDepth, static_cast<float>(20 * std::sin(0.93434) - 75));
    EXPECT_FLOAT_EQ(view.pitch, static_cast<float>(80 * std::cos(4.0) + 93));
    EXPECT_EQ(run.scene.cameraPitch, view.pitch);
    EXPECT_DOUBLE_EQ(run.scene.animPhase, 10.00482);
}

TEST_F(Camera, WithoutInputPitchSweepsTenToOneSeventyAndYawTurnsSteadily) {
    run.scene.animPhase = 321.0;
    run.scene.yawSpeed = -0.095f;
    float lowest = 1000, highest = -1000;
    // More than one full sweep of 2 pi / (0.4 x 0.00482) frames.
    for (int frame = 0; frame < 4000; ++frame) {
        const float yawBefore = run.scene.cameraYaw;
        const CameraView view = advanceCamera(run);
        ASSERT_FLOAT_EQ(view.yaw, yawBefore - 0.095f);
        ASSERT_EQ(run.scene.cameraYaw, view.yaw);
        lowest = std::min(lowest, view.pitch);
        highest = std::max(highest, view.pitch);
    }
    EXPECT_GE(lowest, 10.0f);
    EXPECT_LT(lowest, 10.01f);
    EXPECT_LE(highest, 170.0f);
    EXPECT_GT(highest, 169.99f);
    EXPECT_NEAR(run.scene.cameraYaw, 180 - 4000 * 0.095, 0.01); // never wrapped
}

TEST_F(Camera, YawImpulseReachesThePictureOneFrameLateAndDecays) {
    run.scene.yawSpeed = 0.0f;
    onLeftDrag(run.scene, 10, 0);
    EXPECT_FLOAT_EQ(run.scene.yawVelocity, 2.71f);

    CameraView view = advanceCamera(run);
    EXPECT_EQ(view.yaw, 180.0f); // the modelview still has the old heading
    EXPECT_FLOAT_EQ(run.scene.cameraYaw, 182.71f);
    EXPECT_FLOAT_EQ(run.scene.yawVelocity, 2.71f * 0.93f);

    view = advanceCamera(run);
    EXPECT_FLOAT_EQ(view.yaw, 182.71f);
    EXPECT_FLOAT_EQ(run.scene.cameraYaw, 182.71f + 2.71f * 0.93f);

    for (int frame = 0; frame < 600; ++frame) {
        advanceCamera(run);
    }
    EXPECT_NEAR(run.scene.cameraYaw - 180.0f, 2.71 / (1 - 0.93), 1e-3);
    EXPECT_NEAR(run.scene.yawVelocity, 0.0f, 1e-9);
}

TEST_F(Camera, PitchImpulseAccumulatesAndDecays) {
    run.scene.animPhase = 0.0;
    onLeftDrag(run.scene, 0, 10);
    EXPECT_FLOAT_EQ(run.scene.pitchVelocity, 1.81f);
    EXPECT_EQ(run.scene.yawVelocity, 0.0f);

    CameraView view = advanceCamera(run);
    EXPECT_FLOAT_EQ(run.scene.pitchAccum, 1.81f);
    EXPECT_FLOAT_EQ(view.pitch, 80.0f + 1.81f + 90.0f); // applied in this very frame
    EXPECT_FLOAT_EQ(run.scene.pitchVelocity, 1.81f * 0.93f);

    view = advanceCamera(run);
    EXPECT_FLOAT_EQ(run.scene.pitchAccum, 1.81f + 1.81f * 0.93f);

    for (int frame = 0; frame < 600; ++frame) {
        advanceCamera(run);
    }
    EXPECT_NEAR(run.scene.pitchAccum, 1.81 / (1 - 0.93), 1e-3); // kept, never clamped
}

TEST_F(Camera, TwoLeftDragsBetweenFramesKeepTheLastYawAndBothPitches) {
    onLeftDrag(run.scene, 10, 4);
    onLeftDrag(run.scene, -3, 6);
    EXPECT_FLOAT_EQ(run.scene.yawVelocity, 0.271f * -3);
    EXPECT_FLOAT_EQ(run.scene.pitchVelocity, 0.181f * 4 + 0.181f * 6);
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
        run.scene.zoom = c.start;
        onRightDrag(run.scene, c.dx, c.dy);
        EXPECT_FLOAT_EQ(run.scene.zoom, c.expected);
    }
}

TEST_F(Camera, ZoomShiftsTheDepthOfThePivot) {
    run.scene.animPhase = 0.0;
    run.scene.zoom = -40.0f;
    onRightDrag(run.scene, 20, 0);
    const CameraView view = advanceCamera(run);
    EXPECT_FLOAT_EQ(view.pivotDepth, -40.0f + 4.2f);
}

} // namespace

namespace {

// A frame between two steps: each value of the pose on the straight way between the two steps'
// values, the yaws across a rebasing in the later step's turns, and each end exactly its step.
TEST_F(Camera, APoseBetweenTwoStepsLiesOnTheWayAndEachEndIsItsStep) {
    run.scene.yawSpeed = 0.2f;
    run.scene.cameraYaw = 719.9f;
    run.yawFollower.angle = 720.5f; // resting: within 27 degrees of the yaw
    const StepPose before = takeSceneStep(run);
    EXPECT_FLOAT_EQ(before.yaw, 720.1f);
    EXPECT_EQ(before.yawShift, 0.0);
    const StepPose after = takeSceneStep(run); // both past 720 degrees: two turns off
    EXPECT_EQ(after.yawShift, 720.0);
    EXPECT_NEAR(after.yaw, 0.3f, 1e-4);

    const StepPose half = poseBetween(run.previousPose, run.latestPose, 0.5);
    EXPECT_NEAR(half.yaw, 0.2, 1e-4);
    EXPECT_NEAR(half.shadowYaw, 0.5, 1e-4);
    EXPECT_NEAR(half.instrumentYaw, 0.5, 1e-4);
    EXPECT_NEAR(half.pitch, (before.pitch + after.pitch) / 2.0, 1e-3);
    EXPECT_NEAR(half.pivotDepth, (before.pivotDepth + after.pivotDepth) / 2.0, 1e-4);
    EXPECT_NEAR(half.lightPhase, before.lightPhase + animPhaseStep / 2.0, 1e-9);
    EXPECT_NEAR(half.shadowPitch, (before.shadowPitch + after.shadowPitch) / 2.0, 1e-3);
    EXPECT_NEAR(half.instrumentPitch, (before.instrumentPitch + after.instrumentPitch) / 2.0, 1e-3);

    const StepPose latest = poseBetween(run.previousPose, run.latestPose, 1.0);
    const StepPose previous = poseBetween(run.previousPose, run.latestPose, 0.0);
    EXPECT_EQ(latest.yaw, after.yaw);
    EXPECT_EQ(latest.pitch, after.pitch);
    EXPECT_EQ(latest.lightPhase, after.lightPhase);
    EXPECT_EQ(latest.instrumentYaw, after.instrumentYaw);
    // The step before, in the later step's turns.
    EXPECT_EQ(previous.yaw, before.yaw - 720.0f);
    EXPECT_EQ(previous.pitch, before.pitch);
    EXPECT_EQ(previous.pivotDepth, before.pivotDepth);
    EXPECT_EQ(previous.lightPhase, before.lightPhase);
    EXPECT_EQ(previous.shadowPitch, before.shadowPitch);
}

} // namespace
