"""The shipped saver's settings dialog end to end: the switches that open it and the owner each
gives it, its controls, what it shows of the stored settings, what OK, Enter, Cancel, Escape and
the close box leave in the registry, and the next full-screen run taking the new settings."""

import os
import re
import unittest

import harness as h

CAPTION = "QUINTAROS screen saver collection"
DIALOG_CLASS = "#32770"

MOUSE_BOX = 1000
LOW, MIDDLE, HIGH = 1005, 1006, 1007
NO_ID = 65535  # what a control of the template without an id reports

WS_POPUP = 0x80000000
WS_CHILD = 0x40000000
WS_CAPTION = 0x00C00000
WS_SYSMENU = 0x00080000
DS_MODALFRAME = 0x80
DS_SETFONT = 0x40

BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_GROUPBOX, BS_AUTORADIOBUTTON = 0, 1, 3, 7, 9
SS_LEFT, SS_BITMAP = 0x0, 0xE

HTCLOSE = 20
WM_NCHITTEST = 0x84


USAGE = "usage:\n Left Drag : Rotate\n Right Drag : Zoom\n Enter key : Toggle day/night"


def configured_credits():
    """The author, contact and web lines the build put into the dialog."""
    values = {}
    with open(os.path.join(h.BUILD, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            match = re.match(r"(GYROLITH_CREDIT_\w+):[A-Z]+=(.*)$", line.rstrip("\n"))
            if match:
                values[match.group(1)] = match.group(2)
    return [values["GYROLITH_CREDIT_" + name] for name in ("AUTHOR", "CONTACT", "WEB")]


def configured_addresses():
    """The home page and the mail link the build gave the dialog's two link buttons."""
    values = {}
    with open(os.path.join(h.BUILD, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            match = re.match(r"(GYROLITH_HOMEPAGE|GYROLITH_CONTACT):[A-Z]+=(.*)$",
                             line.rstrip("\n"))
            if match:
                values[match.group(1)] = match.group(2)
    return values["GYROLITH_HOMEPAGE"], "mailto:" + values["GYROLITH_CONTACT"]


def expected_controls():
    """(id, class, text, kind, size in pixels) in template order. Pictures are told by their
    size, which a bitmap static takes from its picture: 114 is 160 x 120, 126 is 160 x 15."""
    author, contact, web = configured_credits()
    return [
        (1, "Button", "OK", BS_DEFPUSHBUTTON, None),
        (2, "Button", "Cancel", BS_PUSHBUTTON, None),
        (MOUSE_BOX, "Button", "Enable Mouse Controll", BS_AUTOCHECKBOX, None),
        (NO_ID, "Static", None, SS_BITMAP, "160,120"),
        (NO_ID, "Static", author, SS_LEFT, None),
        (NO_ID, "Static", contact, SS_LEFT, None),
        (NO_ID, "Static", web, SS_LEFT, None),
        (NO_ID, "Static", "QUINTAROS  No.1  - gyrolith -", SS_LEFT, None),
        (LOW, "Button", "Low", BS_AUTORADIOBUTTON, None),
        (MIDDLE, "Button", "Middle", BS_AUTORADIOBUTTON, None),
        (HIGH, "Button", "High", BS_AUTORADIOBUTTON, None),
        (NO_ID, "Button", "Detail", BS_GROUPBOX, None),
        (NO_ID, "Static", USAGE, SS_LEFT, None),
        (NO_ID, "Static", None, SS_BITMAP, "160,15"),
        (1010, "Button", "visit homepage", BS_PUSHBUTTON, None),
        (1011, "Button", "send e-mail", BS_PUSHBUTTON, None),
    ]


def kind_of(control):
    style = int(control["style"], 16)
    return style & (0x0F if control["class"] == "Button" else 0x1F)


def stored_settings():
    """{"Rotate": int, "Detail": int} of the values present; both must be REG_DWORD."""
    out = {}
    for name in ("Rotate", "Detail"):
        value = h.reg_query(h.SAVER_KEY, name)
        if value is not None:
            kind, data = value
            assert kind == "REG_DWORD", "%s is stored as %s" % (name, kind)
            out[name] = int(data, 16)
    return out


def key_exists():
    return h.reg("query", h.SAVER_KEY, check=False).returncode == 0


def store_settings(values):
    h.reg_delete_key(h.SAVER_KEY)
    for name, value in values.items():
        h.reg_set_dword(h.SAVER_KEY, name, value)


def setUpModule():
    h.require_environment(None)
    # NT family, default delay: the full-screen run asks for no password.
    h.reg_delete_value(h.APP_DEFAULTS_KEY, "Version")
    h.reg_delete_value(h.SYSTEM_SAVER_KEY, "Password Delay")


def tearDownModule():
    h.reg_delete_key(h.SAVER_KEY)


class Dialog:
    """The dialog of a started saver, once it shows: by then WM_INITDIALOG has set its
    controls."""

    def __init__(self, driver, arguments=None):
        self.driver = driver
        if arguments is None:
            driver.start_saver(None, program='"%s"' % h.SAVER_WINDOWS)
        else:
            driver.start_saver(arguments)
        found = driver.run('find %s "%s" pid=child timeout=%d'
                           % (DIALOG_CLASS, CAPTION, h.START_TIMEOUT_MS)).first("window")
        self.hwnd = found["hwnd"]
        self.window = driver.wait_shown(self.hwnd)

    def controls(self):
        return self.driver.run("controls %s" % self.hwnd).all("control")

    def checks(self):
        """(check box state, id of the checked radio button or None)."""
        by_id = {int(c["id"]): c for c in self.controls()}
        radios = [i for i in (LOW, MIDDLE, HIGH) if by_id[i]["checked"] == "1"]
        assert len(radios) <= 1, radios
        return int(by_id[MOUSE_BOX]["checked"]), radios[0] if radios else None

    def click(self, control_id):
        self.driver.run("click %s %d" % (self.hwnd, control_id))

    def rect(self):
        return [int(v) for v in self.window["rect"].split(",")]

    def key(self, name):
        # The X server sends keys to the window under the pointer (no window manager here).
        left, top, right, bottom = self.rect()
        middle = ((left + right) // 2, (top + bottom) // 2)
        if h.pointer() != middle:
            h.move_cursor(self.driver, *middle, frames=False)
        self.driver.key(self.hwnd, name)

    def hit_test(self, x, y):
        reply = self.driver.run("send %s %d 0 %d" % (self.hwnd, WM_NCHITTEST, (y << 16) | x))
        return int(reply.first("result")["value"])

    def click_close_box(self):
        """A real click in the middle of the caption's close box, found by hit tests."""
        left, top, right, _ = self.rect()
        hit = None
        for y in range(top + 2, top + 40, 3):
            hit = next(((x, y) for x in range(right - 2, right - 80, -3)
                        if self.hit_test(x, y) == HTCLOSE), None)
            if hit:
                break
        assert hit, "no close box in the caption"
        x, y = hit
        xs = [x + dx for dx in range(-40, 41) if self.hit_test(x + dx, y) == HTCLOSE]
        ys = [y + dy for dy in range(-20, 21) if self.hit_test(x, y + dy) == HTCLOSE]
        target = ((min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2)
        if h.pointer() != target:
            h.move_cursor(self.driver, *target, frames=False)
        self.driver.give("click", 1)

    def wait_checks(self, expected):
        """Waits until the posted clicks have set the controls as `expected`."""
        return h.poll(lambda: self.checks() == expected, timeout=h.INPUT_TIMEOUT)

    def assert_exit_zero(self, test, what):
        code, _ = self.driver.wait_exit()
        if code is None:
            self.driver.run("kill")  # so that it takes no input meant for the next dialog
        test.assertEqual(code, 0, "the saver did not end with 0 after " + what)


class OpeningTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        h.reg_delete_key(h.SAVER_KEY)

    def test_each_switch_opens_it_with_its_owner(self):
        with h.Driver() as driver:
            given = driver.run("parent-open 200 150").first("parent")["hwnd"]
            cases = [
                # (what, switch, owner: a handle, or "thief" for the foreground window)
                ("no switch", None, "0"),
                ("bare /c", "/c", "thief"),
                ("/c:HWND", "/c:" + given, given),
                ("-C HWND", "-C " + given, given),
            ]
            for what, switch, owner in cases:
                with self.subTest(what):
                    # A window of the driver's own is in front at start: only a bare /c may
                    # take it as the owner.
                    thief = driver.run("steal-foreground").first("thief")
                    self.assertEqual(thief["foreground"], thief["hwnd"])
                    dialog = Dialog(driver, switch)
                    self.assertEqual(dialog.window["owner"],
                                     thief["hwnd"] if owner == "thief" else owner)
                    self.assertEqual(dialog.window["parent"], "0")
                    dialog.click(2)
                    dialog.assert_exit_zero(self, "Cancel")

    def test_caption_styles_and_controls_are_those_of_the_template(self):
        with h.Driver() as driver:
            dialog = Dialog(driver, "/c")
            style = int(dialog.window["style"], 16)
            wanted = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
            self.assertEqual(style & wanted, wanted, hex(style))
            self.assertEqual(style & WS_CHILD, 0, hex(style))
            self.assertEqual(dialog.window["title"], CAPTION)

            controls = dialog.controls()
            expected = expected_controls()
            self.assertEqual(len(controls), len(expected))
            for order, (control, (cid, cls, text, kind, size)) in enumerate(
                    zip(controls, expected), start=1):
                with self.subTest(order=order, text=text):
                    self.assertEqual(int(control["id"]), cid)
                    self.assertEqual(control["class"], cls)
                    self.assertEqual(kind_of(control), kind)
                    if text is not None:
                        self.assertEqual(control["text"], text)
                    if size is not None:
                        self.assertEqual(control["size"], size)
                    self.assertEqual(control["visible"], "1")
            dialog.click(2)
            dialog.assert_exit_zero(self, "Cancel")


class StoredSettingsTest(unittest.TestCase):
    def test_opens_with_the_stored_settings_and_ok_writes_both(self):
        cases = [
            # (what, stored, shown (check box, radio button), written by OK unchanged)
            ("nothing stored", {}, (1, HIGH), {"Rotate": 1, "Detail": 2}),
            ("Detail 7 alone", {"Detail": 7}, (1, None), {"Rotate": 1, "Detail": 2}),
            ("Rotate 0 alone", {"Rotate": 0}, (0, HIGH), {"Rotate": 0, "Detail": 2}),
        ]
        with h.Driver() as driver:
            for what, stored, shown, written in cases:
                with self.subTest(what):
                    store_settings(stored)
                    dialog = Dialog(driver, "/c")
                    self.assertEqual(dialog.checks(), shown)
                    dialog.click(1)
                    dialog.assert_exit_zero(self, "OK")
                    self.assertEqual(stored_settings(), written)


@h.same_on_both_builds
class DismissTest(unittest.TestCase):
    # Wine leaves the frame of a captioned window to the window manager, and this display has
    # none: the caption's close box is on the screen only when Wine draws the frame itself.
    FRAME_KEY = h.APP_DEFAULTS_KEY + "\\X11 Driver"

    @classmethod
    def setUpClass(cls):
        h.reg_set_string(cls.FRAME_KEY, "Managed", "N")

    @classmethod
    def tearDownClass(cls):
        h.reg_delete_key(cls.FRAME_KEY)

    def test_ok_and_enter_store_the_choice_cancel_escape_and_close_box_store_nothing(self):
        changed = {"Rotate": 0, "Detail": 1}
        cases = [
            ("OK button", lambda d: d.click(1), changed),
            ("Enter key", lambda d: d.key("Return"), changed),
            ("Cancel button", lambda d: d.click(2), {}),
            ("Escape key", lambda d: d.key("Escape"), {}),
            ("close box", lambda d: d.click_close_box(), {}),
        ]
        with h.Driver() as driver:
            for what, dismiss, written in cases:
                with self.subTest(what):
                    h.reg_delete_key(h.SAVER_KEY)
                    dialog = Dialog(driver, "/c")
                    self.assertEqual(dialog.checks(), (1, HIGH))
                    dialog.click(MOUSE_BOX)
                    dialog.click(MIDDLE)
                    self.assertTrue(dialog.wait_checks((0, MIDDLE)), dialog.checks())
                    dismiss(dialog)
                    dialog.assert_exit_zero(self, what)
                    self.assertEqual(stored_settings(), written)
                    if not written:
                        self.assertFalse(key_exists(), "the key was made")


@h.same_on_both_builds
class LinkButtonsTest(unittest.TestCase):
    """The shell opens each button's address with the handler the system has for its scheme;
    here that is the driver, which records the address it was given."""
    LOG = h.prefix_path("C:\\opened-links.log")
    HOMEPAGE_BUTTON, MAIL_BUTTON = 1010, 1011

    @classmethod
    def setUpClass(cls):
        h.reg_delete_key(h.SAVER_KEY)
        driver = "Z:" + os.path.abspath(h.DRIVER).replace("/", "\\")
        for scheme in ("http", "https", "mailto"):
            key = "HKCR\\%s\\shell\\open" % scheme
            # Wine's own handler takes the address by DDE; without the key the shell passes it
            # on the command line.
            h.reg_delete_key(key + "\\ddeexec")
            h.reg_set_string(key + "\\command", "",
                             '"%s" record C:\\opened-links.log "%%1"' % driver)

    def opened(self):
        if not os.path.exists(self.LOG):
            return []
        with open(self.LOG, encoding="latin-1") as log:
            return [line.strip() for line in log if line.strip()]

    def test_each_button_opens_its_own_address_and_the_dialog_stays(self):
        homepage, mail = configured_addresses()
        with h.Driver() as driver:
            for button, address in ((self.HOMEPAGE_BUTTON, homepage), (self.MAIL_BUTTON, mail)):
                with self.subTest(address=address):
                    if os.path.exists(self.LOG):
                        os.remove(self.LOG)
                    dialog = Dialog(driver, "/c")
                    dialog.click(button)
                    self.assertTrue(h.poll(self.opened, timeout=h.START_TIMEOUT_MS / 1000.0),
                                    "the shell opened nothing")
                    self.assertEqual(self.opened(), [address])
                    self.assertIsNotNone(driver.window(dialog.hwnd), "the dialog closed")
                    self.assertTrue(driver.running())
                    dialog.click(2)
                    dialog.assert_exit_zero(self, "Cancel")
                    self.assertFalse(key_exists(), "a link button stored the settings")


@h.same_on_both_builds
class NextRunTest(unittest.TestCase):
    def test_mouse_control_turned_off_lets_a_six_pixel_move_end_the_next_run(self):
        h.reg_delete_key(h.SAVER_KEY)  # mouse control on
        with h.Driver() as driver:
            dialog = Dialog(driver, "/c")
            dialog.click(MOUSE_BOX)
            self.assertTrue(dialog.wait_checks((0, HIGH)), dialog.checks())
            dialog.click(1)
            dialog.assert_exit_zero(self, "OK")
            self.assertEqual(stored_settings(), {"Rotate": 0, "Detail": 2})

            # Far from the move rule's start at 0, 0: the first move is a long step.
            x, y = 600, 500
            h.place_pointer(x, y)
            driver.start_saver("/s")
            hwnd = driver.find_saver_window()["hwnd"]
            h.wait_first_frame()
            h.move_cursor(driver, x + 5, y)  # the first move never ends it
            driver.assert_keeps_running(hwnd, "the first move")
            h.move_cursor(driver, x + 11, y, frames=False)
            self.assertEqual(driver.wait_ended("a step of 6 pixels"), 0)


if __name__ == "__main__":
    unittest.main()
