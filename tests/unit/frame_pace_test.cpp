// The hosts' pace: one scene step every 1/60 s of real time, however fast or slow the frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "hosts/common/frame_pace.h"

namespace {

struct Asked {
    int frames = 0;
    std::uint64_t steps = 0;
    int mostInAFrame = 0;
};

// A host from `from` for `length` microseconds whose frames take `cost` each: after a frame it
// asks again once the frame is done, otherwise when it was told to, woken `late` after that.
Asked ask(FramePace& pace, std::uint64_t from, std::uint64_t cost, std::uint64_t length,
          std::uint64_t late = 0) {
    Asked run;
    std::uint64_t now = from;
    while (now < from + length) {
        const PaceDecision decision = nextFrame(pace, now);
        if (decision.steps > 0) {
            ++run.frames;
            run.steps += static_cast<std::uint64_t>(decision.steps);
            run.mostInAFrame = std::max(run.mostInAFrame, decision.steps);
            now += cost;
        } else {
            EXPECT_GT(decision.askAgainMicroseconds, now);
            now = decision.askAgainMicroseconds + late;
        }
    }
    return run;
}

TEST(FramePace, TheSceneTakesSixtyStepsASecondWhateverTheFrameRate) {
    struct Case {
        const char* what;
        std::uint64_t least; // the host's least frame interval
        std::uint64_t cost;  // what a frame costs the host
        int frames;          // frames in the first second
        int mostInAFrame;
    };
    const Case cases[] = {
        {"a fast machine draws 60 frames, not more", 0, 1000, 60, 1},
        {"frames of 50 ms take 3 steps each", 0, 50000, 20, 3},
        {"frames of 40 ms take 2 or 3 steps", 0, 40000, 25, 3},
        {"a preview draws 30 frames of 2 steps", 1000000 / 30, 1000, 30, 2},
        {"the hack's delay of 0.1 s: 10 frames of 6 steps", 100000, 1000, 10, 6},
        {"the hack's default delay is the pace itself", 16667, 500, 60, 1},
    };
    for (const Case& c : cases) {
        // Woken on time, and late as a real wait may wake.
        for (const std::uint64_t late : {std::uint64_t{0}, std::uint64_t{700}}) {
            SCOPED_TRACE(std::string(c.what) + (late > 0 ? ", woken late" : ""));
            FramePace pace;
            pace.leastFrameMicroseconds = c.least;
            const Asked second = ask(pace, 5000000, c.cost, 1000000, late);
            EXPECT_EQ(second.frames, c.frames);
            EXPECT_EQ(second.mostInAFrame, c.mostInAFrame);
            // Over ten more seconds the steps keep to the clock: 60 a second, none owed.
            const Asked more = ask(pace, 5000000 + 1000000, c.cost, 10000000, late);
            EXPECT_NEAR(static_cast<double>(second.steps + more.steps), 660.0, 6.0);
        }
    }
}

TEST(FramePace, SlowFramesKeepTheSceneAtItsPace) {
    // A large screen on a weak card: every frame takes what it costs, down to 4 a second.
    for (const std::uint64_t least : {std::uint64_t{0}, std::uint64_t{1000000 / 30}}) {
        for (const std::uint64_t perSecond : {20, 13, 8, 4}) {
            SCOPED_TRACE("least " + std::to_string(least) + ", " + std::to_string(perSecond) +
                         " frames a second");
            FramePace pace;
            pace.leastFrameMicroseconds = least;
            const Asked run = ask(pace, 5000000, 1000000 / perSecond, 10000000);
            EXPECT_NEAR(run.frames, static_cast<int>(perSecond) * 10, 1);
            // Sixty steps a second, none dropped: those due after the last frame come with the
            // next.
            EXPECT_NEAR(static_cast<double>(run.steps), 600.0, 60.0 / perSecond + 1);
        }
    }
}

TEST(FramePace, TheFirstFrameIsAtOnceWithOneStepThenTheNextStepIsAwaited) {
    FramePace pace;
    const PaceDecision first = nextFrame(pace, 1000);
    EXPECT_EQ(first.steps, 1);
    const PaceDecision early = nextFrame(pace, 2000);
    EXPECT_EQ(early.steps, 0);
    // Step 1 is due 1/60 s after step 0, rounded up to the microsecond.
    EXPECT_EQ(early.askAgainMicroseconds, 1000u + 16667u);
    EXPECT_EQ(nextFrame(pace, early.askAgainMicroseconds - 1).steps, 0);
    EXPECT_EQ(nextFrame(pace, early.askAgainMicroseconds).steps, 1);
}

TEST(FramePace, APreviewWaitsForItsLeastIntervalEvenWithAStepDue) {
    FramePace pace;
    pace.leastFrameMicroseconds = 1000000 / 30;
    ASSERT_EQ(nextFrame(pace, 0).steps, 1);
    const PaceDecision early = nextFrame(pace, 20000); // step 1 due, the interval not over
    EXPECT_EQ(early.steps, 0);
    // The frame comes with the step due once the interval is over: step 2, at 33334.
    EXPECT_EQ(early.askAgainMicroseconds, 33334u);
    EXPECT_EQ(nextFrame(pace, 33334).steps, 2);
}

TEST(FramePace, AStallSlowsTheSceneInsteadOfJumpingIt) {
    for (const std::uint64_t least :
         {std::uint64_t{0}, std::uint64_t{1000000 / 30}, std::uint64_t{10000000}}) {
        SCOPED_TRACE(least);
        FramePace pace;
        pace.leastFrameMicroseconds = least;
        ASSERT_EQ(nextFrame(pace, 0).steps, 1);
        const int most = mostStepsPerFrame(pace);
        // At most a quarter of a second's steps beyond the frames' own interval.
        EXPECT_EQ(most, std::max(1, static_cast<int>((least + 16665) / 16666)) + 15);
        // A minute without a frame (a suspended machine, a preview nobody could see).
        const std::uint64_t after = 60000000 + least;
        EXPECT_EQ(nextFrame(pace, after).steps, most);
        // From there on the pace is the clock's again: nothing of the minute is owed.
        EXPECT_EQ(nextFrame(pace, after + 1).steps, 0);
        EXPECT_NEAR(static_cast<double>(ask(pace, after + 1, 1000, 20000000).steps), 1200.0, 2.0);
    }
}

TEST(FramePace, AClockThatGoesBackStartsThePaceAgain) {
    FramePace pace;
    ASSERT_EQ(nextFrame(pace, 5000000).steps, 1);
    ASSERT_EQ(nextFrame(pace, 5020000).steps, 1);
    EXPECT_EQ(nextFrame(pace, 1000).steps, 1);
    EXPECT_EQ(nextFrame(pace, 2000).steps, 0);
    EXPECT_EQ(nextFrame(pace, 1000 + 16667).steps, 1);
}

} // namespace
