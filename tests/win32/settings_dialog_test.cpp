// The settings dialog, created from the compiled template of this executable, against the real
// registry of the test prefix. Modal runs end themselves through posted messages.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/win32/win32_host.h"
#include "hosts/win32/close_protocol.h"
#include "hosts/win32/saver_settings.h"
#include "hosts/win32/saver_window.h"
#include "core/scene/scene_state.h"
#include "hosts/win32/settings_dialog.h"

namespace {

// The host the dialogs of these tests belong to.
Win32Host win32Host;

// Relative to HKEY_CURRENT_USER. The fixture deletes this whole key before and after each test, so
// nothing that must last may be kept under it.
const char* const settingsKey = "Software\\Pellmark\\QUINTAROS\\gyrolith";
const char* const caption = "QUINTAROS screen saver collection";

// These ids must agree with the compiled template; the rows 1000 and 1005 to 1007 of
// `controlTable` check the same numbers against the real controls.
constexpr int mouseBox = 1000;
constexpr int lowButton = 1005;
constexpr int middleButton = 1006;
constexpr int highButton = 1007;

// The dialog template is linked into the test executable itself, so the handle of the running
// program is the one to load it from.
HINSTANCE module() {
    return GetModuleHandleA(nullptr);
}

// Creates the key when it is absent, so a case that stores a single value also makes the key
// exist. It returns void because the ASSERT macros leave the function with a plain return.
void storeDword(const char* name, DWORD value) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, settingsKey, 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                             sizeof value),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

struct Stored {
    bool present;
    DWORD type;
    DWORD value;
};

// Accepts a value of any registry type and reports that type, so that a test can check for
// REG_DWORD itself. A missing value, or one larger than four bytes, makes the call fail and gives
// `present` false.
Stored stored(const char* name) {
    Stored result{false, 0, 0};
    DWORD size = sizeof result.value;
    result.present = RegGetValueA(HKEY_CURRENT_USER, settingsKey, name, RRF_RT_ANY, &result.type,
                                  &result.value, &size) == ERROR_SUCCESS;
    return result;
}

// Tells an untouched registry from one where something was written: merely creating the key, even
// without values, makes this true.
bool settingsKeyExists() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, settingsKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
        return false;
    }
    RegCloseKey(key);
    return true;
}

// Optional stored values: a negative field means "not stored".
struct StoredSettings {
    // Wider than a DWORD so that all 32-bit values stay apart from "not stored": 0xFFFFFFFF
    // arrives here as 4294967295, which is not negative and is therefore stored, while -1 is
    // skipped.
    long long rotate;
    long long detail;
};

// Every test begins and ends without the settings key and without a modeless dialog. The host is
// one object shared by all tests, so `startWith` has to rebuild the parts of it that a test reads.
class SettingsDialog : public ::testing::Test {
  protected:
    void SetUp() override {
        win32Host.instance = module();
        fresh();
    }
    void TearDown() override { fresh(); }

    // No dialog, no context, no stored settings; a scene detail that only OK may change.
    void fresh() {
        // Loops call `startWith` once a case, so the dialog of the case before may still be open
        // here.
        if (dialog != nullptr) {
            DestroyWindow(dialog);
            dialog = nullptr;
        }
        // The results are ignored, because a key that does not exist is just the state wanted.
        RegDeleteTreeA(HKEY_CURRENT_USER, settingsKey);
        RegDeleteKeyA(HKEY_CURRENT_USER, settingsKey);
        // No level that OK stores (0, 1 or 2) equals -5, so finding it unchanged later proves that
        // a run left the scene detail alone.
        win32Host.runSettings.detailLevel = -5;
    }

