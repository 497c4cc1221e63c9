// The saver window's procedure fed messages directly, with a cursor that the test controls.
#include <gtest/gtest.h>

#include <windows.h>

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
    void SetUp() override {
        window = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                 GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        win32Host = Win32Host{};
        win32Host.close.window = window;
        win32Host.settings.mouseControl = 0;
        win32Host.mode = RunMode::Saver;
        readCursorPosition = fakeCursor;
        cursorReadable = true;
        win32Host.drag.anchorX = 100;
        win32Host.drag.anchorY = 100;
        win32Host.mouseMoveCount = 1; // past the first move, which never closes
    }
    void TearDown() override {
        readCursorPosition = GetCursorPos;
        win32Host.mode = RunMode::None;
        DestroyWindow(window);
    }
    void send(UINT message) { saverWindowProc(window, message, 0, 0); }

    HWND window = nullptr;
};

TEST_F(WindowEvents, AReadableStepOfTwentyClosesAndDrags) {
    win32Host.drag.leftHeld = true;
    cursorAt = {120, 100};
    send(WM_MOUSEMOVE);
    EXPECT_TRUE(win32Host.close.closeRequested);
    EXPECT_EQ(win32Host.mouseMoveCount, 2);
    EXPECT_EQ(win32Host.drag.anchorX, 120);
    EXPECT_NE(win32Host.run.scene.yawVelocity, 0.0f);
}

TEST_F(WindowEvents, ACursorThatCannotBeReadIsNoMove) {
    cursorReadable = false;
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left drag" : "no button");
        win32Host.drag.leftHeld = left;
        send(WM_MOUSEMOVE);
        EXPECT_FALSE(win32Host.close.closeRequested);
        EXPECT_EQ(win32Host.mouseMoveCount, 1);
        EXPECT_EQ(win32Host.drag.anchorX, 100);
        EXPECT_EQ(win32Host.drag.anchorY, 100);
        EXPECT_EQ(win32Host.run.scene.yawVelocity, 0.0f);
        EXPECT_EQ(win32Host.run.scene.pitchVelocity, 0.0f);
    }
    // A press then leaves the anchor where the last readable position put it.
    send(WM_LBUTTONDOWN);
    send(WM_RBUTTONDOWN);
    EXPECT_EQ(win32Host.drag.anchorX, 100);
    EXPECT_EQ(win32Host.drag.anchorY, 100);
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

} // namespace
