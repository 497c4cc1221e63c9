"""What ends the running saver and what does not, with real keys and mouse input: mouse control
on and off, closes from other programs, the loss of the foreground, and the cursor."""

import time
import unittest

import harness as h

# How long a saver that should run on is watched before the test believes it.
SURVIVAL_MS = 800


def setUpModule():
    h.require_environment(None)
    # NT family, default delay: no password in this module.
    h.reg_delete_value(h.APP_DEFAULTS_KEY, "Version")
    h.reg_delete_value(h.SYSTEM_SAVER_KEY, "Password Delay")


class SaverSession:
    """A driver with the full-screen saver started and its window found."""

    def __init__(self, test):
        self.test = test
        self.driver = h.Driver()
        self.driver.start_saver("/s")
        self.window = self.driver.find_saver_window()
        # The first frames are up before the test acts.
        time.sleep(0.3)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.driver.close()

    def assert_runs_on(self, what):
        self.test.assertTrue(self.driver.still_running_after(SURVIVAL_MS),
                             "the saver ended after " + what)

    def assert_ends(self, what):
        code, _ = self.driver.wait_exit()
        self.test.assertEqual(code, 0, "the saver did not end with 0 after " + what)


class MouseControlOnTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        h.reg_delete_key(h.SAVER_KEY)  # Rotate defaults to 1

    def test_moves_clicks_and_drags_do_not_end_it(self):
        with SaverSession(self) as saver:
            for x, y in ((100, 100), (900, 700), (512, 384)):
                h.xdotool("mousemove", x, y)
            h.xdotool("click", 1)
            h.xdotool("click", 3)
            for button in (1, 3):
                h.xdotool("mousedown", button)
                h.xdotool("mousemove", 600, 450)
                h.xdotool("mousemove", 300, 200)
                h.xdotool("mouseup", button)
            saver.assert_runs_on("moves, clicks and drags")
            h.xdotool("key", "a")
            saver.assert_ends("a key")

    def test_any_key_but_enter_ends_it(self):
        for key in ("a", "Escape", "space", "Shift_L", "F1"):
            with self.subTest(key=key), SaverSession(self) as saver:
                h.xdotool("key", key)
                saver.assert_ends(key)

    def test_middle_button_ends_it(self):
        with SaverSession(self) as saver:
            h.xdotool("click", 2)
            saver.assert_ends("the middle button")

    def test_enter_switches_day_and_night_and_does_not_end_it(self):
        with SaverSession(self) as saver:
            first = h.atmosphere_of(h.screenshot().corners())
            self.assertIn(first, ("day", "night"))
            other = "night" if first == "day" else "day"
            for expected in (other, first):
                h.xdotool("key", "Return")

                def switched():
                    return h.atmosphere_of(h.screenshot().corners()) == expected

                self.assertTrue(h.poll(switched, timeout=5), "no switch to " + expected)
            saver.assert_runs_on("Enter")
            h.xdotool("key", "a")
            saver.assert_ends("a key")

    def test_system_keys_and_commands_do_not_end_it(self):
        with SaverSession(self) as saver:
            h.xdotool("key", "alt+F4")
            h.xdotool("key", "F10")
            hwnd = saver.window["hwnd"]
            saver.driver.run("post %s WM_SYSCOMMAND SC_SCREENSAVE" % hwnd)
            saver.driver.run("post %s WM_SYSCOMMAND SC_CLOSE" % hwnd)
            saver.assert_runs_on("Alt+F4, F10 and posted system commands")
            h.xdotool("key", "a")
            saver.assert_ends("a key")


class MouseControlOffTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        h.reg_delete_key(h.SAVER_KEY)
        h.reg_set_dword(h.SAVER_KEY, "Rotate", 0)

    @classmethod
    def tearDownClass(cls):
        h.reg_delete_key(h.SAVER_KEY)

    def test_first_move_and_steps_of_five_do_not_end_it_a_step_of_six_does(self):
        for axis in ("x", "y"):
            with self.subTest(axis=axis):
                # Far from the anchor's start at 0, 0: the first move is a long step.
                x, y = 600, 500
                h.xdotool("mousemove", x, y)
                with SaverSession(self) as saver:
                    for dx, dy in ((5, 0), (0, 5), (-5, -5), (5, 5)):
                        x, y = x + dx, y + dy
                        h.move_cursor(x, y)
                    saver.assert_runs_on("steps of at most 5 pixels")
                    x, y = (x + 6, y) if axis == "x" else (x, y + 6)
                    h.move_cursor(x, y)
                    saver.assert_ends("a step of 6 pixels along " + axis)


class CloseFromOutsideTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        h.reg_delete_key(h.SAVER_KEY)

    def test_close_from_another_program_before_any_request_is_ignored(self):
        with SaverSession(self) as saver:
            saver.driver.run("post %s WM_CLOSE" % saver.window["hwnd"])
            saver.driver.run("send %s WM_CLOSE" % saver.window["hwnd"])
            saver.assert_runs_on("a WM_CLOSE from another program")
            h.xdotool("key", "a")
            saver.assert_ends("a key")

    def test_another_window_taking_the_foreground_ends_it(self):
        with SaverSession(self) as saver:
            thief = saver.driver.run("steal-foreground").first("thief")
            self.assertEqual(thief["foreground"], thief["hwnd"])
            saver.assert_ends("the loss of the foreground")


@h.same_on_both_builds
class CursorTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        h.reg_delete_key(h.SAVER_KEY)

    def test_hidden_over_the_running_saver(self):
        with SaverSession(self) as saver:
            h.move_cursor(400, 300)
            h.move_cursor(420, 310)
            self.assertEqual(saver.driver.cursor()["handle"], "0")
            self.assertTrue(h.poll(lambda: h.cursor_hidden(h.cursor_image()), timeout=3))

    def test_arrow_in_the_preview(self):
        with h.Driver() as driver:
            arrow = h.arrow_image(driver)
            parent = driver.run("parent-open 320 240").first("parent")
            driver.start_saver("/p %s" % parent["hwnd"])
            window = driver.find_saver_window()
            left, top, _, _ = [int(v) for v in window["rect"].split(",")]
            h.move_cursor(left + 50, top + 50)
            h.move_cursor(left + 60, top + 40)
            cursor = driver.cursor()
            # Set by the saver: neither none nor the driver's own arrow.
            self.assertNotEqual(cursor["handle"], "0")
            self.assertEqual(cursor["ours"], "0")
            self.assertTrue(h.poll(lambda: h.cursor_image() == arrow, timeout=3))
            # No input ends the preview: neither keys nor the middle button nor moves.
            driver.run("post %s WM_KEYDOWN 65" % window["hwnd"])
            h.xdotool("click", 2)
            self.assertTrue(driver.still_running_after(SURVIVAL_MS))
            # A close from the system does, by the default procedure.
            driver.run("post %s WM_CLOSE" % window["hwnd"])
            self.assertEqual(driver.wait_exit()[0], 0)


if __name__ == "__main__":
    unittest.main()
