// The saver window's procedure fed messages directly, with a cursor that the test controls.
#include <gtest/gtest.h>

#include <windows.h>

#include "hosts/win32/run_mode.h"
#include "hosts/win32/close_protocol.h"
#include "hosts/win32/saver_settings.h"
#include "hosts/win32/saver_window.h"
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
        closeProtocol = CloseProtocol{};
        saverSettings = SaverSettings{};
        closeProtocol.window = window;
        saverSettings.mouseControl = 0;
        runMode = RunMode::Saver;
        readCursorPosition = fakeCursor;
        cursorReadable = true;
        saverRun = SaverRun{};
        dragAnchor = {100, 100};
        mouseMoveCount = 1; // past the first move, which never closes
        leftDragging = false;
        rightDragging = false;
    }
    void TearDown() override {
        readCursorPosition = GetCursorPos;
        runMode = RunMode::None;
        DestroyWindow(window);
    }
    void send(UINT message) { saverWindowProc(window, message, 0, 0); }

    HWND window = nullptr;
};

TEST_F(WindowEvents, AReadableStepOfTwentyClosesAndDrags) {
    leftDragging = true;
    cursorAt = {120, 100};
    send(WM_MOUSEMOVE);
    EXPECT_TRUE(closeProtocol.closeRequested);
    EXPECT_EQ(mouseMoveCount, 2);
    EXPECT_EQ(dragAnchor.x, 120);
    EXPECT_NE(saverRun.scene.yawVelocity, 0.0f);
}

TEST_F(WindowEvents, ACursorThatCannotBeReadIsNoMove) {
    cursorReadable = false;
    for (bool left : {false, true}) {
        SCOPED_TRACE(left ? "left drag" : "no button");
        leftDragging = left;
        send(WM_MOUSEMOVE);
        EXPECT_FALSE(closeProtocol.closeRequested);
        EXPECT_EQ(mouseMoveCount, 1);
        EXPECT_EQ(dragAnchor.x, 100);
        EXPECT_EQ(dragAnchor.y, 100);
        EXPECT_EQ(saverRun.scene.yawVelocity, 0.0f);
        EXPECT_EQ(saverRun.scene.pitchVelocity, 0.0f);
    }
    // A press then leaves the anchor where the last readable position put it.
    send(WM_LBUTTONDOWN);
    send(WM_RBUTTONDOWN);
    EXPECT_EQ(dragAnchor.x, 100);
    EXPECT_EQ(dragAnchor.y, 100);
    MSG message{};
    EXPECT_FALSE(PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
}

} // namespace
