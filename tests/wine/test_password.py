"""The password hooks end to end, with stand-ins for the Windows 9x libraries: Wine reports
Windows 98 to the saver through its per-application version setting, the stand-in
PASSWORD.CPL prompts and answers as the test tells it, the stand-in MPR.DLL records the
change it is asked for. Both log every load (with the path of the copy) and every call."""

import os
import shutil
import subprocess
import unittest

import harness as h

LOG = h.prefix_path("C:\\fixture-calls.log")
CURRENT_DIR_WINDOWS = "C:\\fixture-cwd"
PROMPT_CLASS = "GyrolithStandInPrompt"

# Wine loads the stand-in MPR.DLL instead of its own only when told to.
NATIVE_MPR = {"WINEDLLOVERRIDES": "mscoree,mshtml=;mpr=n"}


def system_copy(name):
    return os.path.join(h.system_dir(), name)


def put(name, folder, as_name=None):
    shutil.copy2(os.path.join(h.FIXTURES, name), os.path.join(folder, as_name or name))


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def log_lines():
    if not os.path.exists(LOG):
        return []
    with open(LOG, encoding="latin-1") as log:
        return [line.strip() for line in log if line.strip()]


def records(tag):
    """The fields of every log line that starts with `tag`."""
    out = []
    for line in log_lines():
        reply = h.Reply("log", [line])
        out += reply.all(tag)
    return out


saved_mpr = None


def setUpModule():
    global saved_mpr
    h.require_environment(None)
    if not os.path.exists(os.path.join(h.FIXTURES, "PASSWORD.CPL")):
        raise unittest.SkipTest("the stand-in libraries are not built")
    h.reg_delete_key(h.SAVER_KEY)
    # Wine's own placeholder for its MPR.DLL, put back once the module is done.
    saved_mpr = os.path.join(h.PREFIX, "mpr.dll.wine")
    if os.path.exists(system_copy("mpr.dll")) and not os.path.exists(saved_mpr):
        shutil.copy2(system_copy("mpr.dll"), saved_mpr)
    os.makedirs(h.prefix_path(CURRENT_DIR_WINDOWS), exist_ok=True)


def tearDownModule():
    h.reg_delete_value(h.APP_DEFAULTS_KEY, "Version")
    h.reg_delete_value(h.SYSTEM_SAVER_KEY, "Password Delay")
    remove(system_copy("PASSWORD.CPL"))
    if saved_mpr and os.path.exists(saved_mpr):
        shutil.copy2(saved_mpr, system_copy("mpr.dll"))


class PasswordCase(unittest.TestCase):
    """Each test starts from Windows 98, the stand-in PASSWORD.CPL in the system directory
    alone, the given password delay and an empty log."""

    delay = 0  # seconds; None: no value, the default of 15

    def setUp(self):
        h.reg_set_string(h.APP_DEFAULTS_KEY, "Version", "win98")
        if self.delay is None:
            h.reg_delete_value(h.SYSTEM_SAVER_KEY, "Password Delay")
        else:
            h.reg_set_dword(h.SYSTEM_SAVER_KEY, "Password Delay", self.delay)
        put("PASSWORD.CPL", h.system_dir())
        remove(h.prefix_path(h.SAVER_DIR_WINDOWS + "\\PASSWORD.CPL"))
        remove(h.prefix_path(CURRENT_DIR_WINDOWS + "\\PASSWORD.CPL"))
        remove(LOG)
        self.driver = h.Driver()

    def tearDown(self):
        self.driver.close()

    def start(self):
        self.driver.start_saver("/s")
        self.window = self.driver.find_saver_window()
        self.hwnd = self.window["hwnd"]
        # The first frame comes after the pictures are read, well past the creation's
        # millisecond, so a delay of 0 has passed by the first key.
        h.wait_first_frame()
        self.driver.wait_keyboard(self.hwnd)

    def key(self, key):
        self.driver.key(self.hwnd, key)

    def prompt(self, timeout_ms=5000):
        """The stand-in's prompt window, or None when none shows within the time."""
        reply = self.driver.run("find %s * pid=child timeout=%d" % (PROMPT_CLASS, timeout_ms),
                                check=False)
        return reply.first("window") if reply.ok else None

    def answer(self, prompt, accepted):
        self.driver.run("post %s WM_COMMAND %s" % (prompt["hwnd"],
                                                   "IDOK" if accepted else "IDCANCEL"))
        self.driver.run("gone %s" % prompt["hwnd"])

    def assert_loaded_from_system_directory_only(self):
        paths = [fields["path"].lower() for fields in records("load")]
        self.assertTrue(paths, "the stand-in was never loaded")
        for path in paths:
            self.assertEqual(path, "c:\\windows\\system32\\password.cpl")


