#include "hosts/win32/saver_window.h"

#include <cstdint>

#include "core/session.h"
#include "hosts/common/frame_loop.h"
#include "hosts/win32/frame_wait.h"
#include "hosts/win32/monitor_views.h"
#include "hosts/win32/rules/display_power.h"
#include "hosts/win32/rules/preview_sight.h"
#include "hosts/win32/run_mode.h"
#include "hosts/win32/setup_failure.h"
#include "hosts/win32/system_entry.h"
#include "hosts/win32/wgl_context.h"
#include "hosts/win32/win32_host.h"
#include "hosts/win32/window_events.h"

namespace {

const std::uint64_t previewLeastFrameMicroseconds = 1000000 / 30;

// While it lives, the display's power reaches `window` as WM_POWERBROADCAST where the system
// has the notification (looked up, so that older systems still start the saver).
class DisplayPowerNotice {
  public:
    explicit DisplayPowerNotice(HWND window) {
        using Register = HPOWERNOTIFY(WINAPI*)(HANDLE, LPCGUID, DWORD);
        if (const auto registerPower = findEntry<Register>(GetModuleHandleA("user32.dll"),
                                                           "RegisterPowerSettingNotification")) {
            notice = registerPower(window, &consoleDisplayState, DEVICE_NOTIFY_WINDOW_HANDLE);
        }
    }
    ~DisplayPowerNotice() {
        using Unregister = BOOL(WINAPI*)(HPOWERNOTIFY);
        const auto unregisterPower = findEntry<Unregister>(GetModuleHandleA("user32.dll"),
                                                           "UnregisterPowerSettingNotification");
        if (notice != nullptr && unregisterPower != nullptr) {
            unregisterPower(notice);
        }
    }
    DisplayPowerNotice(const DisplayPowerNotice&) = delete;
    DisplayPowerNotice& operator=(const DisplayPowerNotice&) = delete;

  private:
    HPOWERNOTIFY notice = nullptr;
};

// Whether any of the preview can be seen, or whether its window or parent is gone.
PreviewSight lookAtPreview(HWND window, HWND parent) {
    PreviewWindows windows;
    windows.windowExists = IsWindow(window) != FALSE;
    windows.parentExists = IsWindow(parent) != FALSE;
    if (windows.windowExists && windows.parentExists) {
        windows.shown = IsWindowVisible(window) != FALSE;
        windows.minimised = IsIconic(GetAncestor(parent, GA_ROOT)) != FALSE;
        RECT client{};
        if (GetClientRect(parent, &client)) {
            windows.parentClientWidth = client.right - client.left;
            windows.parentClientHeight = client.bottom - client.top;
        }
    }
    return previewSight(windows);
}

// The loop's host: the window is its one screen; the thread's messages until WM_QUIT or, in the
// preview, until its window or its parent is gone; the waitable timer; SwapBuffers.
class Win32Loop final : public LoopHost {
  public:
    Win32Loop(Win32Host& host, HDC dc, HWND parent, bool fullScreen)
        : host(host), dc(dc), parent(parent), fullScreen(fullScreen) {}

    bool takeEvents() override {
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                return false;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        sight = fullScreen ? PreviewSight::Seen : lookAtPreview(host.window, parent);
        if (sight != PreviewSight::Gone && !fullScreen) {
            followPreviewParent(host, parent);
        }
        if (sight == PreviewSight::Gone) {
            // Removed with a dead process's windows, without a WM_DESTROY here.
            if (IsWindow(host.window)) {
                DestroyWindow(host.window);
            }
            return false;
        }
        return true;
    }
    void waitFor(std::uint64_t microseconds) override { wait.waitFor(microseconds); }
    int screenCount() override { return 1; }
    LoopScreen& screen(int) override { return host.screen; }
    bool canBeSeen(int) override {
        // The display's return comes as a message; a preview shown again is found by a look
        // now and then.
        return canFramesBeSeen(sight == PreviewSight::Seen, host.displayPower);
    }
    void makeCurrent(int) override {} // the one context stays current
    bool present(int, std::uint64_t) override {
        SwapBuffers(dc);
        return true;
    }

