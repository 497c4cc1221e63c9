// The saver window's procedure: what ends the saver, the cursor, drags and the Enter key.
#pragma once
#include <windows.h>

LRESULT CALLBACK saverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
