// A dialog in the pixels of the monitor it is on: laid out again for that monitor's DPI when
// it opens elsewhere than the dialog manager made it for, and when a move takes it to a
// monitor of another DPI (WM_DPICHANGED). The DPI calls are looked up, so that systems
// without them run the dialog as the dialog manager made it.
#pragma once
#include <windows.h>

// At WM_INITDIALOG: the system's own scaling on a move is turned off where it has one, so
// that it and this one never both act; the dialog is scaled to its monitor's DPI.
void layOutDialogForMonitor(HWND dialog);

// At WM_DPICHANGED: the controls' font made for `dpi`, and the controls and the dialog placed
// as the dialog manager places the template with that font (pictures keep their pixels). The
// dialog goes to the corner of `suggested` (the system's rectangle for it) where that can be
// read, else it keeps its own.
void followDialogDpi(HWND dialog, UINT dpi, const RECT* suggested);

// At WM_DESTROY: what the scaling made for the dialog is released.
void forgetDialogDpi(HWND dialog);
