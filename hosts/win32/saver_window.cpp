#include "hosts/win32/win32_host.h"
#include "hosts/win32/saver_window.h"

#include "core/render/view_setup.h"
#include "core/render/frame.h"
#include "hosts/win32/rules/display_power.h"
#include "platform/shared/frame_pace.h"
#include "platform/gl.h"
#include "hosts/win32/rules/monitor_layout.h"
#include "hosts/win32/rules/preview_sight.h"
#include "platform/process_end.h"
#include "hosts/win32/run_mode.h"
#include "core/session.h"
#include "hosts/win32/swap_interval.h"
#include "hosts/win32/system_entry.h"
#include "hosts/win32/window_events.h"

#include <cstdint>
#include <vector>

namespace {

// The set-up's failures: the box stays above everything until the user presses OK. The
// saver's window goes first, since it would cover the box and its close rules would take the
// box's activation for a reason to close; the quit that its end posts is taken back, or it
// would end the box's own loop at once.
void showError(const char* text) {
    if (win32Host.window != nullptr) {
        DestroyWindow(win32Host.window);
        MSG quit{};
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    MessageBoxA(nullptr, text, "Error", MB_OK | MB_SYSTEMMODAL | MB_TOPMOST | MB_SETFOREGROUND);
}

void setSaverRunning(BOOL running) {
    BOOL previous = FALSE;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running, &previous, 0);
}

void lowerSaverRunning() {
    setSaverRunning(FALSE);
}

void swapWindowBuffers(void* dc) {
    SwapBuffers(static_cast<HDC>(dc));
}

// Empty while one monitor shows the whole window: the plain frame then draws it as it always
// has. Otherwise one view per monitor.
std::vector<FrameView> frameViews;
bool frameViewGaps = false;
bool viewsFollowDisplay = false;

BOOL CALLBACK collectMonitor(HMONITOR monitor, HDC, LPRECT, LPARAM data) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // The monitor's own rectangle: EnumDisplaySettings may answer 0 x 0 for a secondary one.
    if (GetMonitorInfoA(monitor, &info)) {
        const RECT& r = info.rcMonitor;
        reinterpret_cast<std::vector<ScreenRect>*>(data)->push_back(
            ScreenRect{r.left, r.top, r.right, r.bottom});
    }
    return TRUE;
}

// The rectangle that spans every monitor; its origin is negative when the primary monitor is
// not the top left one.
ScreenRect virtualScreen() {
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (width <= 0 || height <= 0) {
        return ScreenRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    }
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return ScreenRect{left, top, left + width, top + height};
}

// With the rendering context current: one view per monitor of the window, or none when a
// single monitor covers all of it.
void chooseFrameViews(const ScreenRect& window) {
    std::vector<ScreenRect> monitors;
    EnumDisplayMonitors(nullptr, nullptr, collectMonitor, reinterpret_cast<LPARAM>(&monitors));
    const MonitorLayout layout = monitorLayout(monitors, window);
    frameViews.clear();
    frameViewGaps = layout.gaps;
    if (layout.views.empty() || (layout.views.size() == 1 && !layout.gaps)) {
        return;
    }
    for (const MonitorView& v : layout.views) {
        FrameView view{v.x, v.y, v.width, v.height, {}};
        perspectiveFor(v.aspect, view.perspective);
        frameViews.push_back(view);
    }
}

} // namespace

