// Stand-in for the Windows 9x PASSWORD.CPL: VerifyScreenSavePwd shows a prompt window owned
// by the caller's window and answers as the test decides, by posting WM_COMMAND IDOK (the
// password is right) or IDCANCEL (it is not) to the prompt. Every load and call is logged.
#include "tests/wine/fixture_log.h"

namespace {

HINSTANCE self = nullptr;
BOOL answer = FALSE;

LRESULT CALLBACK promptProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
            answer = LOWORD(wParam) == IDOK;
            DestroyWindow(window);
            return 0;
        }
        break;
    case WM_CLOSE:
        answer = FALSE;
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        break;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        self = instance;
        fixtureLogLoad(instance);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) BOOL WINAPI VerifyScreenSavePwd(HWND owner) {
    char line[128];
    std::snprintf(line, sizeof line, "verify hwnd=%lu",
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(owner)));
    fixtureLog(line);

    // No class cursor: whatever cursor shows over the prompt is the caller's.
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = promptProc;
    windowClass.hInstance = self;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "GyrolithStandInPrompt";
    RegisterClassA(&windowClass);
    answer = FALSE;
    HWND prompt = CreateWindowExA(WS_EX_TOPMOST, "GyrolithStandInPrompt", "Stand-in password",
                                  WS_POPUP | WS_CAPTION | WS_VISIBLE, 300, 300, 240, 120, owner,
                                  nullptr, self, nullptr);
    if (prompt == nullptr) {
        fixtureLog("answer value=0 prompt=failed");
        return FALSE;
    }
    SetForegroundWindow(prompt);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    UnregisterClassA("GyrolithStandInPrompt", self);
    std::snprintf(line, sizeof line, "answer value=%d", answer ? 1 : 0);
    fixtureLog(line);
    return answer;
}
