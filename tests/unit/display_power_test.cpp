// What the saver draws for the display's power state.
#include <gtest/gtest.h>

#include "hosts/win32/rules/display_power.h"

namespace {

TEST(DisplayPower, TheReportsOfBothKindsReadAsTheirStates) {
    const std::pair<std::uint32_t, DisplayPower> console[] = {{0, DisplayPower::Off},
                                                              {1, DisplayPower::On},
                                                              {2, DisplayPower::Dimmed},
                                                              {3, DisplayPower::On},
                                                              {0xFFFFFFFFu, DisplayPower::On}};
    for (const auto& c : console) {
        EXPECT_EQ(displayPowerFromConsoleState(c.first), c.second) << c.first;
    }
    const std::pair<std::intptr_t, DisplayPower> monitor[] = {{2, DisplayPower::Off},
                                                              {1, DisplayPower::Dimmed},
                                                              {-1, DisplayPower::On},
                                                              {0, DisplayPower::On},
                                                              {3, DisplayPower::On}};
    for (const auto& c : monitor) {
        EXPECT_EQ(displayPowerFromMonitorPower(c.first), c.second) << c.first;
    }
}

TEST(DisplayPower, FramesOnlyWhereSomeoneCanSeeThem) {
    EXPECT_TRUE(framesWanted(true, DisplayPower::On));
    EXPECT_TRUE(framesWanted(true, DisplayPower::Dimmed));
    EXPECT_FALSE(framesWanted(true, DisplayPower::Off));
    EXPECT_FALSE(framesWanted(false, DisplayPower::On));
    EXPECT_FALSE(framesWanted(false, DisplayPower::Off));
}

} // namespace
