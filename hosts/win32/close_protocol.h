// The close protocol of the running saver: the watched window, the password delay from the
// system's screen-saver key, and the flags that tell the saver's own close and the password
// prompt from the rest.
#pragma once
#include <windows.h>
#include <cstdint>

struct CloseProtocol {
    // passwordDelay from the system's screen-saver key (15 without it); clears promptActive.
    void readPasswordDelay();

    // Marks the close as the saver's own and posts WM_CLOSE to the window.
    void requestClose();
    // Bracket the password prompt; each re-evaluates the cursor before it returns.
    void beginPrompt();
    void endPrompt();

    HWND window = nullptr;
    std::uint32_t passwordDelay = 15; // seconds
    std::uint32_t startTick = 0;      // GetTickCount() when the window was created, milliseconds
    BOOL promptActive = FALSE;
    BOOL closeRequested = FALSE;
};
