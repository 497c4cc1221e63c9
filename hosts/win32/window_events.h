// The saver window's procedure: what ends the saver, the cursor, drags and the Enter key.
// The decisions themselves are in close_rules; the password check is password's.
#pragma once
#include <windows.h>
#include <cstdint>

#include "hosts/win32/rules/display_power.h"

// Input state, all of it process-wide and starting at zero.
extern POINT dragAnchor;            // screen pixels: the last handled move or button press
extern bool leftDragging;           // the left button went down and has not come up
extern bool rightDragging;          // the same for the right button
extern std::int32_t mouseMoveCount; // moves the move rule saw with mouse control off

// What the display shows, as the system last reported it; On until it reports.
extern DisplayPower displayPower;
// GUID_CONSOLE_DISPLAY_STATE, written out so that no GUID library is linked for it.
extern const GUID consoleDisplayState;

// Where the input state reads the cursor: GetCursorPos, unless a test puts in its own.
extern BOOL(WINAPI* readCursorPosition)(LPPOINT);

LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