    // Stores what `settings` names, then reads the context as the entry does.
    void startWith(StoredSettings settings) {
        // Clears first, so that a value stored by the case before cannot pass for one that this
        // case leaves out.
        fresh();
        if (settings.rotate >= 0) {
            storeDword("Rotate", static_cast<DWORD>(settings.rotate));
        }
        if (settings.detail >= 0) {
            storeDword("Detail", static_cast<DWORD>(settings.detail));
        }
        // Both objects start from their defaults again before they read, so nothing read in an
        // earlier case is carried over. The values must be in the registry by now, as this is
        // where they are picked up.
        win32Host.close = CloseProtocol{};
        win32Host.settings = SaverSettings{};
        win32Host.close.readPasswordDelay();
        win32Host.settings.read();
    }

    // A modeless instance, for looking at the controls; it stays hidden, as its template has
    // no WS_VISIBLE.
    void openModeless() {
        // The host travels to the dialog procedure as the creation parameter, the same way as in
        // `runScripted`.
        dialog = CreateDialogParamA(module(), MAKEINTRESOURCEA(104), nullptr, settingsDialogProc,
                                    reinterpret_cast<LPARAM>(&win32Host));
        ASSERT_NE(dialog, nullptr);
    }

    // Holds modeless dialogs alone; those of the modal runs are tracked in `runningDialog` and
    // destroyed by their own loop.
    HWND dialog = nullptr;
};

// ---- The template, as the dialog manager builds it ----

struct ControlRow {
    const char* className;
    // Compared with the low word of the control's id, so it matches whether the system reports
    // such an id as 65535 or as -1.
    WORD id; // 0xFFFF for controls without an id
    const char* text;
    int x, y, w, h;                // dialog units
    LONG styles;                   // beyond WS_CHILD | WS_VISIBLE
    int bitmapWidth, bitmapHeight; // pixels, for the two pictures; 0 otherwise
};

const char usageText[] =
    "usage:\n Left Drag : Rotate\n Right Drag : Zoom\n Enter key : Toggle day/night";

// The order of the rows is part of the test: row i is compared with the i-th child window, and the
// same order decides how the Tab key moves through the dialog.
const ControlRow controlTable[] = {
    {"Button", 1, "OK", 245, 75, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0},
    {"Button", 2, "Cancel", 245, 90, 50, 14, WS_TABSTOP | BS_PUSHBUTTON, 0, 0},
    {"Button", 1000, "Enable Mouse Controll", 150, 50, 56, 20,
     WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE, 0, 0},
    {"Static", 0xFFFF, "", 5, 15, 91, 80, SS_BITMAP | SS_REALSIZEIMAGE, 160, 120},
    {"Static", 0xFFFF, GYROLITH_CREDIT_AUTHOR, 102, 19, 110, 8, WS_GROUP | SS_LEFT, 0, 0},
    {"Static", 0xFFFF, GYROLITH_CREDIT_CONTACT, 100, 28, 107, 8, WS_GROUP | SS_LEFT, 0, 0},
    {"Static", 0xFFFF, GYROLITH_CREDIT_WEB, 100, 37, 105, 12, WS_GROUP | SS_LEFT, 0, 0},
    {"Static", 0xFFFF, "QUINTAROS  No.1  - gyrolith -", 101, 5, 96, 8,
     WS_GROUP | SS_LEFT | SS_CENTERIMAGE, 0, 0},
    {"Button", 1005, "Low", 107, 63, 36, 12, BS_AUTORADIOBUTTON, 0, 0},
    {"Button", 1006, "Middle", 107, 75, 36, 12, BS_AUTORADIOBUTTON, 0, 0},
    {"Button", 1007, "High", 107, 87, 36, 12, BS_AUTORADIOBUTTON, 0, 0},
    {"Button", 0xFFFF, "Detail", 103, 53, 42, 49, BS_GROUPBOX, 0, 0},
    {"Static", 0xFFFF, usageText, 148, 69, 95, 38, WS_GROUP | SS_LEFT, 0, 0},
    {"Static", 0xFFFF, "", 5, 5, 91, 10, SS_BITMAP, 160, 15},
    {"Button", 1010, "visit homepage", 245, 35, 50, 15, WS_TABSTOP | BS_PUSHBUTTON, 0, 0},
    {"Button", 1011, "send e-mail", 245, 20, 50, 15, WS_TABSTOP | BS_PUSHBUTTON, 0, 0},
};

