// The saver context against the real registry of the test prefix.
#include <gtest/gtest.h>

#include <windows.h>

#include "saver_context.h"

namespace {

// Checks how SaverContext reads and writes its settings in HKEY_CURRENT_USER, and how its prompt
// and close calls reach a window. The registry tests share a fixture that removes the values
// before and after each test, write raw values with the helpers below, then let the context read
// them. The message test uses a window of its own, whose procedure counts the cursor messages.
const char* const savers = "Software\\Pellmark";

void deleteTree(const char* path) {
    RegDeleteTreeA(HKEY_CURRENT_USER, path);
}

void setValue(const char* keyPath, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
    // An ASSERT in a helper leaves only the helper; the calling test goes on. The call opens the
    // key or creates the whole path, so no test has to prepare it.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, name, 0, type, static_cast<const BYTE*>(data), size),
              ERROR_SUCCESS);
    RegCloseKey(key);
}

void setDword(const char* keyPath, const char* name, DWORD value) {
    setValue(keyPath, name, REG_DWORD, &value, sizeof value);
}

bool readDword(const char* keyPath, const char* name, DWORD& value, DWORD& type) {
    DWORD size = sizeof value;
    // Accepts a value of whatever type and reports it in type; one longer than four bytes makes
    // the call fail.
    return RegGetValueA(HKEY_CURRENT_USER, keyPath, name, RRF_RT_ANY, &type, &value, &size) ==
           ERROR_SUCCESS;
}

// Snapshot of the system key's value, to show that nothing of ours writes it.
struct SystemDelay {
    bool present;
    DWORD value;
};
// An absent value gives present = false and value = 0, so two snapshots of an absent value compare
// equal.
SystemDelay systemDelay() {
    DWORD value = 0, type = 0;
    bool present = readDword(systemSaverKey, "Password Delay", value, type);
    return {present, value};
}

class SaverContextRegistry : public ::testing::Test {
  protected:
    // Cleans up before the test as well, in case an interrupted run left values behind. Of the
    // system key only this one value goes; the key itself stays.
    void SetUp() override {
        deleteTree(savers);
        RegDeleteKeyValueA(HKEY_CURRENT_USER, systemSaverKey, "Password Delay");
    }
    void TearDown() override {
        deleteTree(savers);
        RegDeleteKeyValueA(HKEY_CURRENT_USER, systemSaverKey, "Password Delay");
    }
    SaverContext context;
};

TEST_F(SaverContextRegistry, DefaultsWithoutAnyKey) {
    // Starts from values that differ from the defaults, so the checks show that reading overwrites
    // the fields even when nothing is stored.
    context.promptActive = TRUE;
    context.passwordDelay = 99;
    context.mouseControl = 5;
    context.detail = 5;
    context.readSystemSettings();
    context.readSettings();
    EXPECT_EQ(context.passwordDelay, 15u);
    EXPECT_FALSE(context.promptActive);
    EXPECT_EQ(context.mouseControl, 1);
    EXPECT_EQ(context.detail, 2);
    EXPECT_EQ(context.window, nullptr);
    EXPECT_FALSE(context.closeRequested);
}

TEST_F(SaverContextRegistry, StoredValuesAreUsedAsTheyCome) {
    setDword(saverSettingsKey, "Rotate", 0);
    setDword(saverSettingsKey, "Detail", 7);
    // A stored 0 must stay apart from a missing value, which would give 15.
    setDword(systemSaverKey, "Password Delay", 0);
    context.readSystemSettings();
    context.readSettings();
    EXPECT_EQ(context.passwordDelay, 0u);
    EXPECT_EQ(context.mouseControl, 0);
    EXPECT_EQ(context.detail, 7);
}

TEST_F(SaverContextRegistry, AMissingValueBesideAPresentOneTakesItsDefault) {
    setDword(saverSettingsKey, "Rotate", 0);
    context.readSettings();
    EXPECT_EQ(context.mouseControl, 0);
    EXPECT_EQ(context.detail, 2);

    // The context still holds 0 and 2 from the first read, so getting 1 for mouseControl shows
    // that the default is set again on each read.
    deleteTree(savers);
    setDword(saverSettingsKey, "Detail", 1);
    context.readSettings();
    EXPECT_EQ(context.mouseControl, 1);
    EXPECT_EQ(context.detail, 1);
}

// The value's type is not checked; one longer than four bytes does not fit and is ignored.
TEST_F(SaverContextRegistry, ValuesOfAnotherTypeOrSize) {
    setValue(saverSettingsKey, "Rotate", REG_SZ, "0", 2);
    // The low half is 0 and the high half 1, so a read that cut the value to four bytes could not
    // pass for the default of 2.
    const unsigned long long eightBytes = 0x0000000100000000ull;
    setValue(saverSettingsKey, "Detail", REG_QWORD, &eightBytes, sizeof eightBytes);
    // Five digits and the terminator make six bytes, too long for a DWORD, so the default of 15
    // applies.
    setValue(systemSaverKey, "Password Delay", REG_SZ, "12345", 6);
    context.readSystemSettings();
    context.readSettings();
    EXPECT_EQ(context.mouseControl, '0'); // the string's bytes, read as a number
    EXPECT_EQ(context.detail, 2);
    EXPECT_EQ(context.passwordDelay, 15u);

    // Two bytes fill the low half, lowest first: 0x05 + 0x01 * 256 = 0x105.
    const unsigned char twoBytes[2] = {0x05, 0x01};
    setValue(systemSaverKey, "Password Delay", REG_BINARY, twoBytes, sizeof twoBytes);
    context.readSystemSettings();
    EXPECT_EQ(context.passwordDelay, 0x105u);
}

TEST_F(SaverContextRegistry, WriteCreatesTheWholePathWithTwoDwords) {
    const SystemDelay before = systemDelay();
    context.mouseControl = 0;
    context.detail = 1;
    context.writeSettings();
    DWORD value = 0, type = 0;
    ASSERT_TRUE(readDword(saverSettingsKey, "Rotate", value, type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 0u);
    ASSERT_TRUE(readDword(saverSettingsKey, "Detail", value, type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 1u);

    // A fresh context, so the values can only have come from the registry.
    SaverContext reread;
    reread.readSettings();
    EXPECT_EQ(reread.mouseControl, 0);
    EXPECT_EQ(reread.detail, 1);

    const SystemDelay after = systemDelay();
    EXPECT_EQ(after.present, before.present);
    EXPECT_EQ(after.value, before.value);
}

// The prompt bracket re-evaluates the cursor inside the call, on the same thread.
LRESULT CALLBACK countingProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    static_assert(sizeof(LONG_PTR) >= sizeof(int), "");
    if (message == WM_SETCURSOR) {
        // The window's user data serves as the counter; it starts at 0 in a new window.
        SetWindowLongPtrA(window, GWLP_USERDATA, GetWindowLongPtrA(window, GWLP_USERDATA) + 1);
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(SaverContextMessages, PromptAndCloseReachTheWindow) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = countingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ContextProbe";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "ContextProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    SaverContext context;
    context.window = window;

    context.beginPrompt();
    EXPECT_TRUE(context.promptActive);
    // No message loop runs in this test, so a WM_SETCURSOR that was merely posted would leave the
    // count at 0.
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 1);
    context.endPrompt();
    EXPECT_FALSE(context.promptActive);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 2);

    context.requestClose();
    EXPECT_TRUE(context.closeRequested);
    MSG message{};
    // The close request waits in the queue as a posted message. Taking it out here keeps it from
    // DefWindowProcA, which would destroy the window.
    ASSERT_TRUE(PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 0);
    DestroyWindow(window);
}

} // namespace
