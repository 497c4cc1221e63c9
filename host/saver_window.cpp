/*
 * Opens an OpenGL window, full screen or as a child of a given parent, and runs its message and
 * frame loop until WM_QUIT. Set-up has a fixed order, since each stage needs the one before:
 * window, device context, pixel format, rendering context, scene. A full-screen run also raises
 * the system's screen-saver flag and lowers it when the loop ends or no pixel format can be set.
 */
#include "saver_window.h"

#include "process_end.h"
#include "run_mode.h"
#include "saver_session.h"
#include "window_events.h"

HINSTANCE appInstance = nullptr;
HWND saverWindow = nullptr;

namespace {

void showError(const char* text) {
    MessageBoxA(nullptr, text, "Error", MB_OK);
}

void setSaverRunning(BOOL running) {
    BOOL previous = FALSE;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running, &previous, 0);
}

// Takes no argument so that it can be handed to setBeforeProcessEnd as it stands.
void lowerSaverRunning() {
    setSaverRunning(FALSE);
}

void swapWindowBuffers(void* dc) {
    SwapBuffers(static_cast<HDC>(dc));
}

// One swap per display refresh where the driver offers it, so the loop does not burn a core.
void requestSwapInterval() {
    using SwapInterval = BOOL(WINAPI*)(int);
    // wglGetProcAddress finds extensions for the current context alone, so this must run after
    // wglMakeCurrent.
    auto proc = reinterpret_cast<SwapInterval>(
        reinterpret_cast<void (*)()>(wglGetProcAddress("wglSwapIntervalEXT")));
    if (proc != nullptr) {
        proc(1);
    }
}

} // namespace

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

void runSaverWindow(HWND parent, int showCommand) {
    WNDCLASSA windowClass{};
    // CS_OWNDC gives the window one device context for its whole life, so the loop can keep
    // drawing through the one fetched below.
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = saverWindowProc;
    windowClass.hInstance = appInstance;
    windowClass.lpszClassName = "OpenGL";
    if (RegisterClassA(&windowClass) == 0) {
        showError("RegisterClass() failed:  Cannot register window class.");
        return;
    }

    const bool fullScreen = runMode == RunMode::Saver;
    DWORD style = WS_POPUP | WS_VISIBLE;
    int width = GetSystemMetrics(SM_CXSCREEN);
    int height = GetSystemMetrics(SM_CYSCREEN);
    HWND windowParent = nullptr;
    if (!fullScreen) {
        style = WS_CHILD | WS_VISIBLE;
        RECT outer{};
        // The rectangle is in screen coordinates, so the size is a difference: edges at 100 and
        // 252 give a width of 152. The child itself is placed at 0, 0 of its parent.
        GetWindowRect(parent, &outer);
        width = outer.right - outer.left;
        height = outer.bottom - outer.top;
        windowParent = parent;
    }

    // WM_CREATE reaches saverWindowProc before this call returns, and the procedure writes through
    // saverContext, which must therefore already be set.
    saverWindow = CreateWindowExA(0, "OpenGL", "SaverWindow", style, 0, 0, width, height,
                                  windowParent, nullptr, appInstance, nullptr);
    if (saverWindow == nullptr) {
        return;
    }

    // The flag is system-wide, so a child window leaves it alone.
    if (fullScreen) {
        setSaverRunning(TRUE);
        setBeforeProcessEnd(lowerSaverRunning);
    }

    HDC dc = GetDC(saverWindow);
    PIXELFORMATDESCRIPTOR request = saverPixelFormatRequest();
    int format = ChoosePixelFormat(dc, &request);
    if (format == 0) {
        showError("ChoosePixelFormat() failed:  Cannot find a suitable pixel format.");
        if (fullScreen) {
            lowerSaverRunning();
        }
        return;
    }
    if (!SetPixelFormat(dc, format, &request)) {
        showError("SetPixelFormat() failed:  Cannot set format specified.");
        if (fullScreen) {
            lowerSaverRunning();
        }
        return;
    }
    HGLRC context = wglCreateContext(dc);
    wglMakeCurrent(dc, context);
    requestSwapInterval();

    startSaverScene(width, height);
    ShowWindow(saverWindow, showCommand);

    MSG message{};
    for (;;) {
        // The null window also lets through messages that belong to no window, WM_QUIT among them.
        // Each message restarts the turn, so the queue is empty before a frame is drawn.
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        presentSaverFrame(swapWindowBuffers, dc);
    }

    // The context is released from the thread before it is deleted.
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(saverWindow, dc);
    wglDeleteContext(context);
    if (fullScreen) {
        lowerSaverRunning();
        setBeforeProcessEnd(nullptr);
    }
}
