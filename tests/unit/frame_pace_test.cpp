// The hosts' pace: frames at the display's refresh or an even fraction of it, each at its own
// moment, and the scene at 60 steps a second of real time whatever the frame rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "hosts/common/frame_pace.h"

namespace {

const std::uint64_t wakeLate = 60; // microseconds a real wait wakes after its time

// A frame as the simulated display showed it: at which refresh, and the scene's place in steps
// since its first (fractions between two steps).
struct Shown {
    std::int64_t refresh;
    double scene;
};

struct Simulated {
    std::vector<Shown> shown; // in the order shown, one a refresh at most
    int frames = 0;
};

// A host on a display of `millihertz` whose frames take `cost` microseconds each, asking the
// pace from `from` for `length`. With `vsync` its present returns at the refresh that shows the
// frame (as a swap interval of 1 or a frame callback does), woken by the display and telling
// the pace when it showed the frame; without, at once, the frame then
// shown at the next refresh after it is done. Woken wakeLate after every wait.
// `truly` is the display's refresh where it differs from the one the host reports. Frames
// drawn in the first `settle` microseconds are not kept.
Simulated simulate(FramePace& pace, std::uint64_t millihertz, std::uint64_t cost, bool vsync,
                   std::uint64_t from, std::uint64_t length, std::uint64_t truly = 0,
                   std::uint64_t settle = 0) {
    const double period = 1e9 / static_cast<double>(truly != 0 ? truly : millihertz); // µs
    const double phase = 3100.0; // the display's first refresh
    const auto refreshAtOrAfter = [&](double t) {
        return static_cast<std::int64_t>(std::ceil((t - phase) / period));
    };
    Simulated run;
    std::uint64_t taken = 0;
    std::int64_t lastShown = INT64_MIN;
    std::uint64_t now = from;
    while (now < from + length) {
        pace.refreshMillihertz = millihertz;
        pace.wokenByDisplay = vsync;
        const PaceDecision decision = nextFrame(pace, now);
        if (!decision.draw) {
            EXPECT_GT(decision.askAgainMicroseconds, now);
            now = decision.askAgainMicroseconds + wakeLate;
            continue;
        }
        taken += static_cast<std::uint64_t>(decision.steps);
        const bool kept = now >= from + settle;
        run.frames += kept ? 1 : 0;
        const double scene = static_cast<double>(taken) - 2.0 + decision.between;
        const double done = static_cast<double>(now + cost);
        std::int64_t refresh = refreshAtOrAfter(done);
        if (vsync && refresh <= lastShown) {
            refresh = lastShown + 1; // one frame a refresh: the swap waits
        }
        if (!run.shown.empty() && run.shown.back().refresh == refresh) {
            run.shown.back().scene = scene; // the later frame is the one the refresh shows
        } else {
            run.shown.push_back({refresh, scene});
        }
        lastShown = refresh;
        if (!kept) {
            run.shown.clear();
        }
        if (vsync) {
            const auto shownAt =
                static_cast<std::uint64_t>(phase + static_cast<double>(refresh) * period);
            frameShownAt(pace, shownAt);
            now = shownAt + wakeLate;
        } else {
            now += cost;
        }
    }
    return run;
}

struct Evenness {
    std::int64_t leastRefreshes = 0; // between two frames shown
    std::int64_t mostRefreshes = 0;
    double meanAdvance = 0.0; // steps of the scene per refresh shown
    double spread = 0.0;      // (most - least advance a refresh) over the mean
};

Evenness evenness(const std::vector<Shown>& shown) {
    Evenness e;
    e.leastRefreshes = INT64_MAX;
    double least = 1e9;
    double most = 0.0;
    double sum = 0.0;
    int count = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const std::int64_t refreshes = shown[i].refresh - shown[i - 1].refresh;
        e.leastRefreshes = std::min(e.leastRefreshes, refreshes);
        e.mostRefreshes = std::max(e.mostRefreshes, refreshes);
        const double advance =
            (shown[i].scene - shown[i - 1].scene) / static_cast<double>(refreshes);
        least = std::min(least, advance);
        most = std::max(most, advance);
        sum += advance;
        ++count;
    }
    e.meanAdvance = sum / count;
    e.spread = (most - least) / e.meanAdvance;
    return e;
}