@h.only_in_the_32_bit_build
class RefusedAndAcceptedPasswordTest(PasswordCase):
    def test_refused_keeps_it_running_the_next_key_asks_again_accepted_ends_it(self):
        arrow = h.arrow_image(self.driver)
        self.start()
        h.move_cursor(self.driver, 400, 300)
        self.assertTrue(h.poll(lambda: h.cursor_hidden(h.cursor_image()), timeout=h.INPUT_TIMEOUT),
                        "the cursor shows over the saver")

        self.key("a")
        prompt = self.prompt()
        self.assertIsNotNone(prompt, "no password prompt after a key")
        self.assertEqual(prompt["owner"], self.window["hwnd"])
        # The arrow shows during the prompt, set by the saver (the prompt sets none).
        self.assertTrue(h.poll(lambda: h.cursor_image() == arrow, timeout=3))
        self.assertNotEqual(self.driver.cursor()["handle"], "0")

        self.answer(prompt, accepted=False)
        self.driver.assert_keeps_running(self.hwnd, "a refused password")
        # Hidden again at once, without a move of the mouse.
        self.assertTrue(h.poll(lambda: h.cursor_hidden(h.cursor_image()), timeout=3))
        self.assertEqual(self.driver.cursor()["handle"], "0")

        self.key("b")
        prompt = self.prompt()
        self.assertIsNotNone(prompt, "no prompt for the key after a refused password")
        self.answer(prompt, accepted=True)
        code, _ = self.driver.wait_exit()
        self.assertEqual(code, 0)

        verified = records("verify")
        self.assertEqual([fields["hwnd"] for fields in verified], [self.window["hwnd"]] * 2)
        self.assertEqual([fields["value"] for fields in records("answer")], ["0", "1"])
        self.assert_loaded_from_system_directory_only()

    def test_after_a_refusal_closes_from_outside_ask_again_system_commands_do_not(self):
        self.start()
        self.key("a")
        prompt = self.prompt()
        self.assertIsNotNone(prompt, "no password prompt after a key")
        self.answer(prompt, accepted=False)

        # Alt+F4 and the two system commands are swallowed: no close, so no prompt.
        self.key("alt+F4")
        self.driver.run("post %s WM_SYSCOMMAND SC_CLOSE" % self.hwnd)
        self.driver.run("post %s WM_SYSCOMMAND SC_SCREENSAVE" % self.hwnd)
        self.driver.flush(self.hwnd)
        self.driver.assert_keeps_running(self.hwnd, "Alt+F4 and the system commands")
        self.assertIsNone(self.prompt(timeout_ms=0), "a swallowed command brought a prompt")

        # Once the saver has asked for a close, a close from anyone runs the close rule.
        self.driver.run("post %s WM_CLOSE" % self.window["hwnd"])
        prompt = self.prompt()
        self.assertIsNotNone(prompt, "a WM_CLOSE after a refusal brought no prompt")
        self.answer(prompt, accepted=True)
        self.assertEqual(self.driver.wait_exit()[0], 0)
        self.assertEqual(len(records("verify")), 2)


@h.only_in_the_32_bit_build
class WithinTheDefaultDelayTest(PasswordCase):
    delay = None

    def test_a_close_within_fifteen_seconds_needs_no_password(self):
        self.start()
        self.key("a")
        self.assertEqual(self.driver.wait_ended("a key"), 0)
        self.assertEqual(log_lines(), [])


@h.only_in_the_32_bit_build
class NtFamilyTest(PasswordCase):
    def setUp(self):
        super().setUp()
        h.reg_delete_value(h.APP_DEFAULTS_KEY, "Version")  # Wine's default, the NT family

    def test_no_library_is_loaded(self):
        self.start()
        self.key("a")
        self.assertEqual(self.driver.wait_ended("a key"), 0)
        self.assertEqual(log_lines(), [])


