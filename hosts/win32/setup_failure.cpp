#include "hosts/win32/setup_failure.h"

#include "hosts/win32/win32_host.h"

void showSetupError(const char* text) {
    if (win32Host.window != nullptr) {
        DestroyWindow(win32Host.window);
        // The quit that the window's end posts is taken back, or it would end the box's own
        // loop at once.
        MSG quit{};
        PeekMessageA(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
    }
    MessageBoxA(nullptr, text, "Error", MB_OK | MB_SYSTEMMODAL | MB_TOPMOST | MB_SETFOREGROUND);
}

void failSetUp(const char* text, bool fullScreen) {
    showSetupError(text);
    if (fullScreen) {
        setSaverRunning(FALSE);
    }
}

void setSaverRunning(BOOL running) {
    BOOL previous = FALSE;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running, &previous, 0);
}
