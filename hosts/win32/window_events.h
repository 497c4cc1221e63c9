// The saver window's procedure: what ends the saver, the cursor, drags and the Enter key.
// The decisions themselves are in close_rules; the password check is password's.
#pragma once
#include <windows.h>
#include <cstddef>
#include <cstdint>

#include "hosts/win32/rules/display_power.h"

// Its input state and the display's power are the host's (win32_host.h).
// GUID_CONSOLE_DISPLAY_STATE, written out so that no GUID library is linked for it.
extern const GUID consoleDisplayState;

// Where the input state reads the cursor: GetCursorPos, unless a test puts in its own.
extern BOOL(WINAPI* readCursorPosition)(LPPOINT);

// How many of the `wanted` bytes from `address` on this process can read: a message's
// pointer may be anyone's.
std::size_t readableBytes(const void* address, std::size_t wanted);

LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
