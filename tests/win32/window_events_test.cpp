// The saver window's procedure fed messages directly, with a cursor that the test controls.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>

#include "hosts/win32/win32_host.h"
#include "hosts/win32/run_mode.h"
#include "hosts/win32/close_protocol.h"
#include "hosts/win32/saver_settings.h"
#include "hosts/win32/window_events.h"

namespace {

bool cursorReadable = true;
POINT cursorAt{0, 0};

BOOL WINAPI fakeCursor(LPPOINT out) {
    if (!cursorReadable) {
        return FALSE; // as on a desktop that does not have the input
    }
    *out = cursorAt;
    return TRUE;
}

class WindowEvents : public ::testing::Test {
  protected:
    Win32Host host;

    void SetUp() override {
        window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        attachHost(window, host);
        host.close.window = window;
        host.settings.mouseControl = 0;
        host.mode = RunMode::Saver;
        host.readCursor = fakeCursor;
        cursorReadable = true;
        host.drag.anchorX = 100;
        host.drag.anchorY = 100;
        host.mouseMoveCount = 1; // past the first move, which never closes
    }
    void TearDown() override {
        detachHost(window);
        DestroyWindow(window);
    }
    void send(UINT message) { saverWindowProc(window, message, 0, 0); }

    HWND window = nullptr;
};

TEST_F(WindowEvents, AReadableStepOfTwentyClosesAndDrags) {
    host.drag.leftHeld = true;
    cursorAt = {120, 100};
    send(WM_MOUSEMOVE);
    EXPECT_TRUE(host.close.closeRequested);
    EXPECT_EQ(host.mouseMoveCount, 2);
    EXPECT_EQ(host.drag.anchorX, 120);
    EXPECT_NE(host.run.scene.yawVelocity, 0.0f);
}

TEST_F(WindowEvents, ACursorThatCannotBeReadIsNoMove) {
    cursorReadable = false;
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left drag" : "no button");
        host.drag.leftHeld = left;
        send(WM_MOUSEMOVE);
        EXPECT_FALSE(host.close.closeRequested);
        EXPECT_EQ(host.mouseMoveCount, 1);
        EXPECT_EQ(host.drag.anchorX, 100);
        EXPECT_EQ(host.drag.anchorY, 100);
        EXPECT_EQ(host.run.scene.yawVelocity, 0.0f);
        EXPECT_EQ(host.run.scene.pitchVelocity, 0.0f);
    }
    // A press then leaves the anchor where the last readable position put it.
    send(WM_LBUTTONDOWN);
    send(WM_RBUTTONDOWN);
    EXPECT_EQ(host.drag.anchorX, 100);
    EXPECT_EQ(host.drag.anchorY, 100);
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

// The display-state notification carries a pointer that only the system should send; any
// other sender's is read only where this process can read it, and only as a whole setting.
TEST_F(WindowEvents, OnlyAWholeReadableDisplayStateSettingCounts) {
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    const std::size_t page = system.dwPageSize;
    // A readable page and an unreadable one after it.
    auto* pages = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, 2 * page, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD previous = 0;
    ASSERT_TRUE(VirtualProtect(pages + page, page, PAGE_NOACCESS, &previous));

    const std::size_t header = sizeof(GUID) + sizeof(DWORD);
    auto place = [&](unsigned char* at, DWORD length, DWORD data, bool whole) {
        std::memcpy(at, &consoleDisplayState, sizeof(GUID));
        std::memcpy(at + sizeof(GUID), &length, sizeof length);
        if (whole) {
            std::memcpy(at + header, &data, sizeof data);
        }
        return reinterpret_cast<LPARAM>(at);
    };
    auto send = [&](LPARAM setting) {
        EXPECT_EQ(saverWindowProc(window, WM_POWERBROADCAST, PBT_POWERSETTINGCHANGE, setting),
                  TRUE);
    };

    host.displayPower = DisplayPower::On;
    send(place(pages, 4, 0, true));
    EXPECT_EQ(host.displayPower, DisplayPower::Off) << "a whole setting";
    send(place(pages, 4, 1, true));
    EXPECT_EQ(host.displayPower, DisplayPower::On);

    // Data of another length is no display state.
    send(place(pages, 8, 0, true));
    EXPECT_EQ(host.displayPower, DisplayPower::On) << "data of 8 bytes";
    // The setting's data on the unreadable page, then all of it there, then no pointer at all.
    send(place(pages + page - header, 4, 0, false));
    EXPECT_EQ(host.displayPower, DisplayPower::On) << "data beyond the readable page";
    send(reinterpret_cast<LPARAM>(pages + page));
    send(0);
    send(16);
    EXPECT_EQ(host.displayPower, DisplayPower::On) << "unreadable pointers";
    VirtualFree(pages, 0, MEM_RELEASE);
}

} // namespace
