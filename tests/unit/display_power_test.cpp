// What the saver draws for the display's power state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "hosts/win32/rules/display_power.h"

namespace {

// The two kinds of report number the states differently: 1 is On in a console state but Dimmed in
// a monitor power value, and 2 is Dimmed in the one but Off in the other. Neither reader can stand
// in for the other. A value outside the known ones reads as On, so an unexpected report never
// stops the drawing.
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

// A POWERBROADCAST_SETTING as the system lays it out: GUID, DataLength, data.
std::vector<unsigned char> setting(bool displayState, std::uint32_t length,
                                   std::vector<unsigned char> data) {
    // The 16 bytes of the GUID in memory order, with DataLength at offset 16 and the data from
    // offset 20.
    std::vector<unsigned char> bytes = {0x56, 0x95, 0xe6, 0x6f, 0x4a, 0x70, 0xa0, 0x47,
                                        0x8f, 0x24, 0xc2, 0x8d, 0x93, 0x6f, 0xda, 0x47};
    if (!displayState) {
        // One flipped bit in the last byte, so a comparison that stops short of all 16 bytes would
        // take this for the display state.
        bytes[15] ^= 1; // another setting's GUID
    }
    for (int i = 0; i < 4; ++i) {
        // Low byte first, as Windows stores a DWORD: a length of 4 becomes 4, 0, 0, 0.
        bytes.push_back(static_cast<unsigned char>(length >> (8 * i)));
    }
    // The data goes in as given, whatever `length` claims, so a case can declare 1 byte and still
    // carry four.
    bytes.insert(bytes.end(), data.begin(), data.end());
    return bytes;
}

TEST(DisplayPower, OnlyAWholeDisplayStateSettingIsRead) {
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        // A whole setting is 16 + 4 + 4 = 24 bytes. 99 is therefore cut to the real size, and 23
        // leaves the last data byte out of reach.
        std::size_t readable; // of bytes; all of them when larger
        bool read;
        std::uint32_t data;
    };
    const Case cases[] = {
        {"off", setting(true, 4, {0, 0, 0, 0}), 99, true, 0},
        {"dimmed", setting(true, 4, {2, 0, 0, 0}), 99, true, 2},
        {"all four bytes read", setting(true, 4, {1, 2, 3, 4}), 99, true, 0x04030201u},
        {"another setting", setting(false, 4, {0, 0, 0, 0}), 99, false, 0},
        {"data of 8 bytes", setting(true, 8, {0, 0, 0, 0, 0, 0, 0, 0}), 99, false, 0},
        {"data of 1 byte", setting(true, 1, {0, 0, 0, 0}), 99, false, 0},
        {"data beyond what can be read", setting(true, 4, {0, 0, 0, 0}), 23, false, 0},
        {"nothing readable", setting(true, 4, {0, 0, 0, 0}), 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A value that no case expects, so a refused setting shows that it left the output
        // untouched.
        std::uint32_t data = 77;
        EXPECT_EQ(
            consoleStateFromSetting(c.bytes.data(), std::min(c.readable, c.bytes.size()), data),
            c.read);
        EXPECT_EQ(data, c.read ? c.data : 77u);
    }
    // A null pointer is refused even when the size given with it would hold a whole setting.
    std::uint32_t data = 77;
    EXPECT_FALSE(consoleStateFromSetting(nullptr, 24, data));
    EXPECT_EQ(data, 77u);
}

// Only Off, or false as the first argument, stops the frames; a dimmed display still shows them.
TEST(DisplayPower, FramesOnlyWhereSomeoneCanSeeThem) {
    EXPECT_TRUE(canFramesBeSeen(true, DisplayPower::On));
    EXPECT_TRUE(canFramesBeSeen(true, DisplayPower::Dimmed));
    EXPECT_FALSE(canFramesBeSeen(true, DisplayPower::Off));
    EXPECT_FALSE(canFramesBeSeen(false, DisplayPower::On));
    EXPECT_FALSE(canFramesBeSeen(false, DisplayPower::Off));
}

} // namespace
