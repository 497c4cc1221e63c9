// How the saver window's set-up fails: a box with no owner, caption "Error", then the end of
// the run; and the system's screen-saver-running state that the full-screen saver raises.
#pragma once
#include <windows.h>

// The box stays above everything until the user presses OK. The saver's `window` (null while
// there is none) goes first,
// since it would cover the box and its close rules would take the box's activation for a
// reason to close.
void showSetupError(HWND window, const char* text);

// The box, then, in the full-screen saver, the running state lowered.
void failSetUp(HWND window, const char* text, bool fullScreen);

void setSaverRunning(BOOL running);
