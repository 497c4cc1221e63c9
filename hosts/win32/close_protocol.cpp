#include "hosts/win32/close_protocol.h"

#include "hosts/win32/saver_settings.h"

void CloseProtocol::readPasswordDelay() {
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
    if (queryRegistryDword(key, "Password Delay", value, true)) {
        passwordDelay = value;
    }
    RegCloseKey(key);
}

void CloseProtocol::requestClose() {
    closeRequested = TRUE;
    PostMessageA(window, WM_CLOSE, 0, 0);
}

void CloseProtocol::beginPrompt() {
    promptActive = TRUE;
    SendMessageA(window, WM_SETCURSOR, 0, 0);
}

void CloseProtocol::endPrompt() {
    promptActive = FALSE;
    SendMessageA(window, WM_SETCURSOR, 0, 0);
}
