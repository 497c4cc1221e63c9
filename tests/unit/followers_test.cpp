// The lazy followers that turn the instrument toward the camera.
#include <gtest/gtest.h>

#include <cmath>

#include "core/render/frame.h"
#include "core/instrument/instrument_motion.h"
#include "core/render/saver_run.h"
#include "core/scene/scene_state.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

// A step on a resting follower only compares the distance to its target with 27 and, when it is
// greater, sets seeking. The angle first changes on the step after that. The limit works the same
// on both sides: from 100, a target of 127 is exactly 27 away and doesn't start it, while 72.9 is
// 27.1 away and does.
TEST(Followers, StartOnlyWhenStrictlyMoreThan27AwayAndWithoutMoving) {
    struct Case {
        float angle, target;
        bool seeks;
    } cases[] = {
        {0.0f, 27.0f, false},  {0.0f, -27.0f, false},  {100.0f, 127.0f, false},
        {0.0f, 27.001f, true}, {0.0f, -27.001f, true}, {100.0f, 72.9f, true},
        {0.0f, 500.0f, true},
    };
    for (const Case& c : cases) {
        GimbalFollower follower{c.angle, false};
        stepFollower(follower, c.target);
        EXPECT_EQ(follower.seeking, c.seeks) << c.angle << " -> " << c.target;
        EXPECT_EQ(follower.angle, c.angle) << "the starting step must not move";
    }
}

TEST(Followers, A28DegreeRunTakesOneStartStepAnd115Moves) {
    GimbalFollower follower;
    stepFollower(follower, 28.0f);
    ASSERT_TRUE(follower.seeking);
    ASSERT_EQ(follower.angle, 0.0f);

    float previous = follower.angle;
    int moves = 0;
    // The cap keeps a follower that never settles from hanging the test; the count of moves then
    // fails instead.
    while (follower.seeking && moves < 1000) {
        stepFollower(follower, 28.0f);
        ++moves;
        // Each move covers 0.0194 of what remains.
        EXPECT_NEAR(28.0f - follower.angle, (28.0f - previous) * (1 - 0.0194), 1e-4);
        if (moves == 114) {
            EXPECT_GE(28.0f - follower.angle, 3.0f) << "still seeking before the last move";
        }
        previous = follower.angle;
    }
    EXPECT_EQ(moves, 115);
    EXPECT_LT(28.0f - follower.angle, 3.0f);
    EXPECT_GT(28.0f - follower.angle, 2.9f);

    // Resting close to the target, it stays where it stopped.
    const float stopped = follower.angle;
    // The gap of about 2.94 is far below the 27 needed to start, so stopping short of the target
    // doesn't set off a new run.
    stepFollower(follower, 28.0f);
    EXPECT_FALSE(follower.seeking);
    EXPECT_EQ(follower.angle, stopped);
}

TEST(Followers, AMoveLandingExactly3AwayKeepsSeeking) {
    // Chosen so that the move lands on 1000 exactly, 3 short of 1003.
    const float start = static_cast<float>((1000.0 - 1003.0 * 0.0194) / (1 - 0.0194));
    // One move from the start gives start + (1003 - start) * 0.0194 = 1000, hence a start of about
    // 999.94. The follower is built already seeking, because a gap of about 3.06 would never start
    // a run.
    GimbalFollower follower{start, true};
    stepFollower(follower, 1003.0f);
    // The end test is strict, so the check below means something only if rounding really landed on
    // 1000; otherwise the test stops here.
    ASSERT_EQ(follower.angle, 1000.0f);
    EXPECT_TRUE(follower.seeking);
    stepFollower(follower, 1003.0f);
    EXPECT_FALSE(follower.seeking);
}

TEST(Followers, ATargetWanderingWithin27NeverMovesIt) {
    GimbalFollower follower{10.0f, false};
    for (int i = 0; i < 2000; ++i) {
        // The target swings between -17 and 37, so it comes up to 27 away from 10 but not further.
        const float target = 10.0f + 27.0f * static_cast<float>(std::sin(i * 0.05));
        stepFollower(follower, target);
        ASSERT_FALSE(follower.seeking) << "step " << i;
        ASSERT_EQ(follower.angle, 10.0f);
    }
    // The sine samples needn't hit their extremes, so both edges are also tried with exact
    // numbers.
    stepFollower(follower, 37.0f); // the very edge
    stepFollower(follower, -17.0f);
    EXPECT_FALSE(follower.seeking);
    EXPECT_EQ(follower.angle, 10.0f);
}

// Angles are plain numbers here, not headings on a circle: from 350 to 10 the follower turns back
// through 340 degrees instead of going on by 20.
TEST(Followers, FollowThroughWholeTurnsNeverTheShortWay) {
    struct Case {
        float start, target;
    } cases[] = {{0.0f, 720.0f}, {0.0f, -720.0f}, {350.0f, 10.0f}, {-5.0f, 355.0f}};
    for (const Case& c : cases) {
        GimbalFollower follower{c.start, false};
        stepFollower(follower, c.target);
        ASSERT_TRUE(follower.seeking);
        // The sign lets one check serve both directions: each move must bring the angle strictly
        // closer to the target's side.
        const float direction = c.target > c.start ? 1.0f : -1.0f;
        float previous = follower.angle;
        for (int step = 0; follower.seeking && step < 10000; ++step) {
            stepFollower(follower, c.target);
            ASSERT_GT((follower.angle - previous) * direction, 0.0f) << "it turns one way only";
            previous = follower.angle;
        }
        EXPECT_FALSE(follower.seeking);
        EXPECT_NEAR(follower.angle, c.target, 3.0) << c.start << " -> " << c.target;
    }
}

// The first call only sets both followers seeking. The second moves each by 0.0194 of its own
// distance: 3.492 degrees for yaw and -0.97 for pitch.
TEST(Followers, AdvanceStepsEachFollowerTowardItsOwnTarget) {
    // The run is shared by the tests of this file, so without this reset the followers and camera
    // could start from what another test left.
    run = SaverRun{};
    run.scene.cameraYaw = 180.0f;
    run.scene.cameraPitch = -50.0f;

    stepFollowers(run); // both set off
    EXPECT_TRUE(run.yawFollower.seeking);
    EXPECT_TRUE(run.pitchFollower.seeking);
    EXPECT_EQ(run.yawFollower.angle, 0.0f);
    EXPECT_EQ(run.pitchFollower.angle, 0.0f);

    stepFollowers(run); // both move
    EXPECT_FLOAT_EQ(run.yawFollower.angle, 180.0f * 0.0194f);
    EXPECT_FLOAT_EQ(run.pitchFollower.angle, -50.0f * 0.0194f);

    // A follower at rest near its target is left alone while the other moves on.
    run.pitchFollower = GimbalFollower{-49.0f, false};
    // Pitch is now 1 degree from its target of -50 and at rest, so this call must not start it,
    // while yaw is still seeking and moves on.
    stepFollowers(run);
    EXPECT_EQ(run.pitchFollower.angle, -49.0f);
    EXPECT_GT(run.yawFollower.angle, 180.0f * 0.0194f);
    run.yawFollower = GimbalFollower{};
    run.pitchFollower = GimbalFollower{};
}

} // namespace