TEST(FramePace, FramesComeAtAnEvenFractionOfTheRefreshAndTheSceneAdvancesEvenly) {
    struct Case {
        const char* what;
        std::uint64_t millihertz;
        std::uint64_t cost; // microseconds a frame takes the machine
        std::uint64_t divisor;
    };
    const Case cases[] = {
        {"50 Hz", 50000, 2000, 1},
        {"59.94 Hz", 59940, 2000, 1},
        {"60 Hz", 60000, 2000, 1},
        {"75 Hz", 75000, 2000, 1},
        {"90 Hz", 90000, 2000, 1},
        {"120 Hz: 60 a second", 120000, 2000, 2},
        {"144 Hz: 72 a second", 144000, 2000, 2},
        {"165 Hz: 82.5 a second", 165000, 2000, 2},
        {"60 Hz on a machine that draws 40 a second: 30", 60000, 25000, 2},
        {"60 Hz on a machine that draws 25 a second: 20", 60000, 40000, 3},
    };
    for (const Case& c : cases) {
        for (const bool vsync : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (vsync ? ", presents wait for the refresh" : ""));
            FramePace pace;
            // Frames from 2 s to 11.5 s of the run.
            const Simulated run =
                simulate(pace, c.millihertz, c.cost, vsync, 1000000, 11500000, 0, 2000000);
            EXPECT_EQ(pace.divisor, c.divisor);
            const Evenness e = evenness(run.shown);
            EXPECT_EQ(e.leastRefreshes, static_cast<std::int64_t>(c.divisor));
            EXPECT_EQ(e.mostRefreshes, static_cast<std::int64_t>(c.divisor));
            EXPECT_LE(e.spread, 0.01);
            // The scene keeps real time: 60 steps a second.
            EXPECT_NEAR(e.meanAdvance, 60000.0 / static_cast<double>(c.millihertz), 1e-4);
            const double seconds = 9.5; // of frames kept
            EXPECT_NEAR(run.frames,
                        seconds * static_cast<double>(c.millihertz) / 1000.0 /
                            static_cast<double>(c.divisor),
                        2.0);
        }
    }
}

TEST(FramePace, ADisplayWhoseRefreshIsAHairOffTheReportedOneKeepsItsCadence) {
    // Its own wake-ups keep the frames on its refreshes, minute after minute.
    for (const std::uint64_t truly : {std::uint64_t{143900}, std::uint64_t{144100}}) {
        SCOPED_TRACE(truly);
        FramePace pace;
        const Simulated run = simulate(pace, 144000, 2000, true, 1000000, 62000000, truly, 2000000);
        EXPECT_EQ(pace.divisor, 2u);
        const Evenness e = evenness(run.shown);
        EXPECT_EQ(e.leastRefreshes, 2);
        EXPECT_EQ(e.mostRefreshes, 2);
        EXPECT_LE(e.spread, 0.01);
    }
}

TEST(FramePace, OnSixtyHertzEveryFrameIsExactlyOneStep) {
    // Unknown refreshes count as 60 Hz: today's frames, each exactly on its step.
    for (const std::uint64_t millihertz : {std::uint64_t{60000}, std::uint64_t{0}}) {
        SCOPED_TRACE(millihertz);
        FramePace pace;
        int frames = 0;
        std::uint64_t now = 5000000;
        while (now < 15000000) {
            pace.refreshMillihertz = millihertz;
            const PaceDecision decision = nextFrame(pace, now);
            if (decision.draw) {
                ++frames;
                EXPECT_EQ(decision.steps, 1);
                EXPECT_EQ(decision.between, 1.0);
                now += 1000;
            } else {
                now = decision.askAgainMicroseconds + wakeLate;
            }
        }
        EXPECT_NEAR(frames, 600, 1);
    }
}