std::string windowText(HWND window) {
    char buffer[256] = {};
    GetWindowTextA(window, buffer, sizeof buffer);
    return buffer;
}

// Position and size converted one by one, as the dialog manager places a control.
RECT dialogUnits(HWND dialog, int x, int y, int w, int h) {
    // The rectangle is used as four separate numbers here: right and bottom carry the width and
    // height, not edges. Rounding therefore happens before the sum. With a horizontal base unit of
    // 6, x 5 becomes 8 and width 91 becomes 137, so the right edge is 145; converting the edge 96
    // directly would give 144.
    RECT mapped{x, y, w, h};
    MapDialogRect(dialog, &mapped);
    return {mapped.left, mapped.top, mapped.left + mapped.right, mapped.top + mapped.bottom};
}

// The control's rectangle in the dialog's client coordinates.
RECT placement(HWND dialog, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    // The count of 2 has the rectangle converted as its two corner points, from screen to client
    // coordinates.
    MapWindowPoints(HWND_DESKTOP, dialog, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

TEST_F(SettingsDialog, FrameIsTheTemplates) {
    startWith({-1, -1});
    openModeless();
    EXPECT_EQ(windowText(dialog), caption);
    const LONG style = GetWindowLongA(dialog, GWL_STYLE);
    // These bits must all be present, but others may be set too; the check after it names the ones
    // that must be absent, which would make the dialog resizable or a child window.
    const LONG wanted = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    EXPECT_EQ(style & wanted, wanted);
    EXPECT_EQ(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_CHILD), 0);
    EXPECT_EQ(GetWindowLongA(dialog, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME, WS_EX_DLGMODALFRAME);

    RECT client{};
    GetClientRect(dialog, &client);
    // The size in the template is that of the client area, without caption and frame. A client
    // rectangle starts at 0, 0, so its right and bottom are already the width and height.
    const RECT expected = dialogUnits(dialog, 0, 0, 303, 109);
    EXPECT_EQ(client.right, expected.right);
    EXPECT_EQ(client.bottom, expected.bottom);
}

TEST_F(SettingsDialog, ControlsFollowTheTableInOrder) {
    startWith({-1, -1});
    openModeless();
    std::vector<HWND> controls;
    // The dialog manager creates the controls in template order and the first one stays on top, so
    // walking down from the first child visits them in the order of the template.
    for (HWND c = GetWindow(dialog, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
        controls.push_back(c);
    }
    // Has to stop the test on a mismatch, since the loop below indexes the table by the number of
    // windows found.
    ASSERT_EQ(controls.size(), std::size(controlTable));

    for (size_t i = 0; i < controls.size(); ++i) {
        const ControlRow& row = controlTable[i];
        const HWND control = controls[i];
        SCOPED_TRACE("control " + std::to_string(i + 1));
        char className[64] = {};
        GetClassNameA(control, className, sizeof className);
        EXPECT_STRCASEEQ(className, row.className);
        EXPECT_EQ(LOWORD(GetDlgCtrlID(control)), row.id);
        LONG styles = WS_CHILD | WS_VISIBLE | row.styles;
        // Equality picks out the three radio rows, as no other row has exactly this style. With
        // nothing stored "High" is the checked one, so that row is expected to have the extra bit.
        if (row.styles == BS_AUTORADIOBUTTON &&
            SendMessageA(control, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            styles |= WS_TABSTOP; // the button control makes the checked one a tab stop
        }
        // Compares the whole style, so an unexpected extra bit, such as a disabled control, fails
        // as well as a missing one.
        EXPECT_EQ(GetWindowLongA(control, GWL_STYLE), styles);

        const RECT at = placement(dialog, control);
        const RECT wanted = dialogUnits(dialog, row.x, row.y, row.w, row.h);
        EXPECT_EQ(at.left, wanted.left);
        EXPECT_EQ(at.top, wanted.top);
        // The table's width and height hold for ordinary controls. The two pictures resize
        // themselves to their bitmaps, so for them just the top-left corner is compared with the
        // template.
        if (row.bitmapWidth == 0) {
            EXPECT_EQ(windowText(control), row.text);
            EXPECT_EQ(at.right, wanted.right);
            EXPECT_EQ(at.bottom, wanted.bottom);
        } else {
            // A picture shows its bitmap at the bitmap's own size.
            const HBITMAP bitmap =
                reinterpret_cast<HBITMAP>(SendMessageA(control, STM_GETIMAGE, IMAGE_BITMAP, 0));
            ASSERT_NE(bitmap, nullptr);
            BITMAP info{};
            ASSERT_NE(GetObjectA(bitmap, sizeof info, &info), 0);
            EXPECT_EQ(info.bmWidth, row.bitmapWidth);
            EXPECT_EQ(info.bmHeight, row.bitmapHeight);
            EXPECT_EQ(at.right - at.left, row.bitmapWidth);
            EXPECT_EQ(at.bottom - at.top, row.bitmapHeight);
        }
    }
}

// ---- What the dialog shows when it opens ----

struct OpeningCase {
    const char* name;
    StoredSettings stored;
    UINT mouseState;
    int chosenLevel; // the radio button that is checked, 0 for none
};

// With nothing stored the box is checked and High is chosen. A stored level outside 0 to 2 leaves
// all three radio buttons clear: 7 does so, and so does 0xFFFFFFFF, which reads as -1 in 32 signed
// bits.
const OpeningCase openingCases[] = {
    {"nothing stored", {-1, -1}, BST_CHECKED, highButton},
    {"off and Low", {0, 0}, BST_UNCHECKED, lowButton},
    {"on and Middle", {1, 1}, BST_CHECKED, middleButton},
    {"High", {0, 2}, BST_UNCHECKED, highButton},
    {"Detail 7", {-1, 7}, BST_CHECKED, 0},
    {"Detail -1", {1, 0xFFFFFFFF}, BST_CHECKED, 0},
};

TEST_F(SettingsDialog, OpensWithTheStoredSettings) {
    for (const OpeningCase& c : openingCases) {
        SCOPED_TRACE(c.name);
        startWith(c.stored);
        openModeless();
        EXPECT_EQ(IsDlgButtonChecked(dialog, mouseBox), c.mouseState);
        for (int level : {lowButton, middleButton, highButton}) {
            // Comparing both ways on all three buttons also catches a second one that is checked
            // by mistake.
            EXPECT_EQ(IsDlgButtonChecked(dialog, level) == BST_CHECKED, level == c.chosenLevel)
                << "radio button " << level;
        }
        // The check makes sense just for this case: in the others `storeDword` has created the key
        // itself.
        if (c.stored.rotate < 0 && c.stored.detail < 0) {
            EXPECT_FALSE(settingsKeyExists()) << "opening the dialog stored something";
        }
    }
}

// ---- Modal runs, steered by messages posted once the dialog is up ----

struct PostedMessage {
    // BM_CLICK has to go to the button itself, while keys and the close command go to the dialog.
    bool toControl; // to control `target` of the dialog, else to the dialog itself
    int target;
    UINT message;
    WPARAM wParam;
};

// The script and the handle below are globals because the one parameter a dialog procedure
// receives at creation is already taken by the host.
std::vector<PostedMessage> script;
HWND runningDialog = nullptr;

// Wraps the real procedure. That one handles WM_INITDIALOG first, so the controls already show the
// stored settings when the script is queued. The steps are posted, not sent: they wait until the
// modal loop runs and then arrive in the order of the script.
INT_PTR CALLBACK scriptedProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    const INT_PTR result = settingsDialogProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) {
        runningDialog = dialog;
        for (const PostedMessage& m : script) {
            const HWND to = m.toControl ? GetDlgItem(dialog, m.target) : dialog;
            PostMessageA(to, m.message, m.wParam, 0);
        }
    }
    return result;
}

// Ends a run that its script failed to end, so that a fault fails instead of hanging.
void CALLBACK abandonRun(HWND, UINT, UINT_PTR, DWORD) {
    // 99 is neither IDOK nor IDCANCEL, so the test's check of the result fails after an abandoned
    // run.
    if (runningDialog != nullptr) {
        EndDialog(runningDialog, 99);
    }
}

// Runs one modal dialog to its end and returns the value it was ended with. The steps must include
// one that closes the dialog, otherwise the guard timer ends it.
INT_PTR runScripted(std::vector<PostedMessage> steps) {
    script = std::move(steps);
    // Cleared before the timer is set, so that a callback cannot reach for the dialog of an
    // earlier run.
    runningDialog = nullptr;
    // Only a fault ever reaches it: generous, so that a slow machine never does.
    const UINT_PTR guard = SetTimer(nullptr, 0, 60000, abandonRun);
    const INT_PTR result = DialogBoxParamA(module(), MAKEINTRESOURCEA(104), nullptr, scriptedProc,
                                           reinterpret_cast<LPARAM>(&win32Host));
    // The timer belongs to the thread and not to the dialog, so it would outlive this run and
    // could end a later one.
    KillTimer(nullptr, guard);
    runningDialog = nullptr;
    return result;
}

// The button acts as if pressed by the mouse: a check box toggles, so the outcome depends on its
// state when the dialog opened.
PostedMessage click(int control) {
    return {true, control, BM_CLICK, 0};
}
// Posted to the queue so that the modal loop sees it and does its own keyboard handling, which
// turns Enter into IDOK and Escape into IDCANCEL. Sent straight to the dialog procedure, it would
// bypass that step.
PostedMessage key(UINT virtualKey) {
    return {false, 0, WM_KEYDOWN, virtualKey};
}
// The default handling turns this into WM_CLOSE, which a dialog in turn receives as IDCANCEL.
PostedMessage closeBox() {
    return {false, 0, WM_SYSCOMMAND, SC_CLOSE};
}

struct OkCase {
    const char* name;
    StoredSettings stored;
    std::vector<int> clicks;
    DWORD rotate;
    DWORD detail;
};

// The clicks toggle from what is stored. With nothing stored the box opens checked, so one click
// gives Rotate 0; with 0 stored the same click gives 1. Detail 7 opens with no radio button
// checked, and OK then stores 2. Rotate 5 counts as checked and is written back as 1.
const OkCase okCases[] = {
    {"unchanged defaults", {-1, -1}, {}, 1, 2},
    {"unchanged stored values", {0, 1}, {}, 0, 1},
    {"Detail 7 and no choice", {1, 7}, {}, 1, 2},
    {"mouse off and Low", {-1, -1}, {mouseBox, lowButton}, 0, 0},
    {"mouse on and Middle", {0, 0}, {mouseBox, middleButton}, 1, 1},
    {"Low then High", {1, 1}, {lowButton, highButton}, 1, 2},
    {"High replaces stored Low", {1, 0}, {highButton}, 1, 2},
    {"Rotate 5 stores 1", {5, 2}, {}, 1, 2},
};

TEST_F(SettingsDialog, OkStoresBothSettingsAndTheSceneDetail) {
    for (const OkCase& c : okCases) {
        for (bool byEnter : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (byEnter ? ", Enter key" : ", OK button"));
            startWith(c.stored);
            std::vector<PostedMessage> steps;
            for (int control : c.clicks) {
                steps.push_back(click(control));
            }
            // Enter must take the same path as the button, through the default push button of the
            // template.
            steps.push_back(byEnter ? key(VK_RETURN) : click(IDOK));

            EXPECT_EQ(runScripted(steps), IDOK);
            const Stored rotate = stored("Rotate");
            const Stored detail = stored("Detail");
            ASSERT_TRUE(rotate.present);
            ASSERT_TRUE(detail.present);
            EXPECT_EQ(rotate.type, static_cast<DWORD>(REG_DWORD));
            EXPECT_EQ(detail.type, static_cast<DWORD>(REG_DWORD));
            EXPECT_EQ(rotate.value, c.rotate);
            EXPECT_EQ(detail.value, c.detail);
            // The settings in memory must follow the registry at once, and the scene's own detail
            // must have moved on from the -5 that `fresh` put there.
            EXPECT_EQ(win32Host.settings.mouseControl, static_cast<std::int32_t>(c.rotate));
            EXPECT_EQ(win32Host.settings.detail, static_cast<std::int32_t>(c.detail));
            EXPECT_EQ(win32Host.runSettings.detailLevel, static_cast<std::int32_t>(c.detail));
        }
    }
}

struct CancelCase {
    const char* name;
    PostedMessage ending;
};

TEST_F(SettingsDialog, CancelEscapeAndCloseBoxStoreNothing) {
    const CancelCase cases[] = {
        {"Cancel button", click(IDCANCEL)},
        {"Escape key", key(VK_ESCAPE)},
        {"close box", closeBox()},
    };
    for (const CancelCase& c : cases) {
        for (bool withStoredKey : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withStoredKey ? ", stored 1 and 1" : ", no key"));
            startWith(withStoredKey ? StoredSettings{1, 1} : StoredSettings{-1, -1});
            // Remembered instead of written out, so that the check also holds for the defaults
            // used when no key is stored.
            const std::int32_t mouseBefore = win32Host.settings.mouseControl;
            const std::int32_t detailBefore = win32Host.settings.detail;

            // The user changes both settings and then backs out.
            EXPECT_EQ(runScripted({click(mouseBox), click(lowButton), c.ending}), IDCANCEL);
            // Had the two clicks been stored, both values would be 0: the box goes from on to off,
            // and Low replaces Middle. Finding 1 and 1 shows that nothing was written.
            if (withStoredKey) {
                EXPECT_EQ(stored("Rotate").value, 1u);
                EXPECT_EQ(stored("Detail").value, 1u);
            } else {
                EXPECT_FALSE(settingsKeyExists());
            }
            EXPECT_EQ(win32Host.settings.mouseControl, mouseBefore);
            EXPECT_EQ(win32Host.settings.detail, detailBefore);
            EXPECT_EQ(win32Host.runSettings.detailLevel, -5);
        }
    }
}

