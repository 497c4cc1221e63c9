// Registry failures are silent throughout: a missing key or value leaves the default.
#include "saver_context.h"

SaverContext* saverContext = nullptr;

const char* const systemSaverKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers";
const char* const saverSettingsKey = "Software\\Pellmark\\QUINTAROS\\gyrolith";

namespace {

// A value fits only if it is at most 4 bytes; its type is not checked, as on the systems
// this saver grew up on. A shorter value leaves the rest of the zeroed buffer at zero.
bool queryDword(HKEY key, const char* name, std::uint32_t& out) {
    // Zeroed because a shorter value overwrites just its own bytes: a one-byte value of 5 reads as
    // 5.
    DWORD buffer = 0;
    DWORD size = sizeof buffer;
    if (RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(&buffer), &size) !=
        ERROR_SUCCESS) {
        return false;
    }
    out = buffer;
    return true;
}

} // namespace

SaverContext::SaverContext()
    : window(nullptr), passwordDelay(15), startTick(0), promptActive(FALSE), closeRequested(FALSE),
      mouseControl(1), detail(2) {}

// Both fields are reset first, so the early return leaves the defaults and a repeated call carries
// nothing over.
void SaverContext::readSystemSettings() {
    passwordDelay = 15;
    promptActive = FALSE;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, systemSaverKey, 0, KEY_ALL_ACCESS, &key) !=
        ERROR_SUCCESS) {
        return;
    }
    std::uint32_t value = 0;
    if (queryDword(key, "Password Delay", value)) {
        passwordDelay = value;
    }
    RegCloseKey(key);
}

// The stored numbers are taken without a range check: a Detail of 7 gives a detail of 7, so code
// that uses it must expect values outside 0 to 2.
void SaverContext::readSettings() {
    mouseControl = 1;
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, saverSettingsKey, 0, KEY_ALL_ACCESS, &key) !=
        ERROR_SUCCESS) {
        detail = 2;
        return;
    }
    std::uint32_t value = 0;
    if (queryDword(key, "Rotate", value)) {
        mouseControl = static_cast<std::int32_t>(value);
    }
    // Unlike mouseControl, detail is not reset at the top, so this line and the early return above
    // must each set it.
    detail = queryDword(key, "Detail", value) ? static_cast<std::int32_t>(value) : 2;
    RegCloseKey(key);
}

void SaverContext::writeSettings() {
    HKEY key = nullptr;
    DWORD disposition = 0;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, saverSettingsKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                        KEY_ALL_ACCESS, nullptr, &key, &disposition) != ERROR_SUCCESS) {
        return;
    }
    // The casts keep the bits, so a negative value comes back unchanged: -1 is stored as
    // 0xFFFFFFFF and readSettings turns it into -1 again.
    DWORD rotate = static_cast<DWORD>(mouseControl);
    DWORD level = static_cast<DWORD>(detail);
    RegSetValueExA(key, "Rotate", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&rotate),
                   sizeof rotate);
    RegSetValueExA(key, "Detail", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&level),
                   sizeof level);
    RegCloseKey(key);
}

// Posting returns at once, and the flag is already set when the message loop reaches WM_CLOSE. The
// window must exist by then; saverWindowProc records it on WM_CREATE.
void SaverContext::requestClose() {
    closeRequested = TRUE;
    PostMessageA(window, WM_CLOSE, 0, 0);
}

// The flag changes before the message because SendMessageA runs the window procedure before it
// returns.
void SaverContext::beginPrompt() {
    promptActive = TRUE;
    SendMessageA(window, WM_SETCURSOR, 0, 0);
}

void SaverContext::endPrompt() {
    promptActive = FALSE;
    SendMessageA(window, WM_SETCURSOR, 0, 0);
}