@h.only_in_the_32_bit_build
class LibraryOutsideTheSystemDirectoryTest(PasswordCase):
    def test_copies_beside_the_saver_or_in_the_current_directory_are_never_loaded(self):
        for place in (h.SAVER_DIR_WINDOWS, CURRENT_DIR_WINDOWS):
            with self.subTest(place=place):
                remove(system_copy("PASSWORD.CPL"))
                put("PASSWORD.CPL", h.prefix_path(place))
                remove(LOG)
                self.driver.run("chdir " + CURRENT_DIR_WINDOWS)
                self.start()
                self.key("a")
                # No library in the system directory: the close goes ahead unasked.
                self.assertEqual(self.driver.wait_ended("a key"), 0)
                self.assertEqual(log_lines(), [])
                remove(h.prefix_path(place + "\\PASSWORD.CPL"))

    def test_loading_probe_finds_the_system_copy_by_both_forms(self):
        """Both ways of loading from the system directory, the full-path one included, which
        only systems without the search flags take, with decoy copies beside the probe and in
        the current directory."""
        probe_dir = h.prefix_path("C:\\probe")
        os.makedirs(probe_dir, exist_ok=True)
        put("library_probe.exe", probe_dir)
        put("PASSWORD.CPL", probe_dir)
        put("PASSWORD.CPL", h.prefix_path(CURRENT_DIR_WINDOWS))

        def probe():
            result = subprocess.run([h.WINE, "C:\\probe\\library_probe.exe", "PASSWORD.CPL"],
                                    cwd=h.prefix_path(CURRENT_DIR_WINDOWS),
                                    stdin=subprocess.DEVNULL, capture_output=True,
                                    env=h.wine_env(), timeout=60)
            lines = result.stdout.decode("latin-1").splitlines()
            return h.Reply("probe", [line.rstrip("\r") for line in lines])

        found = probe()
        self.assertTrue(found.ok, found)
        for form in ("system", "path"):
            self.assertEqual(found.first(form)["loaded"], "1", form)
            self.assertEqual(found.first(form)["path"].lower(),
                             "c:\\windows\\system32\\password.cpl", form)

        remove(system_copy("PASSWORD.CPL"))
        missing = probe()
        self.assertTrue(missing.ok, missing)
        for form in ("system", "path"):
            self.assertEqual(missing.first(form)["loaded"], "0", form)
        remove(os.path.join(probe_dir, "PASSWORD.CPL"))
        remove(h.prefix_path(CURRENT_DIR_WINDOWS + "\\PASSWORD.CPL"))


@h.only_in_the_32_bit_build
class ChangePasswordTest(unittest.TestCase):
    def setUp(self):
        remove(LOG)

    def tearDown(self):
        if saved_mpr and os.path.exists(saved_mpr):
            shutil.copy2(saved_mpr, system_copy("mpr.dll"))
        else:
            remove(system_copy("mpr.dll"))

    def run_change(self, arguments):
        with h.Driver(env=NATIVE_MPR) as driver:
            driver.start_saver(arguments)
            return driver.wait_exit()

    def test_calls_the_change_for_the_screen_saver_with_the_window(self):
        # In place of Wine's own, under the name it has there: the file system ignores case.
        put("MPR.DLL", h.system_dir(), as_name="mpr.dll")
        code, created = self.run_change("/a 1234")
        self.assertEqual(code, 0)
        self.assertEqual(created, [])
        changes = records("change")
        self.assertEqual(changes, [{"provider": "SCRSAVE", "hwnd": "1234", "flags": "0",
                                    "reserved": "0"}])
        self.assertEqual([fields["path"].lower() for fields in records("load")],
                         ["c:\\windows\\system32\\mpr.dll"])

    def test_without_the_library_does_nothing(self):
        remove(system_copy("mpr.dll"))
        # A copy beside the saver must not stand in for the missing one.
        put("MPR.DLL", h.prefix_path(h.SAVER_DIR_WINDOWS))
        try:
            code, created = self.run_change("/a 1234")
        finally:
            remove(h.prefix_path(h.SAVER_DIR_WINDOWS + "\\MPR.DLL"))
        self.assertEqual(code, 0)
        self.assertEqual(created, [])
        self.assertEqual(log_lines(), [])


@h.only_in_the_64_bit_build
class NoHooksIn64BitBuildTest(PasswordCase):
    """Where the system reports Windows 98 and both stand-ins wait in the system directory,
    the 64-bit build behaves as on the NT family: it loads neither."""

    def test_a_close_past_the_delay_ends_it_unasked(self):
        self.start()
        self.key("a")
        self.assertEqual(self.driver.wait_ended("a key"), 0)
        self.assertEqual(log_lines(), [])

    def test_the_password_change_does_nothing(self):
        put("MPR.DLL", h.system_dir(), as_name="mpr.dll")
        try:
            with h.Driver(env=NATIVE_MPR) as driver:
                driver.start_saver("/a 1234")
                code, created = driver.wait_exit()
        finally:
            if saved_mpr and os.path.exists(saved_mpr):
                shutil.copy2(saved_mpr, system_copy("mpr.dll"))
        self.assertEqual(code, 0)
        self.assertEqual(created, [])
        self.assertEqual(log_lines(), [])


if __name__ == "__main__":
    unittest.main()
