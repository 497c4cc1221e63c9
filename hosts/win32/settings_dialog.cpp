// The shell's result is not checked: a link that no handler opens shows nothing. A store
// that fails is told to the user, and the dialog stays open so that they can cancel.
#include "hosts/win32/win32_host.h"
#include "hosts/win32/settings_dialog.h"

#include <objbase.h>
#include <shellapi.h>

#include <string>

#include "resources/resource.h"
#include "hosts/win32/dialog_dpi.h"
#include "hosts/win32/saver_settings.h"

namespace {

const char homepageAddress[] = GYROLITH_HOMEPAGE;
const char contactLink[] = "mailto:" GYROLITH_CONTACT;

// The shell and COM are loaded from the system folder when the dialog first needs them, never
// with the program: a saver run calls neither, and loading them lengthens its start.
FARPROC systemEntry(const char* library, const char* name) {
    char folder[MAX_PATH];
    const UINT length = GetSystemDirectoryA(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        return nullptr;
    }
    const std::string path = std::string(folder) + "\\" + library;
    HMODULE module = LoadLibraryA(path.c_str());
    return module != nullptr ? GetProcAddress(module, name) : nullptr;
}

template <typename Function> Function entryOf(const char* library, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void*>(systemEntry(library, name)));
}

// Without the shell nothing is shown, as when no handler opens the address.
void openLink(HWND dialog, const char* address) {
    using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    static const auto shellExecute = entryOf<ShellExecuteFunction>("shell32.dll", "ShellExecuteA");
    if (shellExecute != nullptr) {
        shellExecute(dialog, nullptr, address, nullptr, nullptr, SW_SHOWNORMAL);
    }
}

void showSettings(HWND dialog, const Win32Host& host) {
    CheckDlgButton(dialog, IDC_MOUSE_CONTROL,
                   host.settings.mouseControl != 0 ? BST_CHECKED : BST_UNCHECKED);
    // A stored level outside 0 to 2 is shown as no choice at all.
    switch (host.settings.detail) {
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
bool storeSettings(HWND dialog, Win32Host& host) {
    host.settings.mouseControl = IsDlgButtonChecked(dialog, IDC_MOUSE_CONTROL) == BST_CHECKED;
    if (IsDlgButtonChecked(dialog, IDC_DETAIL_LOW) == BST_CHECKED) {
        host.settings.detail = 0;
    } else if (IsDlgButtonChecked(dialog, IDC_DETAIL_MIDDLE) == BST_CHECKED) {
        host.settings.detail = 1;
    } else {
        host.settings.detail = 2; // no choice stores High
    }
    if (!host.settings.write()) {
        return false;
    }
    host.runSettings.detailLevel = host.settings.detail;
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

INT_PTR CALLBACK settingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        attachHost(dialog, *reinterpret_cast<Win32Host*>(lParam));
        showSettings(dialog, *hostOf(dialog));
        layOutDialogForMonitor(dialog);
        return TRUE; // the dialog manager focuses the first tab stop, OK
    }
    if (message == WM_DPICHANGED) {
        followDialogDpi(dialog, HIWORD(wParam), reinterpret_cast<const RECT*>(lParam));
        return TRUE;
    }
    if (message == WM_DESTROY) {
        forgetDialogDpi(dialog);
        return FALSE;
    }
    if (message == WM_NCDESTROY) {
        detachHost(dialog);
        return FALSE;
    }
    Win32Host* const host = hostOf(dialog);
    if (message != WM_COMMAND || host == nullptr) {
        return FALSE;
    }
    const int id = LOWORD(wParam);
    switch (id) {
    case IDC_HOMEPAGE:
    case IDC_EMAIL:
        openLink(dialog, linkAddress(id));
        break;
    case IDOK:
        if (!storeSettings(dialog, *host)) {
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

void showSettingsDialog(Win32Host& host, HWND owner) {
    // The shell asks for COM on the thread that calls ShellExecute, in a single-threaded
    // apartment, since a handler may be a COM object.
    using InitializeFunction = HRESULT(WINAPI*)(LPVOID, DWORD);
    using UninitializeFunction = void(WINAPI*)();
    const auto initialize = entryOf<InitializeFunction>("ole32.dll", "CoInitializeEx");
    const auto uninitialize = entryOf<UninitializeFunction>("ole32.dll", "CoUninitialize");
    const HRESULT com = initialize != nullptr && uninitialize != nullptr
                            ? initialize(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE)
                            : E_FAIL;
    // The dialog manager refuses a handle that names no window; such a dialog has no owner.
    DialogBoxParamA(host.instance, MAKEINTRESOURCEA(IDD_SETTINGS),
                    IsWindow(owner) ? owner : nullptr, settingsDialogProc,
                    reinterpret_cast<LPARAM>(&host));
    if (SUCCEEDED(com)) {
        uninitialize();
    }
}
