// The saver's settings and run-time controls: the watched window, the password delay, the
// close protocol's flags and the two settings kept in the per-user registry.
#pragma once
#include <windows.h>
#include <cstdint>

class SaverContext {
  public:
    SaverContext();

    // passwordDelay from the system's screen-saver key (15 without it); clears promptActive.
    void readSystemSettings();
    // mouseControl and detail from the saver's own key (1 and 2 without them); only a
    // 4-byte REG_DWORD counts.
    void readSettings();
    // Stores both settings as REG_DWORD, creating the key path where it is missing.
    // False when the key cannot be created or a value cannot be written.
    bool writeSettings();

    // Marks the close as the saver's own and posts WM_CLOSE to the window.
    void requestClose();
    // Bracket the password prompt; each re-evaluates the cursor before it returns.
    void beginPrompt();
    void endPrompt();

    HWND window;
    std::uint32_t passwordDelay; // seconds
    std::uint32_t startTick;     // GetTickCount() when the window was created, milliseconds
    BOOL promptActive;
    BOOL closeRequested;
    std::int32_t mouseControl; // 1: drags steer the camera and moves do not close
    std::int32_t detail;       // 0 Low, 1 Middle, 2 High, as stored
};

extern SaverContext* saverContext;

extern const char* const systemSaverKey;
extern const char* const saverSettingsKey;
