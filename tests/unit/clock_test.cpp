// The clock that sets the hands and the beads' spin.
#include <gtest/gtest.h>

#include <cstdint>

#include "platform/fake/fake_clock.h"
#include "hosts/common/frame_loop.h"
#include "core/instrument/instrument_motion.h"
#include "core/render/saver_run.h"
#include "core/session.h"
#include "core/scene/scene_state.h"

namespace {

// The run the tests step and draw; each test starts it afresh.
SaverRun run;

class Clock : public ::testing::Test {
  protected:
    void SetUp() override {
        run = SaverRun{};
        setFakeMilliseconds(0);
        setFakeLocalTime(true, LocalTime{0, 0, 0});
    }
    void TearDown() override {
        setFakeMilliseconds(0);
        setFakeLocalTime(true, LocalTime{0, 0, 0});
    }
};

TEST_F(Clock, HandsTakeTheLocalTimeWithTheHourModulo12) {
    struct Case {
        LocalTime time;
        float hour, minute, second;
    } cases[] = {
        {{0, 17, 5}, 0, 17, 5}, {{12, 17, 5}, 0, 17, 5},   {{23, 59, 59}, 11, 59, 59},
        {{11, 0, 0}, 11, 0, 0}, {{13, 30, 45}, 1, 30, 45}, {{6, 1, 2}, 6, 1, 2},
    };
    for (const Case& c : cases) {
        setFakeLocalTime(true, c.time);
        sampleClock(run.scene, frameTimeNow());
        EXPECT_EQ(run.scene.clockHour, c.hour) << c.time.hour;
        EXPECT_EQ(run.scene.clockMinute, c.minute) << c.time.hour;
        EXPECT_EQ(run.scene.clockSecond, c.second) << c.time.hour;
    }
}

TEST_F(Clock, SpinAngleGrowsWithTheCounterAndFallsToZeroEvery100Minutes) {
    struct Case {
        std::uint64_t ms;
        float spin;
    } cases[] = {
        {0u, 0.0f},
        {1000u, 3.141593f},         // 3.141593 a second
        {5999999u, 18849.5546875f}, // the last millisecond before the wrap
        {6000000u, 0.0f},           // the beads are back where they started
        {11999999u, 18849.5546875f},
        {4294967295u, 15605.21875f}, // 4294967295 mod 6000000 = 4967295
        // The counter goes on past 32 bits (49.7 days) and past a year.
        {4294967296u, 15605.22f},     // 4967296
        {1000000000000u, 12566.372f}, // 31.7 years: 4000000
    };
    for (const Case& c : cases) {
        setFakeMilliseconds(c.ms);
        sampleClock(run.scene, frameTimeNow());
        EXPECT_FLOAT_EQ(run.scene.spinAngle, c.spin) << c.ms;
    }
    // Where a 32-bit counter would wrap, 49.7 days in, the beads go on as in any other second.
    const std::uint64_t wrap = std::uint64_t{1} << 32;
    setFakeMilliseconds(wrap - 500);
    sampleClock(run.scene, frameTimeNow());
    const float before = run.scene.spinAngle;
    setFakeMilliseconds(wrap + 500);
    sampleClock(run.scene, frameTimeNow());
    EXPECT_NEAR(run.scene.spinAngle - before, 3.141593f, 0.004f);
}

TEST_F(Clock, WithoutALocalTimeTheHandsKeepTheirValuesAndTheSpinGoesOn) {
    setFakeLocalTime(true, LocalTime{15, 42, 7});
    sampleClock(run.scene, frameTimeNow());
    setFakeLocalTime(false, LocalTime{9, 9, 9});
    setFakeMilliseconds(2000);
    sampleClock(run.scene, frameTimeNow());
    EXPECT_EQ(run.scene.clockHour, 3.0f);
    EXPECT_EQ(run.scene.clockMinute, 42.0f);
    EXPECT_EQ(run.scene.clockSecond, 7.0f);
    EXPECT_FLOAT_EQ(run.scene.spinAngle, 2 * 3.141593f);
}

} // namespace