  private:
    Win32Host& host;
    HDC dc;
    HWND parent;
    bool fullScreen;
    PreviewSight sight = PreviewSight::Seen; // as the last look at the preview found it
    FrameWait wait;
};

// A preview needs a window to draw in: the message-only parent would run it unseen for ever,
// and the desktop would put an undying window over everything.
bool drawsIn(HWND parent) {
    return parent != HWND_MESSAGE && parent != GetDesktopWindow() && IsWindow(parent);
}

// Another full-screen saver already runs: a second would take the activation, end the first
// and have the first lower the running state under it. Ours is held until the process ends.
bool anotherSaverRuns() {
    HANDLE single = CreateMutexA(nullptr, FALSE, "gyrolith full-screen saver");
    if (single != nullptr && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(single);
        return true;
    }
    return false;
}

// Where the window goes: over every monitor (with one, the virtual screen is the screen itself
// at 0, 0), or filling the preview's parent's client area, never more.
struct WindowPlace {
    ScreenRect screen; // the virtual screen, for the full-screen views
    int left, top, width, height;
};

// Registers the class and opens host.window, whose procedure finds `host` through it; false (a
// box shown where the class failed) when there is none.
bool openSaverWindow(Win32Host& host, HWND parent, bool fullScreen, WindowPlace& place) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = saverWindowProc;
    windowClass.hInstance = host.instance;
    windowClass.lpszClassName = "OpenGL";
    if (RegisterClassA(&windowClass) == 0) {
        showSetupError(nullptr, "RegisterClass() failed:  Cannot register window class.");
        return false;
    }

    DWORD style = WS_POPUP | WS_VISIBLE;
    place.screen = virtualScreen();
    place.left = place.screen.left;
    place.top = place.screen.top;
    place.width = place.screen.right - place.screen.left;
    place.height = place.screen.bottom - place.screen.top;
    HWND windowParent = nullptr;
    if (!fullScreen) {
        place.left = 0;
        place.top = 0;
        style = WS_CHILD | WS_VISIBLE;
        RECT client{};
        GetClientRect(parent, &client);
        place.width = client.right - client.left;
        place.height = client.bottom - client.top;
        windowParent = parent;
    }

    host.window =
        CreateWindowExA(0, "OpenGL", "SaverWindow", style, place.left, place.top, place.width,
                        place.height, windowParent, nullptr, host.instance, &host);
    return host.window != nullptr;
}

// With the context current: the scene, its views, the window shown, then the frames until the
// window is gone. Returns the exit status.
int drawUntilClosed(Win32Host& host, HDC dc, HWND parent, bool fullScreen, const WindowPlace& place,
                    int showCommand) {
    if (!startSaverRun(host.run, host.runSettings, place.width, place.height)) {
        return 1; // a picture that cannot be drawn with; the running state goes with the context
    }
    host.screen.run = &host.run;
    host.screen.views = &host.views;
    host.screen.width = place.width;
    host.screen.height = place.height;
    if (fullScreen) {
        chooseFrameViews(place.screen, host.views);
        host.viewsFollowDisplay = true;
    }
    // Started minimised, the full-screen saver would be a small window off the screen that no
    // key reaches: it is shown as the saver, whatever the show command.
    ShowWindow(host.window, fullScreen ? SW_SHOW : showCommand);

    const DisplayPowerNotice powerNotice(host.window);
    LoopOptions options = host.loop;
    if (!fullScreen && options.leastFrameMicroseconds < previewLeastFrameMicroseconds) {
        // A preview is the size of a stamp: half the frames are plenty.
        options.leastFrameMicroseconds = previewLeastFrameMicroseconds;
    }
    Win32Loop loop(host, dc, parent, fullScreen);
    loopFrames(loop, options);
    host.viewsFollowDisplay = false;
    host.screen.run = nullptr;
    return 0;
}

} // namespace

int showSaverWindow(Win32Host& host, HWND parent, int showCommand) {
    const bool fullScreen = host.mode == RunMode::Saver;
    if (!fullScreen && !drawsIn(parent)) {
        return 0;
    }
    if (fullScreen && anotherSaverRuns()) {
        return 0;
    }
    WindowPlace place{};
    if (!openSaverWindow(host, parent, fullScreen, place)) {
        return 0;
    }
    if (fullScreen) {
        setSaverRunning(TRUE);
    }
    HDC dc = GetDC(host.window);
    if (!setSaverPixelFormat(host.window, dc, fullScreen)) {
        return 0;
    }
    const CurrentContext context(host.window, dc, fullScreen);
    if (!context.current()) {
        return 0;
    }
    return drawUntilClosed(host, dc, parent, fullScreen, place, showCommand);
}
