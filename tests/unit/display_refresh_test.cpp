// The displays' refresh as each window system tells it.
#include <gtest/gtest.h>

#include "hosts/common/display_refresh.h"

namespace {

// The refresh is the dot clock over the pixels of a whole frame, blanking included: 148500000 /
// (2200 x 1125) = 60 Hz. Interlace doubles it, double scan halves it. The result is rounded to the
// nearest millihertz: the 320x240 mode comes to 60054.9 and gives 60055. A zero clock or total
// gives 0 instead of a division by zero.
TEST(DisplayRefresh, AModesTimingGivesItsRefresh) {
    struct Case {
        const char* what;
        std::uint64_t dotClock;
        std::uint32_t hTotal, vTotal;
        bool interlaced, doubleScan;
        std::uint64_t millihertz;
    };
    const Case cases[] = {
        {"1920x1080 at 60 Hz (CEA)", 148500000, 2200, 1125, false, false, 60000},
        {"1920x1080 at 59.94 Hz", 148351648, 2200, 1125, false, false, 59940},
        {"2560x1440 at 144 Hz", 586586000, 2720, 1497, false, false, 144059},
        {"1080i: two fields a frame", 74250000, 2200, 1125, true, false, 60000},
        {"320x240 scanned double", 12587500, 400, 262, false, true, 60055},
        {"a mode without a clock says nothing", 0, 2200, 1125, false, false, 0},
        {"nor one without totals", 148500000, 0, 0, false, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(modeRefreshMillihertz(c.dotClock, c.hTotal, c.vTotal, c.interlaced, c.doubleScan),
                  c.millihertz)
            << c.what;
    }
}

// A whole number has lost its fraction, so 59 stands for 60000 / 1.001 = 59940 and 23 for 24000 /
// 1.001 = 23976. 0 and 1, which Windows uses for the hardware's default rate, give 0.
TEST(DisplayRefresh, WholeHertzBelowAMultipleOfThirtyAreTheNtscRates) {
    const std::uint64_t cases[][2] = {{60, 60000},   {59, 59940}, {75, 75000}, {144, 144000},
                                      {119, 119880}, {23, 23976}, {29, 29970}, {165, 165000},
                                      {0, 0},        {1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(wholeHertzRefreshMillihertz(static_cast<std::uint32_t>(c[0])), c[1]) << c[0];
    }
}

} // namespace
