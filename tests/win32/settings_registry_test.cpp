// The saver's settings and its close protocol against the real registry and a real window.
#include <gtest/gtest.h>

#include <windows.h>

#include "hosts/win32/close_protocol.h"
#include "hosts/win32/saver_settings.h"

namespace {

// Deleting starts this far up so that the parent keys go too, including one that a test has
// created as volatile.
const char* const savers = "Software\\Pellmark";

// Declared early because deleteTree() has to lift a lock before it can delete.
void grantAll(const char* keyPath);

// A key still locked by grantReadOnly() would refuse to be deleted, so its access is restored
// first. Without such a key grantAll() does nothing, and a missing tree is no error either.
void deleteTree(const char* path) {
    grantAll(saverSettingsKey);
    RegDeleteTreeA(HKEY_CURRENT_USER, path);
}

// Type, bytes and length are given separately, so that a test can store data that does not fit its
// type, such as a REG_DWORD of no bytes. An existing value is replaced along with its type.
void setValue(const char* keyPath, const char* name, DWORD type, const void* data, DWORD size) {
    HKEY key = nullptr;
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

// Accepts any type and reports it. The result is false when the value is missing or longer than
// four bytes.
bool readDword(const char* keyPath, const char* name, DWORD& value, DWORD& type) {
    DWORD size = sizeof value;
    return RegGetValueA(HKEY_CURRENT_USER, keyPath, name, RRF_RT_ANY, &type, &value, &size) ==
           ERROR_SUCCESS;
}

// Snapshot of the system key's value, to show that nothing of ours writes it.
struct SystemDelay {
    bool present;
    DWORD value;
};
// value stays 0 when there is nothing to read, so two snapshots of an absent value compare as
// equal.
SystemDelay systemDelay() {
    DWORD value = 0, type = 0;
    bool present = readDword(systemSaverKey, "Password Delay", value, type);
    return {present, value};
}

// Each test gets new settings and protocol objects. In the system's key only the one value is
// removed, before and after, and the rest of that key is left alone.
class SettingsRegistry : public ::testing::Test {
  protected:
    void SetUp() override {
        deleteTree(savers);
        RegDeleteKeyValueA(HKEY_CURRENT_USER, systemSaverKey, "Password Delay");
    }
    void TearDown() override {
        deleteTree(savers);
        RegDeleteKeyValueA(HKEY_CURRENT_USER, systemSaverKey, "Password Delay");
    }
    SaverSettings settings;
    CloseProtocol protocol;
};

TEST_F(SettingsRegistry, DefaultsWithoutAnyKey) {
    // The fields start with values other than the defaults, so the expectations hold only if the
    // reads overwrite them. Reading the delay also has to clear promptActive.
    protocol.promptActive = TRUE;
    protocol.passwordDelay = 99;
    settings.mouseControl = 5;
    settings.detail = 5;
    protocol.readPasswordDelay();
    settings.read();
    EXPECT_EQ(protocol.passwordDelay, 15u);
    EXPECT_FALSE(protocol.promptActive);
    EXPECT_EQ(settings.mouseControl, 1);
    EXPECT_EQ(settings.detail, 2);
    EXPECT_EQ(protocol.window, nullptr);
    EXPECT_FALSE(protocol.closeRequested);
}

// Nothing is clamped: a detail of 7 is kept, and a stored delay of 0 stays 0 instead of turning
// into the default 15.
TEST_F(SettingsRegistry, StoredValuesAreUsedAsTheyCome) {
    setDword(saverSettingsKey, "Rotate", 0);
    setDword(saverSettingsKey, "Detail", 7);
    setDword(systemSaverKey, "Password Delay", 0);
    protocol.readPasswordDelay();
    settings.read();
    EXPECT_EQ(protocol.passwordDelay, 0u);
    EXPECT_EQ(settings.mouseControl, 0);
    EXPECT_EQ(settings.detail, 7);
}

TEST_F(SettingsRegistry, AMissingValueBesideAPresentOneTakesItsDefault) {
    setDword(saverSettingsKey, "Rotate", 0);
    settings.read();
    EXPECT_EQ(settings.mouseControl, 0);
    EXPECT_EQ(settings.detail, 2);

    // The branch is emptied in between so that Rotate, stored above, is the missing value in the
    // second half.
    deleteTree(savers);
    setDword(saverSettingsKey, "Detail", 1);
    settings.read();
    EXPECT_EQ(settings.mouseControl, 1);
    EXPECT_EQ(settings.detail, 1);
}

// Only a 4-byte REG_DWORD is a setting (the system's delay may also be 4 bytes of REG_BINARY);
// anything else leaves that setting at its default, while a DWORD out of range is kept.
TEST_F(SettingsRegistry, OnlyFourByteNumbersCount) {
    // The odd data would be noticed if it were taken: the two bytes read as 261, and the first
    // four bytes of the REG_QWORD are 0, which differs from the defaults 1, 2 and 15. 0x2A comes
    // first in little-endian order, so the four bytes are 42.
    const DWORD seven = 7;
    const unsigned char twoBytes[2] = {0x05, 0x01};
    const unsigned char fourBytes[4] = {0x2A, 0, 0, 0};
    const unsigned long long eightBytes = 0x0000000100000000ull;
    struct Case {
        const char* name;
        DWORD type;
        const void* data;
        DWORD size;
        std::int32_t setting; // Rotate and Detail
        std::uint32_t delay;  // Password Delay
    };
    // A setting of -1 stands for the default, which is 1 for Rotate and 2 for Detail. The four
    // bytes of REG_BINARY are the one row where the delay is taken and the settings are not.
    const Case cases[] = {
        {"REG_SZ \"0\"", REG_SZ, "0", 2, -1, 15},
        {"REG_SZ \"1\"", REG_SZ, "1", 2, -1, 15},
        {"empty REG_BINARY", REG_BINARY, "", 0, -1, 15},
        {"empty REG_DWORD", REG_DWORD, "", 0, -1, 15},
        {"two bytes", REG_BINARY, twoBytes, sizeof twoBytes, -1, 15},
        {"four bytes of REG_BINARY", REG_BINARY, fourBytes, sizeof fourBytes, -1, 42},
        {"REG_QWORD", REG_QWORD, &eightBytes, sizeof eightBytes, -1, 15},
        {"REG_DWORD 7", REG_DWORD, &seven, sizeof seven, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setValue(saverSettingsKey, "Rotate", c.type, c.data, c.size);
        setValue(saverSettingsKey, "Detail", c.type, c.data, c.size);
        setValue(systemSaverKey, "Password Delay", c.type, c.data, c.size);
        protocol.readPasswordDelay();
        settings.read();
        EXPECT_EQ(settings.mouseControl, c.setting < 0 ? 1 : c.setting);
        EXPECT_EQ(settings.detail, c.setting < 0 ? 2 : c.setting);
        EXPECT_EQ(protocol.passwordDelay, c.delay);
    }
}

// A key whose owner, like an administrator's lock, grants the user reading and nothing more.
void grantReadOnly(const char* keyPath) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, keyPath, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    SID_IDENTIFIER_AUTHORITY world = SECURITY_WORLD_SID_AUTHORITY;
    PSID everyone = nullptr;
    ASSERT_TRUE(
        AllocateAndInitializeSid(&world, 1, SECURITY_WORLD_RID, 0, 0, 0, 0, 0, 0, 0, &everyone));
    // An ACL must be aligned like a DWORD, which a plain byte array does not promise. 256 bytes
    // are ample for the header and a single entry.
    alignas(DWORD) BYTE aclBuffer[256];
    PACL acl = reinterpret_cast<PACL>(aclBuffer);
    ASSERT_TRUE(InitializeAcl(acl, sizeof aclBuffer, ACL_REVISION));
    // One entry that allows reading is enough for the lock, since access that no entry grants is
    // refused.
    ASSERT_TRUE(AddAccessAllowedAce(acl, ACL_REVISION, KEY_READ, everyone));
    SECURITY_DESCRIPTOR descriptor;
    ASSERT_TRUE(InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION));
    ASSERT_TRUE(SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE));
    // The handle was opened with full access before the lock and keeps that access, so it may
    // still change the key's security.
    ASSERT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor), ERROR_SUCCESS);
    RegCloseKey(key);
    FreeSid(everyone);
}

