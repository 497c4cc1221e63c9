// The password hooks. Each call loads its library and frees it before it returns.
#include "hosts/win32/password.h"

#include <cstring>

#include "hosts/win32/system_entry.h"

namespace {

using VerifyScreenSavePwd = BOOL(WINAPI*)(HWND);
using PwdChangePasswordA = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);

} // namespace

HMODULE loadBySystemPath(const char* name) {
    char path[MAX_PATH];
    const UINT length = GetSystemDirectoryA(path, MAX_PATH);
    const size_t nameLength = std::strlen(name);
    if (length == 0 || length + 1 + nameLength >= MAX_PATH) {
        return nullptr;
    }
    path[length] = '\\';
    std::memcpy(path + length + 1, name, nameLength + 1);
    // The library's own imports are then looked for beside it first.
    return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

HMODULE loadSystemLibrary(const char* name) {
    // AddDllDirectory marks the systems that know the search flags; older ones refuse them.
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    if (kernel != nullptr && GetProcAddress(kernel, "AddDllDirectory") != nullptr) {
        HMODULE library = LoadLibraryExA(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library != nullptr || GetLastError() != ERROR_INVALID_PARAMETER) {
            return library;
        }
    }
    return loadBySystemPath(name);
}

#ifdef _WIN64

// The hooks exist only for 32-bit programs of the Windows 9x family; a 64-bit program always
// runs on the NT family, where the check allows every close and the change does nothing.
std::int32_t verifyPassword(HWND) {
    return 1;
}

void changePassword(HWND) {}

#else

std::int32_t verifyPassword(HWND window) {
    OSVERSIONINFOA version{};
    version.dwOSVersionInfoSize = sizeof version;
    static_assert(sizeof version == 148, "the narrow-character version structure");
    if (GetVersionExA(&version) && version.dwPlatformId == VER_PLATFORM_WIN32_NT) {
        return 1;
    }
    HMODULE library = loadSystemLibrary("PASSWORD.CPL");
    if (library == nullptr) {
        return 1;
    }
    auto verify = findEntry<VerifyScreenSavePwd>(library, "VerifyScreenSavePwd");
    if (verify == nullptr) {
        FreeLibrary(library);
        return 1;
    }
    const BOOL result = verify(window);
    FreeLibrary(library);
    return result;
}

void changePassword(HWND parent) {
    HMODULE library = loadSystemLibrary("MPR.DLL");
    if (library == nullptr) {
        return;
    }
    auto change = findEntry<PwdChangePasswordA>(library, "PwdChangePasswordA");
    if (change != nullptr) {
        change("SCRSAVE", parent, 0, nullptr);
    }
    FreeLibrary(library);
}

#endif
