// A camera that has run for days must still turn, and the instrument still follow it.
#include <gtest/gtest.h>

#include <cmath>

#include "core/render/camera.h"
#include "core/render/frame.h"
#include "core/instrument/instrument_motion.h"
#include "core/render/saver_run.h"
#include "core/scene/scene_state.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

void resetRun() {
    run = SaverRun{};
    run.animPhaseStarted = true; // the starting phase is set by hand below
}

// The shortest signed way from one drawn heading to the next, degrees.
double turnBetween(float from, float to) {
    double d = std::fmod(static_cast<double>(to) - from, 360.0);
    if (d > 180.0) {
        d -= 360.0;
    } else if (d < -180.0) {
        d += 360.0;
    }
    return d;
}

struct LongRunCase {
    float yawSpeed; // degrees per frame
    double framesPerSecond;
};

TEST(LongRun, ThirtyDaysOfFramesStillTurnByYawSpeed) {
    const LongRunCase cases[] = {{0.0019f, 60}, {-0.0019f, 60}, {-0.095f, 500}, {0.0931f, 144}};
    for (const LongRunCase& c : cases) {
        SCOPED_TRACE(c.yawSpeed);
        resetRun();
        const double frames = 30.0 * 86400.0 * c.framesPerSecond;
        run.scene.yawSpeed = c.yawSpeed;
        run.scene.cameraYaw = static_cast<float>(180.0 + frames * c.yawSpeed);
        run.scene.animPhase = 12345.0 + frames * animPhaseStep;
        run.yawFollower.angle = run.scene.cameraYaw - 10.0f; // resting, close behind
        const float startHeading = run.scene.cameraYaw;
        float drawn = advanceCamera(run).yaw;
        stepFollowers(run);
        stepFollowers(run);
        double turned = turnBetween(startHeading, drawn);
        for (int frame = 1; frame < 2000; ++frame) {
            const float previous = drawn;
            drawn = advanceCamera(run).yaw;
            stepFollowers(run);
            stepFollowers(run);
            const double step = turnBetween(previous, drawn);
            ASSERT_NEAR(step, c.yawSpeed, 1e-4) << "frame " << frame;
            turned += step;
            ASSERT_LT(std::fabs(run.scene.cameraYaw), 2 * yawRebaseLimit);
            // The instrument keeps following: never more than a start threshold behind.
            ASSERT_LT(std::fabs(run.scene.cameraYaw - run.yawFollower.angle),
                      followStartThreshold + 1.0);
        }
        EXPECT_NEAR(turned, 2000.0 * c.yawSpeed, 0.02);
    }
}

TEST(LongRun, RebaseShiftsBothByWholeTurnsExactly) {
    struct Pair {
        float yaw, angle;
        bool shifts;
    };
    const Pair pairs[] = {
        {295488.25f, 295470.5f, true}, {-295488.25f, -295470.5f, true}, {721.5f, 740.125f, true},
        {719.0f, 800.0f, false}, // the follower is far behind
        {800.0f, 10.0f, false},        {-800.0f, 800.0f, false},        {100.0f, 120.0f, false},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.yaw);
        resetRun();
        run.scene.cameraYaw = p.yaw;
        run.yawFollower.angle = p.angle;
        rebaseYaw(run);
        const double shiftYaw = static_cast<double>(p.yaw) - run.scene.cameraYaw;
        const double shiftAngle = static_cast<double>(p.angle) - run.yawFollower.angle;
        EXPECT_EQ(shiftYaw, shiftAngle);
        EXPECT_EQ(std::fmod(shiftYaw, 360.0), 0.0);
        EXPECT_EQ(shiftYaw != 0.0, p.shifts);
        EXPECT_EQ(static_cast<double>(run.scene.cameraYaw) - run.yawFollower.angle,
                  static_cast<double>(p.yaw) - p.angle);
        if (p.shifts) {
            EXPECT_LT(std::fabs(run.scene.cameraYaw), 360.0f + 27.0f);
        }
    }
}

// A follower that sets off toward a heading two turns away takes the same steps as before.
TEST(LongRun, FollowerStillGoesThroughWholeTurns) {
    GimbalFollower reference;
    int referenceSteps = 0;
    stepFollower(reference, 820.0f);
    while (reference.seeking) {
        stepFollower(reference, 820.0f);
        ++referenceSteps;
    }

    resetRun();
    run.scene.cameraYaw = 820.0f;
    int steps = 0;
    bool started = false;
    for (int frame = 0; frame < 400 && (!started || run.yawFollower.seeking); ++frame) {
        advanceCamera(run);
        for (int draw = 0; draw < 2; ++draw) {
            const bool wasSeeking = run.yawFollower.seeking;
            stepFollower(run.yawFollower, run.scene.cameraYaw);
            if (wasSeeking) {
                ++steps;
            }
            started = started || run.yawFollower.seeking;
            if (started && !run.yawFollower.seeking) {
                break;
            }
        }
    }
    EXPECT_EQ(steps, referenceSteps);
    EXPECT_NEAR(static_cast<double>(run.scene.cameraYaw) - run.yawFollower.angle,
                820.0 - reference.angle, 1e-3);
    EXPECT_LT(run.scene.cameraYaw, 360.0f); // rebased once the follower had passed two turns
}

} // namespace
