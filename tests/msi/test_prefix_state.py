"""The comparison of a prefix before an install and after the uninstall, over small exports:
what it lets stay (the installer's own empty keys and folder, the machine's live state) and
what it reports."""

import unittest

import prefix_state as state

BEFORE = """Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion]
"ProgramFilesDir"="C:\\\\Program Files"

[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ServiceCurrent]
@=dword:00000006

[HKEY_USERS\\S-1-5-21-0-0-0-1000\\Control Panel\\Desktop]
"ScreenSaveActive"="1"
"""

INSTALLER_EMPTY = """
[HKEY_LOCAL_MACHINE\\Software\\Classes\\Installer]

[HKEY_LOCAL_MACHINE\\Software\\Classes\\Installer\\Products]

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer\\UserData\\S-1-5-18]
"""


LIVE = """
[HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\DeviceClasses\\{1}\\##?#hid#1\\#\\Control]
"Linked"=dword:00000001

[HKEY_LOCAL_MACHINE\\Software\\Wow6432Node\\Microsoft\\Windows NT\\CurrentVersion\\NetworkCards\\1]
"Description"="lo"

[HKEY_USERS\\S-1-5-21-1\\Software\\Wine\\Temporary System Parameters\\Control Panel\\Desktop]
"WINE_ScreenSaverRunning"="0"
"""


def after(text):
    return state.parse_registry(BEFORE.replace("dword:00000006", "dword:00000008") + text)


class RegistryLeftoversTest(unittest.TestCase):
    def test_the_installer_s_own_empty_keys_and_the_machine_s_live_state_may_differ(self):
        self.assertEqual(state.registry_leftovers(state.parse_registry(BEFORE),
                                                  after(INSTALLER_EMPTY + LIVE)), [])
        self.assertEqual(state.registry_leftovers(after(LIVE), state.parse_registry(BEFORE)), [])

    def test_what_stays_or_goes_is_named(self):
        before = state.parse_registry(BEFORE)
        for case, text, named in [
            ("a value under the installer's keys", INSTALLER_EMPTY +
             '"ProductIcon"="C:\\\\windows\\\\Installer\\\\{1}\\\\gyrolith.ico"\n',
             "Installer\\UserData\\S-1-5-18"),
            ("an empty key elsewhere", "\n[HKEY_LOCAL_MACHINE\\Software\\gyrolith]\n",
             "Software\\gyrolith"),
            ("the uninstall entry",
             "\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
             "\\{1}]\n" '"DisplayName"="gyrolith"\n', "Uninstall\\{1}"),
            # A hex value continued over lines reads as one.
            ("a value of the user's",
             '\n[HKEY_USERS\\S-1-5-21-0-0-0-1000\\Control Panel\\Desktop]\n'
             '"SCRNSAVE.EXE"=hex(2):43,00,3a,00,\\\n  5c,00\n',
             "SCRNSAVE.EXE\"=hex(2):43,00,3a,00,5c,00"),
        ]:
            with self.subTest(case):
                found = state.registry_leftovers(before, after(text))
                self.assertEqual(len(found), 1, found)
                self.assertIn(named, found[0])

    def test_a_lost_value_is_named(self):
        lost = state.parse_registry(BEFORE.replace('"ScreenSaveActive"="1"\n', ""))
        found = state.registry_leftovers(state.parse_registry(BEFORE), lost)
        self.assertEqual(len(found), 1, found)
        self.assertIn("ScreenSaveActive", found[0])


class FileLeftoversTest(unittest.TestCase):
    def test_only_the_installer_s_empty_folder_may_stay(self):
        before = {"windows", "windows/system32"}
        self.assertEqual(state.file_leftovers(before, before | {"windows/Installer"}), [])
        self.assertEqual(
            state.file_leftovers(before, before | {"windows/Installer",
                                                   "windows/Installer/ac1f.msi",
                                                   "windows/system32/gyrolith.scr"}),
            ["new windows/Installer/ac1f.msi", "new windows/system32/gyrolith.scr"])
        self.assertEqual(state.file_leftovers(before, {"windows"}), ["lost windows/system32"])


if __name__ == "__main__":
    unittest.main()
