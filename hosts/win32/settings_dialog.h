// The settings dialog (resource 104): mouse control on or off and the detail level, stored in
// the saver's registry key on OK; two buttons open the home page and a new e-mail message.
// The template itself lives in resources/settings_dialog.rc.
#pragma once
#include <windows.h>

#include "hosts/win32/win32_host.h"

// What OK tells the user when the registry refuses the settings.
extern const char settingsNotStoredText[];

// Dialog procedure of resource 104, whose creation parameter (lParam of WM_INITDIALOG) is the
// host. Reads mouseControl and detail of the host's settings when the dialog opens; OK stores
// both through SaverSettings::write and hands the detail to the run's settings; where the store
// fails it says so in a message box and the dialog stays open. It is laid out for its
// monitor's DPI when it opens and after a move to a monitor of another (dialog_dpi).
INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Runs dialog 104 of host.instance modally with `owner` as its owner, COM initialised for the
// shell's sake, and returns when OK or Cancel has ended it. Null, or a handle that names no window,
// gives a dialog without owner. The dialog's result is of no use to the caller.
void showSettingsDialog(Win32Host& host, HWND owner);

// The address that the link button `controlId` opens through the shell: the configured home
// page for "visit homepage", a mailto: link to the configured contact for "send e-mail", and
// null for every other control.
const char* linkAddress(int controlId);