// Lifts the lock again, so that the key can be deleted.
void grantAll(const char* keyPath) {
    HKEY key = nullptr;
    // Asks for nothing but WRITE_DAC. The owner of a key may change its access list even when that
    // list grants only reading, so this open works on a locked key where KEY_ALL_ACCESS is
    // refused.
    if (RegOpenKeyExA(HKEY_CURRENT_USER, keyPath, 0, WRITE_DAC, &key) != ERROR_SUCCESS) {
        return;
    }
    SECURITY_DESCRIPTOR descriptor;
    InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION);
    // The list is marked as present but null. An empty list in its place would refuse everyone.
    SetSecurityDescriptorDacl(&descriptor, TRUE, nullptr, FALSE); // no DACL: everyone, all
    RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, &descriptor);
    RegCloseKey(key);
}

TEST_F(SettingsRegistry, KeysTheUserMayOnlyReadAreRead) {
    setDword(saverSettingsKey, "Rotate", 0);
    setDword(saverSettingsKey, "Detail", 1);
    grantReadOnly(saverSettingsKey);
    HKEY probe = nullptr;
    // First proves that the lock works; otherwise the reads below would succeed without showing
    // anything about restricted keys.
    const LONG fullAccess =
        RegOpenKeyExA(HKEY_CURRENT_USER, saverSettingsKey, 0, KEY_ALL_ACCESS, &probe);
    if (fullAccess == ERROR_SUCCESS) {
        RegCloseKey(probe);
    }
    EXPECT_EQ(fullAccess, ERROR_ACCESS_DENIED) << "the lock does not hold";

    settings.read();
    EXPECT_EQ(settings.mouseControl, 0);
    EXPECT_EQ(settings.detail, 1);
    grantAll(saverSettingsKey);
}