void followDisplayLayout() {
    if (!viewsFollowDisplay) {
        return;
    }
    const ScreenRect window = virtualScreen();
    const int width = window.right - window.left;
    const int height = window.bottom - window.top;
    SetWindowPos(win32Host.window, nullptr, window.left, window.top, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    setViewSize(win32Host.run, width, height);
    chooseFrameViews(window);
}

PIXELFORMATDESCRIPTOR saverPixelFormatRequest() {
    PIXELFORMATDESCRIPTOR request{};
    request.nSize = sizeof request;
    request.nVersion = 1;
    request.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    request.iPixelType = PFD_TYPE_RGBA;
    request.cColorBits = 32;
    request.cDepthBits = 24; // the frame tests depth; without a request no depth buffer comes
    return request;
}

namespace {

const std::uint64_t previewLeastFrameMicroseconds = 1000000 / 30;
const std::uint64_t unseenLookMicroseconds = 100000;

std::uint64_t nowMicroseconds() {
    static LARGE_INTEGER frequency{};
    if (frequency.QuadPart == 0) {
        QueryPerformanceFrequency(&frequency);
    }
    LARGE_INTEGER now{};
    QueryPerformanceCounter(&now);
    const std::uint64_t ticks = static_cast<std::uint64_t>(now.QuadPart);
    const std::uint64_t perSecond = static_cast<std::uint64_t>(frequency.QuadPart);
    return ticks / perSecond * 1000000 + ticks % perSecond * 1000000 / perSecond;
}

// Waits until a moment on nowMicroseconds' clock or until a message comes, whichever is first.
// A waitable timer, at high resolution where the system has it: a plain timed wait may sleep
// a whole scheduler tick (15.6 ms by default) past the moment.
class FrameWait {
  public:
    FrameWait() {
        // Looked up, so that systems from before it still start the saver.
        using CreateEx = HANDLE(WINAPI*)(LPSECURITY_ATTRIBUTES, LPCWSTR, DWORD, DWORD);
        const auto createEx =
            findEntry<CreateEx>(GetModuleHandleA("kernel32.dll"), "CreateWaitableTimerExW");
        if (createEx != nullptr) {
            timer = createEx(nullptr, nullptr, highResolutionTimer, TIMER_ALL_ACCESS);
        }
        if (timer == nullptr) {
            timer = CreateWaitableTimerW(nullptr, FALSE, nullptr);
        }
    }
    ~FrameWait() {
        if (timer != nullptr) {
            CloseHandle(timer);
        }
    }
    FrameWait(const FrameWait&) = delete;
    FrameWait& operator=(const FrameWait&) = delete;

    void until(std::uint64_t moment) {
        const std::uint64_t now = nowMicroseconds();
        if (moment <= now) {
            return;
        }
        const std::uint64_t wait = moment - now;
        if (timer != nullptr) {
            LARGE_INTEGER due{};
            due.QuadPart = -static_cast<LONGLONG>(wait * 10); // relative, in 100 ns
            if (SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE)) {
                MsgWaitForMultipleObjectsEx(1, &timer, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
                CancelWaitableTimer(timer);
                return;
            }
        }
        MsgWaitForMultipleObjectsEx(0, nullptr, static_cast<DWORD>((wait + 999) / 1000),
                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }

  private:
    // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, which older headers and systems lack.
    static const DWORD highResolutionTimer = 0x00000002;
    HANDLE timer = nullptr;
};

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
PreviewSight lookAtPreview(HWND parent) {
    PreviewWindows windows;
    windows.windowExists = IsWindow(win32Host.window) != FALSE;
    windows.parentExists = IsWindow(parent) != FALSE;
    if (windows.windowExists && windows.parentExists) {
        windows.shown = IsWindowVisible(win32Host.window) != FALSE;
        windows.minimised = IsIconic(GetAncestor(parent, GA_ROOT)) != FALSE;
        RECT client{};
        if (GetClientRect(parent, &client)) {
            windows.parentClientWidth = client.right - client.left;
            windows.parentClientHeight = client.bottom - client.top;
        }
    }
    return previewSight(windows);
}

// A preview needs a window to draw in: the message-only parent would run it unseen for ever,
// and the desktop would put an undying window over everything.
bool drawsIn(HWND parent) {
    return parent != HWND_MESSAGE && parent != GetDesktopWindow() && IsWindow(parent);
}

} // namespace

namespace {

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
// at 0, 0), or filling the preview's parent.
struct WindowPlace {
    ScreenRect screen; // the virtual screen, for the full-screen views
    int left, top, width, height;
};

// Registers the class and opens win32Host.window; false (a box shown where the class failed) when
// there is none.
bool openSaverWindow(HWND parent, bool fullScreen, WindowPlace& place) {
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = saverWindowProc;
    windowClass.hInstance = win32Host.instance;
    windowClass.lpszClassName = "OpenGL";
    if (RegisterClassA(&windowClass) == 0) {
        showError("RegisterClass() failed:  Cannot register window class.");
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
        RECT outer{};
        GetWindowRect(parent, &outer);
        place.width = outer.right - outer.left;
        place.height = outer.bottom - outer.top;
        windowParent = parent;
    }

    win32Host.window =
        CreateWindowExA(0, "OpenGL", "SaverWindow", style, place.left, place.top, place.width,
                        place.height, windowParent, nullptr, win32Host.instance, nullptr);
    return win32Host.window != nullptr;
}

// A failure of the set-up after the running state was raised: the box, then the state lowered.
void failSetUp(const char* text, bool fullScreen) {
    showError(text);
    if (fullScreen) {
        lowerSaverRunning();
    }
}

bool setSaverPixelFormat(HDC dc, bool fullScreen) {
    PIXELFORMATDESCRIPTOR request = saverPixelFormatRequest();
    int format = ChoosePixelFormat(dc, &request);
    if (format == 0) {
        failSetUp("ChoosePixelFormat() failed:  Cannot find a suitable pixel format.", fullScreen);
        return false;
    }
    if (!SetPixelFormat(dc, format, &request)) {
        failSetUp("SetPixelFormat() failed:  Cannot set format specified.", fullScreen);
        return false;
    }
    return true;
}

// The window's rendering context, current while this lives. Its end releases context and DC
// and, in the full-screen saver, lowers the running state, however the loop ended.
class CurrentContext {
  public:
    CurrentContext(HDC dc, bool fullScreen)
        : dc(dc), fullScreen(fullScreen), context(wglCreateContext(dc)) {
        wglMakeCurrent(dc, context);
        requestSwapInterval(dc);
    }
    CurrentContext(const CurrentContext&) = delete;
    CurrentContext& operator=(const CurrentContext&) = delete;
    ~CurrentContext() {
        viewsFollowDisplay = false;
        wglMakeCurrent(nullptr, nullptr);
        ReleaseDC(win32Host.window, dc);
        wglDeleteContext(context);
        if (fullScreen) {
            lowerSaverRunning();
            setBeforeProcessEnd(nullptr);
        }
    }

  private:
    HDC dc;
    bool fullScreen;
    HGLRC context;
};

// Messages first; between them a frame whenever one is wanted and due, until WM_QUIT or, in
// the preview, until its window or its parent is gone.
void runFrameLoop(HDC dc, bool fullScreen, HWND parent) {
    const DisplayPowerNotice powerNotice(win32Host.window);

    FramePace pace;
    // A preview is the size of a stamp: half the frames are plenty.
    pace.leastFrameMicroseconds = fullScreen ? 0 : previewLeastFrameMicroseconds;
    FrameWait wait;
    MSG message{};
    for (;;) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        const PreviewSight sight = fullScreen ? PreviewSight::Seen : lookAtPreview(parent);
        if (sight == PreviewSight::Gone) {
            // Removed with a dead process's windows, without a WM_DESTROY here.
            if (IsWindow(win32Host.window)) {
                DestroyWindow(win32Host.window);
            }
            break;
        }
        int steps = 1;
        if (saverFramesPaced) {
            if (!framesWanted(sight == PreviewSight::Seen, win32Host.displayPower)) {
                // Nothing to draw for. The display's return comes as a message; a preview
                // shown again is found by a look now and then.
                wait.until(nowMicroseconds() + unseenLookMicroseconds);
                continue;
            }
            const PaceDecision decision = nextFrame(pace, nowMicroseconds());
            if (decision.steps == 0) {
                wait.until(decision.askAgainMicroseconds);
                continue;
            }
            steps = decision.steps;
        }
        if (frameViews.empty()) {
            presentSaverFrame(win32Host.run, steps, frameTimeNow(), swapWindowBuffers, dc);
        } else {
            presentSaverViews(win32Host.run, steps, frameTimeNow(), frameViews.data(),
                              static_cast<int>(frameViews.size()), frameViewGaps, swapWindowBuffers,
                              dc);
        }
    }
}

} // namespace

void runSaverWindow(HWND parent, int showCommand) {
    const bool fullScreen = win32Host.mode == RunMode::Saver;
    if (!fullScreen && !drawsIn(parent)) {
        return;
    }
    if (fullScreen && anotherSaverRuns()) {
        return;
    }
    WindowPlace place{};
    if (!openSaverWindow(parent, fullScreen, place)) {
        return;
    }
    if (fullScreen) {
        setSaverRunning(TRUE);
        setBeforeProcessEnd(lowerSaverRunning);
    }
    HDC dc = GetDC(win32Host.window);
    if (!setSaverPixelFormat(dc, fullScreen)) {
        return;
    }

    const CurrentContext context(dc, fullScreen);
    startSaverScene(win32Host.run, place.width, place.height);
    if (fullScreen) {
        chooseFrameViews(place.screen);
        viewsFollowDisplay = true;
    }
    // Started minimised, the full-screen saver would be a small window off the screen that no
    // key reaches: it is shown as the saver, whatever the show command.
    ShowWindow(win32Host.window, fullScreen ? SW_SHOW : showCommand);
    runFrameLoop(dc, fullScreen, parent);
}
