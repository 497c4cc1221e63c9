// The saver window's procedure: what ends the saver, the cursor, drags and the Enter key.
// The decisions themselves are in close_rules; the password check is password's.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

#include "hosts/win32/rules/display_power.h"

// GUID_CONSOLE_DISPLAY_STATE, written out so that no GUID library is linked for it.
extern const GUID consoleDisplayState;

// How many of the `wanted` bytes from `address` on this process can read: a message's
// pointer may be anyone's.
std::size_t readableBytes(const void* address, std::size_t wanted);

// Its input state and the display's power are the host's (win32_host.h), which the window's
// creation parameter names: WM_NCCREATE attaches it to the window, WM_NCDESTROY takes it off.
// A window that has none gets the default procedure.
LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
