// Interim window procedure: records the window, ends the loop, and a key ends the saver.
#include "window_events.h"

#include "atmosphere.h"
#include "run_mode.h"
#include "saver_context.h"

LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE:
        saverContext->window = window;
        saverContext->startTick = GetTickCount();
        break;
    case WM_DESTROY:
        PostQuitMessage(0);
        break;
    case WM_KEYDOWN:
        if (wParam == 13) {
            toggleDayNight();
        } else if (runMode == RunMode::Saver) {
            DestroyWindow(window);
            return 0;
        }
        break;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}