// A store that fails: the settings key cannot be created under a volatile parent.
HWND errorBoxOwner = nullptr;
// Filled by `findErrorBox` while the box is open, and compared by the test after the run, when the
// box no longer exists.
std::string errorBoxText;
bool dialogOpenAfterBox = false;

// Message boxes and dialogs share the window class #32770, so the title is what tells the box from
// the settings dialog. Owner and text are read before the box is answered, as they vanish with it.
// Returning FALSE ends the search.
BOOL CALLBACK findErrorBox(HWND window, LPARAM) {
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "#32770" && windowText(window) == "Error") {
        errorBoxOwner = GetWindow(window, GW_OWNER);
        // A message box gives its text control the id 0xFFFF.
        errorBoxText = windowText(GetDlgItem(window, 0xFFFF));
        PostMessageA(window, WM_COMMAND, IDOK, 0);
        return FALSE;
    }
    return TRUE;
}

// Clears the caller's flag while a window titled "Error" is still open; the flag must be true
// before the search starts.
BOOL CALLBACK noteErrorBox(HWND window, LPARAM gone) {
    if (windowText(window) == "Error") {
        *reinterpret_cast<bool*>(gone) = false;
    }
    return TRUE;
}

// First answers the box; once it is gone, notes whether the dialog is still there and
// cancels it.
void CALLBACK answerErrorBox(HWND, UINT, UINT_PTR timer, DWORD) {
    // `errorBoxOwner` doubles as the state: null means that the box has not been found yet. The
    // timer keeps firing while the box is open because the box runs a message loop of its own on
    // this thread.
    if (errorBoxOwner == nullptr) {
        EnumThreadWindows(GetCurrentThreadId(), findErrorBox, 0);
        return;
    }
    bool boxGone = true;
    EnumThreadWindows(GetCurrentThreadId(), noteErrorBox, reinterpret_cast<LPARAM>(&boxGone));
    // The answer was posted, so the box may still be there on the next ticks; those do nothing.
    // Once it is gone the timer is stopped first, so that the cancel is posted a single time.
    if (boxGone) {
        KillTimer(nullptr, timer);
        dialogOpenAfterBox = runningDialog != nullptr && IsWindow(runningDialog);
        PostMessageA(runningDialog, WM_COMMAND, IDCANCEL, 0);
    }
}

