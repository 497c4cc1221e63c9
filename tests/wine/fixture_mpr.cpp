// Stand-in for the Windows 9x MPR.DLL: PwdChangePasswordA records its arguments and changes
// nothing. Every load is logged.
#include "tests/wine/fixture_log.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        fixtureLogLoad(instance);
    }
    return TRUE;
}

extern "C" __declspec(dllexport) DWORD WINAPI
    PwdChangePasswordA(LPCSTR provider, HWND owner, DWORD flags, LPVOID reserved) {
    char line[256];
    std::snprintf(line, sizeof line, "change provider=\"%s\" hwnd=%lu flags=%lu reserved=%lu",
                  provider != nullptr ? provider : "(null)",
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(owner)),
                  static_cast<unsigned long>(flags),
                  static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(reserved)));
    fixtureLog(line);
    return 0;
}
