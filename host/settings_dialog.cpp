// The shell's result is not checked: a link that no handler opens shows nothing. A store
// that fails is told to the user, and the dialog stays open so that they can cancel.
#include "settings_dialog.h"

#include <objbase.h>
#include <shellapi.h>

#include "resources/resource.h"
#include "saver_context.h"
#include "saver_window.h"
#include "scene_state.h"

namespace {

const char homepageAddress[] = GYROLITH_HOMEPAGE;
const char contactLink[] = "mailto:" GYROLITH_CONTACT;

void showSettings(HWND dialog) {
    CheckDlgButton(dialog, IDC_MOUSE_CONTROL,
                   saverContext->mouseControl != 0 ? BST_CHECKED : BST_UNCHECKED);
    // A stored level outside 0 to 2 is shown as no choice at all.
    switch (saverContext->detail) {
    case 0:
        CheckDlgButton(dialog, IDC_DETAIL_LOW, BST_CHECKED);
        break;
    case 1:
        CheckDlgButton(dialog, IDC_DETAIL_MIDDLE, BST_CHECKED);
        break;
    case 2:
        CheckDlgButton(dialog, IDC_DETAIL_HIGH, BST_CHECKED);
        break;
    default:
        break;
    }
}

// False when the registry refused them; the scene's detail then stays as it was.
bool storeSettings(HWND dialog) {
    saverContext->mouseControl = IsDlgButtonChecked(dialog, IDC_MOUSE_CONTROL) == BST_CHECKED;
    if (IsDlgButtonChecked(dialog, IDC_DETAIL_LOW) == BST_CHECKED) {
        saverContext->detail = 0;
    } else if (IsDlgButtonChecked(dialog, IDC_DETAIL_MIDDLE) == BST_CHECKED) {
        saverContext->detail = 1;
    } else {
        saverContext->detail = 2; // no choice stores High
    }
    if (!saverContext->writeSettings()) {
        return false;
    }
    scene.detailLevel = saverContext->detail;
    return true;
}

} // namespace

const char settingsNotStoredText[] =
    "The settings could not be stored. Press Cancel to leave them as they were.";

const char* linkAddress(int controlId) {
    switch (controlId) {
    case IDC_HOMEPAGE:
        return homepageAddress;
    case IDC_EMAIL:
        return contactLink;
    default:
        return nullptr;
    }
}

INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        showSettings(dialog);
        return TRUE; // the dialog manager focuses the first tab stop, OK
    }
    if (message != WM_COMMAND) {
        return FALSE;
    }
    const int id = LOWORD(wParam);
    switch (id) {
    case IDC_HOMEPAGE:
    case IDC_EMAIL:
        ShellExecuteA(dialog, nullptr, linkAddress(id), nullptr, nullptr, SW_SHOWNORMAL);
        break;
    case IDOK:
        if (!storeSettings(dialog)) {
            MessageBoxA(dialog, settingsNotStoredText, "Error", MB_OK | MB_ICONERROR);
            break;
        }
        EndDialog(dialog, IDOK);
        break;
    case IDCANCEL:
        EndDialog(dialog, IDCANCEL);
        break;
    default:
        break;
    }
    return FALSE;
}

void runSettingsDialog(HWND owner) {
    // The shell asks for COM on the thread that calls ShellExecute, in a single-threaded
    // apartment, since a handler may be a COM object.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
    // The dialog manager refuses a handle that names no window; such a dialog has no owner.
    DialogBoxParamA(appInstance, MAKEINTRESOURCEA(IDD_SETTINGS), IsWindow(owner) ? owner : nullptr,
                    settingsDialogProc, 0);
    if (SUCCEEDED(com)) {
        CoUninitialize();
    }
}