TEST_F(SettingsDialog, OkThatCannotStoreSaysSoAndStaysOpen) {
    startWith({-1, -1});
    // The parent has to be made anew: opening an existing key does not change whether it is
    // volatile. Windows refuses an ordinary subkey under a volatile key, which is what makes the
    // dialog's store fail.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Pellmark");
    HKEY parent = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Pellmark\\QUINTAROS", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &parent, nullptr),
              ERROR_SUCCESS);
    // Closing the handle does not remove the volatile key, so it is still in place during the run.
    RegCloseKey(parent);
    errorBoxOwner = nullptr;
    errorBoxText.clear();
    dialogOpenAfterBox = false;

    const UINT_PTR timer = SetTimer(nullptr, 0, 50, answerErrorBox);
    const INT_PTR result = runScripted({click(mouseBox), click(IDOK)});
    // Needed when the callback never came to stop the timer itself, for instance because no box
    // appeared.
    KillTimer(nullptr, timer);

    // The run ends through the cancel that the callback posts after the box, not through the OK
    // that was clicked first.
    EXPECT_EQ(result, IDCANCEL);
    EXPECT_NE(errorBoxOwner, nullptr) << "no message box owned by the dialog";
    EXPECT_EQ(errorBoxText, settingsNotStoredText);
    EXPECT_TRUE(dialogOpenAfterBox);
    EXPECT_FALSE(settingsKeyExists());
    EXPECT_EQ(win32Host.runSettings.detailLevel, -5);
    // `fresh` removes just the settings key. Left behind, the volatile parent would make the
    // stores of later tests fail too.
    RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Pellmark");
}

