#include "hosts/win32/setup_failure.h"

void showSetupError(HWND window, const char* text) {
    if (window != nullptr) {
        DestroyWindow(window);
        // The quit that the window's end posts is taken back, or it would end the box's own
        // loop at once.
        MSG quit{};
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    MessageBoxA(nullptr, text, "Error", MB_OK | MB_SYSTEMMODAL | MB_TOPMOST | MB_SETFOREGROUND);
}

void failSetUp(HWND window, const char* text, bool fullScreen) {
    showSetupError(window, text);
    if (fullScreen) {
        setSaverRunning(FALSE);
    }
}

void setSaverRunning(BOOL running) {
    BOOL previous = FALSE;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running, &previous, 0);
}
