// Reading is silent: a missing key or value leaves the default. A store that fails is
// reported to the caller, which tells the user.
#include "hosts/win32/saver_context.h"

SaverContext* saverContext = nullptr;

const char* const systemSaverKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers";
const char* const saverSettingsKey = "Software\\Pellmark\\QUINTAROS\\gyrolith";

namespace {

// Only a value of one of `types` and of exactly 4 bytes counts: a string's characters or
// a shorter value read as a number would turn into a setting nobody chose.
bool queryDword(HKEY key, const char* name, std::uint32_t& out, bool binaryToo) {
    DWORD buffer = 0;
    DWORD size = sizeof buffer;
    DWORD type = REG_NONE;
    if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&buffer), &size) !=
            ERROR_SUCCESS ||
        size != sizeof buffer) {
        return false;
    }
    if (type != REG_DWORD && !(binaryToo && type == REG_BINARY)) {
        return false;
    }
    out = buffer;
    return true;
}

} // namespace

SaverContext::SaverContext()
    : window(nullptr), passwordDelay(15), startTick(0), promptActive(FALSE), closeRequested(FALSE),
      mouseControl(1), detail(2) {}

void SaverContext::readSystemSettings() {
    passwordDelay = 15;
    promptActive = FALSE;
    HKEY key = nullptr;
    // Read rights only: a key the user may only read still counts.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, systemSaverKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    std::uint32_t value = 0;
    // The system's tools have kept this number as 4 bytes of either type.
    if (queryDword(key, "Password Delay", value, true)) {
        passwordDelay = value;
    }
    RegCloseKey(key);
}

void SaverContext::readSettings() {
    mouseControl = 1;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, saverSettingsKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        detail = 2;
        return;
    }
    std::uint32_t value = 0;
    if (queryDword(key, "Rotate", value, false)) {
        mouseControl = static_cast<std::int32_t>(value);
    }
    detail = queryDword(key, "Detail", value, false) ? static_cast<std::int32_t>(value) : 2;
    RegCloseKey(key);
}

bool SaverContext::writeSettings() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, saverSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS) {
        return false;
    }
    DWORD rotate = static_cast<DWORD>(mouseControl);
    DWORD level = static_cast<DWORD>(detail);
    const bool stored =
        RegSetValueExA(key, "Rotate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&rotate),
                       sizeof rotate) == ERROR_SUCCESS &&
        RegSetValueExA(key, "Detail", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level),
                       sizeof level) == ERROR_SUCCESS;
    RegCloseKey(key);
    return stored;
}

void SaverContext::requestClose() {
    closeRequested = TRUE;
    PostMessageA(window, WM_CLOSE, 0, 0);
}

void SaverContext::beginPrompt() {
    promptActive = TRUE;
    SendMessageA(window, WM_SETCURSOR, 0, 0);
}

void SaverContext::endPrompt() {
    promptActive = FALSE;
    SendMessageA(window, WM_SETCURSOR, 0, 0);
}