// ---- The entry's modal run ----

HWND ownerSeen = nullptr;
bool ownerWasDisabled = false;
bool sawDialog = false;

// The owner's state is read here because it counts just while the dialog is open: a modal dialog
// disables its owner and enables it again on closing. The posted cancel then lets
// `showSettingsDialog` return.
BOOL CALLBACK findDialog(HWND window, LPARAM) {
    char className[16] = {};
    GetClassNameA(window, className, sizeof className);
    if (std::string(className) == "#32770" && windowText(window) == caption) {
        sawDialog = true;
        ownerSeen = GetWindow(window, GW_OWNER);
        ownerWasDisabled = ownerSeen != nullptr && !IsWindowEnabled(ownerSeen);
        PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
        return FALSE;
    }
    return TRUE;
}

// Looks again on each tick until the dialog exists, as the first tick may come before it does.
void CALLBACK inspectRunningDialog(HWND, UINT, UINT_PTR timer, DWORD) {
    EnumThreadWindows(GetCurrentThreadId(), findDialog, 0);
    if (sawDialog) {
        KillTimer(nullptr, timer);
    }
}

TEST_F(SettingsDialog, EntryRunsItModallyWithTheGivenOwner) {
    startWith({-1, -1});
    const HWND owner = CreateWindowExA(0, "Static", "owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100,
                                       nullptr, nullptr, module(), nullptr);
    ASSERT_NE(owner, nullptr);
    // A handle that names no window: one that did, once.
    const HWND stale = CreateWindowExA(0, "Static", "gone", WS_OVERLAPPEDWINDOW, 0, 0, 10, 10,
                                       nullptr, nullptr, module(), nullptr);
    DestroyWindow(stale);
    // Window handles can be reused, so this makes sure that the old one does not happen to name a
    // window again.
    ASSERT_FALSE(IsWindow(stale));

    struct Case {
        const char* name;
        HWND given;
        // The owner the dialog should end up with. For the stale handle that is none, and the
        // dialog must still open.
        HWND owner;
    };
    const Case cases[] = {
        {"a window", owner, owner},
        {"none", nullptr, nullptr},
        {"a handle of no window", stale, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Neither null nor the handle of a real window, so the cases that expect no owner cannot
        // pass unless the callback has looked.
        ownerSeen = reinterpret_cast<HWND>(1);
        ownerWasDisabled = false;
        sawDialog = false;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, inspectRunningDialog);
        showSettingsDialog(win32Host, c.given);
        KillTimer(nullptr, timer);
        EXPECT_TRUE(sawDialog);
        EXPECT_EQ(ownerSeen, c.owner);
        EXPECT_EQ(ownerWasDisabled, c.owner != nullptr); // modal to its owner
    }
    // The modal run must have given the owner back enabled.
    EXPECT_TRUE(IsWindowEnabled(owner));
    EXPECT_FALSE(settingsKeyExists());
    DestroyWindow(owner);
}

