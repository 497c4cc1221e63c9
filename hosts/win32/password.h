// The screen-saver password hooks: the check before a close and the password change, both
// done by the system's own libraries where the system has them (the Windows 9x family).
// Without a library or its entry the check allows the close and the change does nothing; the
// 64-bit build has neither hook.
#pragma once
#include <windows.h>
#include <cstdint>

// Non-zero when the saver may close: always on the NT family, else the answer of
// PASSWORD.CPL's VerifyScreenSavePwd, whose prompt `window` owns.
std::int32_t verifyPassword(HWND window);

// MPR.DLL's PwdChangePasswordA for the screen saver, its dialog owned by `parent` (0: none).
void changePassword(HWND parent);

// Loads `name` from the system directory alone, never from the application's or the current
// directory: by the system-directory search where the system has it, else by the full path.
HMODULE loadSystemLibrary(const char* name);

// The full-path form on its own: the system directory's path joined with `name`.
HMODULE loadBySystemPath(const char* name);