// The store fails when the key cannot be created: a non-volatile key under a volatile one.
TEST_F(SettingsRegistry, WriteReportsAKeyThatCannotBeCreated) {
    HKEY parent = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Pellmark\\QUINTAROS", 0, nullptr,
                              REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr, &parent, nullptr),
              ERROR_SUCCESS);
    RegCloseKey(parent);
    EXPECT_FALSE(settings.write());

    // With the volatile parent gone the same call succeeds, so the failure above came from the
    // parent.
    deleteTree(savers);
    EXPECT_TRUE(settings.write());
}

TEST_F(SettingsRegistry, WriteCreatesTheWholePathWithTwoDwords) {
    const SystemDelay before = systemDelay();
    settings.mouseControl = 0;
    settings.detail = 1;
    EXPECT_TRUE(settings.write());
    DWORD value = 0, type = 0;
    ASSERT_TRUE(readDword(saverSettingsKey, "Rotate", value, type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 0u);
    ASSERT_TRUE(readDword(saverSettingsKey, "Detail", value, type));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(value, 1u);

    // A second object reads the values back, so they must come from the registry and not from the
    // fields set above.
    SaverSettings reread;
    reread.read();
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
        // The window's user data starts at 0 and serves as the counter, so the count belongs to
        // this window alone.
        SetWindowLongPtrA(window, GWLP_USERDATA, GetWindowLongPtrA(window, GWLP_USERDATA) + 1);
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// The window is never shown, so the mouse adds no WM_SETCURSOR of its own to the count. No
// messages are fetched between a call and its check, so the count rises to 1 and then 2 only if
// the message is handled within beginPrompt() and endPrompt().
TEST(CloseProtocolMessages, PromptAndCloseReachTheWindow) {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = countingProc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "ContextProbe";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "ContextProbe", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  windowClass.hInstance, nullptr);
    ASSERT_NE(window, nullptr);
    CloseProtocol protocol;
    protocol.window = window;

    protocol.beginPrompt();
    EXPECT_TRUE(protocol.promptActive);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 1);
    protocol.endPrompt();
    EXPECT_FALSE(protocol.promptActive);
    EXPECT_EQ(GetWindowLongPtrA(window, GWLP_USERDATA), 2);

    protocol.requestClose();
    EXPECT_TRUE(protocol.closeRequested);
    MSG message{};
    // Finding WM_CLOSE in the queue shows that the request was posted. Taking it out keeps it from
    // DefWindowProcA(), which would destroy the window.
    ASSERT_TRUE(PeekMessageA(&message, window, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0u);
    EXPECT_EQ(message.lParam, 0);
    DestroyWindow(window);
}

} // namespace
