// Reading is silent: a missing key or value leaves the default. A store that fails is
// reported to the caller, which tells the user.
#include "hosts/win32/saver_settings.h"

const char* const systemSaverKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers";
const char* const saverSettingsKey = "Software\\Pellmark\\QUINTAROS\\gyrolith";

bool queryRegistryDword(HKEY key, const char* name, std::uint32_t& out, bool binaryToo) {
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

void SaverSettings::read() {
    mouseControl = 1;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, saverSettingsKey, 0, KEY_QUERY_VALUE, &key) !=
        ERROR_SUCCESS) {
        detail = 2;
        return;
    }
    std::uint32_t value = 0;
    if (queryRegistryDword(key, "Rotate", value, false)) {
        mouseControl = static_cast<std::int32_t>(value);
    }
    detail = queryRegistryDword(key, "Detail", value, false) ? static_cast<std::int32_t>(value) : 2;
    RegCloseKey(key);
}

bool SaverSettings::write() const {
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
