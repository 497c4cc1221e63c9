// The least a Win32 OpenGL program does to present frames: a full-screen window with the saver's
// pixel format and swap interval, and frames that only clear and swap. The yardstick for the
// saver's start-up, frame and memory under the same system; frame_log.h steers its length.
#include <windows.h>

#include "bench/common/frame_log.h"
#include "platform/gl.h"
#include "hosts/win32/swap_interval.h"
#include "hosts/win32/wgl_context.h"

namespace {

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int showCommand) {
    beginFrameLog();
    WNDCLASSA windowClass{};
    windowClass.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "MinimalGL";
    if (RegisterClassA(&windowClass) == 0) {
        return 1;
    }
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const int height = GetSystemMetrics(SM_CYSCREEN);
    HWND window = CreateWindowExA(0, "MinimalGL", "MinimalGL", WS_POPUP | WS_VISIBLE, 0, 0, width,
                                  height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 1;
    }
    HDC dc = GetDC(window);
    const PIXELFORMATDESCRIPTOR request = saverPixelFormatRequest();
    const int format = ChoosePixelFormat(dc, &request);
    if (format == 0 || !SetPixelFormat(dc, format, &request)) {
        return 1;
    }
    HGLRC context = wglCreateContext(dc);
    wglMakeCurrent(dc, context);
    requestSwapInterval(dc);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    ShowWindow(window, showCommand);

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
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFlush();
        SwapBuffers(dc);
        if (logPresentedFrame(1)) {
            // As the measuring saver ends: at once, without Wine's slow window teardown.
            ExitProcess(0);
        }
    }
    wglMakeCurrent(nullptr, nullptr);
    ReleaseDC(window, dc);
    wglDeleteContext(context);
    return 0;
}