TEST(FramePace, TheCapAndTheHostsLeastIntervalChooseTheFraction) {
    struct Case {
        const char* what;
        std::uint64_t millihertz;
        std::uint64_t least;
        std::uint64_t divisor;
    };
    const Case cases[] = {
        {"a 90 Hz mode a hair fast is 90 Hz", 90050, 0, 1},
        {"240 Hz: 80 a second", 240000, 0, 3},
        {"a preview on 60 Hz: 30", 60000, 1000000 / 30, 2},
        {"a preview on 144 Hz: 28.8", 144000, 1000000 / 30, 5},
        {"the hack's old default delay on 60 Hz: 60", 60000, 16667, 1},
        {"a delay of 20 ms on 60 Hz: 30", 60000, 20000, 2},
        {"a delay of 20 ms on 144 Hz: 48", 144000, 20000, 3},
        {"a delay of 10 s: a frame every 10 s", 60000, 10000000, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(leastDivisorFor(refreshPeriodTicks(c.millihertz), c.least), c.divisor);
    }
}

TEST(FramePace, SlowFramesKeepTheSceneAtItsPace) {
    // A large screen on a weak card: every frame takes what it costs, down to 4 a second; the
    // cadence settles on the fraction of 60 Hz the machine keeps.
    for (const std::uint64_t least : {std::uint64_t{0}, std::uint64_t{1000000 / 30}}) {
        for (const std::uint64_t perSecond : {20, 13, 8, 4}) {
            SCOPED_TRACE("least " + std::to_string(least) + ", " + std::to_string(perSecond) +
                         " frames a second");
            FramePace pace;
            pace.leastFrameMicroseconds = least;
            const Simulated run =
                simulate(pace, 60000, 1000000 / perSecond, false, 0, 14000000, 0, 4000000);
            EXPECT_EQ(pace.divisor, (60 + perSecond - 1) / perSecond);
            // Sixty steps a second, none dropped (the ten seconds less one frame between the
            // first frame shown and the last).
            EXPECT_NEAR(run.shown.back().scene - run.shown.front().scene, 600.0, 16.0);
            EXPECT_LE(evenness(run.shown).spread, 0.01);
        }
    }
}

TEST(FramePace, AMachineThatKeepsUpAgainGetsItsRateBack) {
    FramePace pace;
    simulate(pace, 60000, 40000, false, 0, 3000000);
    ASSERT_EQ(pace.divisor, 3u);
    // Other work is over: the faster cadences are tried again, one each quarter of a minute.
    simulate(pace, 60000, 2000, false, 3000000, 15000000);
    EXPECT_EQ(pace.divisor, 2u);
    simulate(pace, 60000, 2000, false, 18000000, 15000000);
    EXPECT_EQ(pace.divisor, 1u);
}

TEST(FramePace, TheFirstFrameIsAtOnceWithOneStepThenTheNextIsAwaited) {
    FramePace pace;
    const PaceDecision first = nextFrame(pace, 1000);
    EXPECT_TRUE(first.draw);
    EXPECT_EQ(first.steps, 1);
    EXPECT_EQ(first.momentMicroseconds, 1000u);
    const PaceDecision early = nextFrame(pace, 2000);
    EXPECT_FALSE(early.draw);
    // The next frame 1/60 s after the first, rounded up to the microsecond.
    EXPECT_EQ(early.askAgainMicroseconds, 1000u + 16667u);
    EXPECT_FALSE(nextFrame(pace, 1000 + 16666).draw);
    const PaceDecision next = nextFrame(pace, 1000 + 16667);
    EXPECT_TRUE(next.draw);
    EXPECT_EQ(next.steps, 1);
    EXPECT_EQ(next.momentMicroseconds, 1000u + 16666u);
    // Woken by the display, a quarter of a refresh early is early enough.
    pace.wokenByDisplay = true;
    EXPECT_FALSE(nextFrame(pace, 1000 + 33333 - 4166 - 1).draw);
    const PaceDecision woken = nextFrame(pace, 1000 + 33333 - 4166);
    EXPECT_TRUE(woken.draw);
    EXPECT_EQ(woken.momentMicroseconds, 1000u + 33333u);
}

TEST(FramePace, FramesBetweenStepsTakeTheLaterStepAndTheirPlaceBetween) {
    // 75 Hz: frames 4/5 of a step apart, every fifth on a step.
    FramePace pace;
    pace.refreshMillihertz = 75000;
    ASSERT_EQ(nextFrame(pace, 0).steps, 1);
    const double expected[][2] = {{1, 0.8}, {1, 0.6}, {1, 0.4}, {1, 0.2}, {0, 1.0}, {1, 0.8}};
    std::uint64_t now = 0;
    for (const auto& e : expected) {
        now += 13334;
        const PaceDecision d = nextFrame(pace, now);
        ASSERT_TRUE(d.draw);
        EXPECT_EQ(d.steps, static_cast<int>(e[0]));
        EXPECT_NEAR(d.between, e[1], 1e-5);
    }
}

TEST(FramePace, AStallSlowsTheSceneInsteadOfJumpingIt) {
    for (const std::uint64_t least :
         {std::uint64_t{0}, std::uint64_t{1000000 / 30}, std::uint64_t{10000000}}) {
        SCOPED_TRACE(least);
        FramePace pace;
        pace.leastFrameMicroseconds = least;
        ASSERT_EQ(nextFrame(pace, 0).steps, 1);
        const std::uint64_t interval = leastDivisorFor(refreshPeriodTicks(0), least);
        // A minute without a frame (a suspended machine, a preview nobody could see): at most
        // a quarter of a second's steps beyond the frame's own interval.
        const PaceDecision late = nextFrame(pace, 60000000 + 5);
        EXPECT_EQ(late.steps, static_cast<int>(interval + lateStepsKept));
        EXPECT_EQ(late.between, 1.0);
        // From there on the pace is the clock's again: nothing of the minute is owed, and the
        // stall did not slow the cadence.
        EXPECT_FALSE(nextFrame(pace, 60000000 + 6).draw);
        EXPECT_EQ(pace.divisor, interval);
        const Simulated after = simulate(pace, 60000, 1000, false, 60000000 + 6, 21000000);
        ASSERT_GE(after.shown.size(), 2u);
        // 21 seconds of steps, less what lies before the first frame and after the last.
        EXPECT_NEAR(after.shown.back().scene - after.shown.front().scene, 1260.0,
                    2.0 * static_cast<double>(interval) + 1.0);
    }
}

TEST(FramePace, AClockThatGoesBackStartsThePaceAgain) {
    FramePace pace;
    ASSERT_EQ(nextFrame(pace, 5000000).steps, 1);
    ASSERT_EQ(nextFrame(pace, 5020000).steps, 1);
    EXPECT_EQ(nextFrame(pace, 1000).steps, 1);
    EXPECT_FALSE(nextFrame(pace, 2000).draw);
    EXPECT_EQ(nextFrame(pace, 1000 + 16667).steps, 1);
}

} // namespace