// The shell wants a single-threaded apartment on the thread that calls ShellExecute.
HRESULT comWhileOpen = E_FAIL;

// Asks COM on the dialog's own thread, from a timer callback inside its modal loop. S_FALSE means
// an apartment of this kind was already there, S_OK that there was none, and an error that the
// thread uses the other model. S_FALSE counts as success as well and must be balanced, or the
// thread would stay initialised after the dialog.
BOOL CALLBACK probeComInDialog(HWND window, LPARAM) {
    if (windowText(window) != caption) {
        return TRUE;
    }
    comWhileOpen = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    if (SUCCEEDED(comWhileOpen)) {
        CoUninitialize();
    }
    sawDialog = true;
    PostMessageA(window, WM_COMMAND, IDCANCEL, 0);
    return FALSE;
}

// `sawDialog` is cleared on each tick, so a value left by another test cannot stop the timer
// early.
void CALLBACK probeCom(HWND, UINT, UINT_PTR timer, DWORD) {
    sawDialog = false;
    EnumThreadWindows(GetCurrentThreadId(), probeComInDialog, 0);
    if (sawDialog) {
        KillTimer(nullptr, timer);
    }
}

TEST_F(SettingsDialog, RunsInASingleThreadedApartment) {
    startWith({-1, -1});
    // Starts as a failure, so that a run in which the dialog was never found does not pass.
    comWhileOpen = E_FAIL;
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, probeCom);
    showSettingsDialog(win32Host, nullptr);
    KillTimer(nullptr, timer);
    EXPECT_EQ(comWhileOpen, S_FALSE) << "COM was not initialised as an apartment";

    // And left as it was found.
    const HRESULT after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    // S_OK for the other threading model shows that no apartment was left on the thread; one left
    // over would have made this call fail.
    EXPECT_EQ(after, S_OK);
    if (SUCCEEDED(after)) {
        CoUninitialize();
    }
}

} // namespace
