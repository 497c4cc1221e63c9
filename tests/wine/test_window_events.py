"""What ends the running saver and what does not, with real keys and mouse input: mouse control
on and off, closes from other programs, the loss of the foreground, and the cursor."""

import time
import unittest

import harness as h


def setUpModule():
    h.require_environment(None)
    # NT family, default delay: no password in this module.
    h.reg_delete_value(h.APP_DEFAULTS_KEY, "Version")
    h.reg_delete_value(h.SYSTEM_SAVER_KEY, "Password Delay")


class SaverSession:
    """A driver with the full-screen saver started, its window shown, its first frame on the
    screen and the keyboard its own."""

    def __init__(self, test):
        self.test = test
        self.driver = h.Driver()
        try:
            self.driver.start_saver("/s")
            self.window = self.driver.find_saver_window()
            self.hwnd = self.window["hwnd"]
            self.first = h.wait_first_frame()
            self.driver.wait_keyboard(self.hwnd)
        except BaseException:
            self.driver.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.driver.close()

    def key(self, key):
        self.driver.key(self.hwnd, key)

    def assert_runs_on(self, what, frames=True):
        self.driver.assert_keeps_running(self.hwnd, what, frames=frames)

    def assert_ends(self, what):
        self.test.assertEqual(self.driver.wait_ended(what), 0,
                              "the saver did not end with 0 after " + what)


class DisplayPowerTest(unittest.TestCase):
    """While the display is off the saver draws nothing, and input still ends it. The system's
    two reports: the notification of the display's state, and the older SC_MONITORPOWER."""

    SC_MONITORPOWER = 0xF170
    STILL_SECONDS = 2.0  # a running saver changes the screen many times in this

    @classmethod
    def setUpClass(cls):
        h.reg_delete_key(h.SAVER_KEY)

    def wait_still(self, what):
        """Until the screen has not changed for STILL_SECONDS: the frames have stopped."""
        state = {"shot": h.screenshot().data, "since": time.monotonic()}

        def still():
            shot = h.screenshot().data
            if shot != state["shot"]:
                state["shot"], state["since"] = shot, time.monotonic()
            return time.monotonic() - state["since"] >= self.STILL_SECONDS

        self.assertTrue(h.poll(still, timeout=h.FRAME_TIMEOUT, interval=0.1),
                        "the frames went on after " + what)
        return state["shot"]

    def test_no_frame_while_the_display_is_off_and_a_key_still_ends_it(self):
        reports = [
            ("the display's state", "display-state %s 0", "display-state %s 1"),
            ("SC_MONITORPOWER", "send %s WM_SYSCOMMAND " + str(self.SC_MONITORPOWER) + " 2",
             "send %s WM_SYSCOMMAND " + str(self.SC_MONITORPOWER) + " 4294967295"),
        ]
        for name, off, on in reports:
            with self.subTest(report=name), SaverSession(self) as saver:
                # Sent, not posted: handled once the driver has its answer.
                saver.driver.run(off % saver.hwnd)
                still = self.wait_still("the display went off")
                watch_until = time.monotonic() + h.WATCH_SECONDS
                while time.monotonic() < watch_until:
                    self.assertEqual(h.screenshot().data, still, "a frame with the display off")
                saver.driver.run(on % saver.hwnd)
                h.wait_new_frames(2, "after the display came back")
                saver.driver.run(off % saver.hwnd)
                self.wait_still("the display went off again")
                saver.key("a")
                saver.assert_ends("a key with the display off")


class MouseControlOnTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        h.reg_delete_key(h.SAVER_KEY)  # Rotate defaults to 1

    def test_moves_clicks_and_drags_do_not_end_it(self):
        with SaverSession(self) as saver:
            give = saver.driver.give
            for x, y in ((100, 110), (900, 700), (512, 380)):
                give("mousemove", x, y)
            give("click", 1)
            give("click", 3)
            for button in (1, 3):
                give("mousedown", button)
                give("mousemove", 600, 450)
                give("mousemove", 300, 200)
                give("mouseup", button)
            saver.assert_runs_on("moves, clicks and drags")
            saver.key("a")
            saver.assert_ends("a key")

    def test_any_key_but_enter_ends_it(self):
        for key in ("a", "Escape", "space", "Shift_L", "F1"):
            with self.subTest(key=key), SaverSession(self) as saver:
                saver.key(key)
                saver.assert_ends(key)

    def test_middle_button_ends_it(self):
        with SaverSession(self) as saver:
            saver.driver.give("click", 2)
            saver.assert_ends("the middle button")

    def test_enter_switches_day_and_night_and_does_not_end_it(self):
        with SaverSession(self) as saver:
            first = h.atmosphere_of(saver.first.corners())
            self.assertIn(first, ("day", "night"))
            other = "night" if first == "day" else "day"
            for expected in (other, first):
                saver.key("Return")

                h.poll_frames(lambda s: h.atmosphere_of(s.corners()) == expected, 60,
                              "the switch to %s after Enter" % expected)
            saver.assert_runs_on("Enter")
            saver.key("a")
            saver.assert_ends("a key")

    def test_system_keys_and_commands_do_not_end_it(self):
        with SaverSession(self) as saver:
            saver.key("alt+F4")
            saver.key("F10")
            hwnd = saver.hwnd
            saver.driver.run("post %s WM_SYSCOMMAND SC_SCREENSAVE" % hwnd)
            saver.driver.run("post %s WM_SYSCOMMAND SC_CLOSE" % hwnd)
            saver.driver.flush(hwnd)
            saver.assert_runs_on("Alt+F4, F10 and posted system commands")
            saver.key("a")
            saver.assert_ends("a key")

    def test_minimise_maximise_restore_move_and_size_are_swallowed(self):
        # Sent, so that each is handled when the driver's call returns; a move or size that
        # got through would start the system's modal loop and the call would time out.
        with SaverSession(self) as saver:
            hwnd = saver.window["hwnd"]
            for command in ("SC_MINIMIZE", "SC_MAXIMIZE", "SC_RESTORE", "SC_MOVE", "0xF012",
                            "SC_SIZE", "0xF008"):
                with self.subTest(command=command):
                    reply = saver.driver.run("send %s WM_SYSCOMMAND %s" % (hwnd, command),
                                             check=False)
                    self.assertTrue(reply.ok, "%s was not handled at once: %s"
                                    % (command, reply.error))
                    now = saver.driver.run("window %s" % hwnd).first("window")
                    style = int(now["style"], 16)
                    self.assertFalse(style & 0x20000000, "minimised by " + command)
                    self.assertFalse(style & 0x01000000, "maximised by " + command)
                    self.assertEqual(now["visible"], "1")
                    self.assertEqual(now["rect"], saver.window["rect"])
            self.assertEqual(h.saver_running_state(), 1)
            saver.assert_runs_on("the swallowed system commands")
            saver.key("a")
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
                h.place_pointer(x, y)
                with SaverSession(self) as saver:
                    for dx, dy in ((5, 0), (0, 5), (-5, -5), (5, 5)):
                        x, y = x + dx, y + dy
                        h.move_cursor(saver.driver, x, y)
                    saver.assert_runs_on("steps of at most 5 pixels")
                    x, y = (x + 6, y) if axis == "x" else (x, y + 6)
                    h.move_cursor(saver.driver, x, y, frames=False)
                    saver.assert_ends("a step of 6 pixels along " + axis)


class CloseFromOutsideTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        h.reg_delete_key(h.SAVER_KEY)

    def test_close_from_another_program_before_any_request_is_ignored(self):
        with SaverSession(self) as saver:
            saver.driver.run("post %s WM_CLOSE" % saver.hwnd)
            saver.driver.run("send %s WM_CLOSE" % saver.hwnd)
            saver.driver.flush(saver.hwnd)
            saver.assert_runs_on("a WM_CLOSE from another program")
            saver.key("a")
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
            h.move_cursor(saver.driver, 410, 290)
            h.move_cursor(saver.driver, 430, 305)
            self.assertEqual(saver.driver.cursor()["handle"], "0")
            self.assertTrue(h.poll(lambda: h.cursor_hidden(h.cursor_image()), timeout=3))

    def test_arrow_in_the_preview(self):
        with h.Driver() as driver:
            arrow = h.arrow_image(driver)
            parent = driver.run("parent-open 320 240").first("parent")
            driver.start_saver("/p %s" % parent["hwnd"])
            window = driver.find_saver_window()
            left, top, _, _ = [int(v) for v in window["rect"].split(",")]
            # This Wine draws the preview off screen: no frames to wait for.
            h.move_cursor(driver, left + 50, top + 50, frames=False)
            h.move_cursor(driver, left + 60, top + 40, frames=False)
            # Set by the saver once it has handled the move: neither none nor the driver's
            # own arrow.
            cursor = h.poll(lambda: (lambda c: c if c["handle"] != "0" and c["ours"] == "0"
                                     else None)(driver.cursor()), timeout=h.INPUT_TIMEOUT)
            self.assertIsNotNone(cursor, "the saver set no cursor of its own: %r"
                                 % driver.cursor())
            self.assertTrue(h.poll(lambda: h.cursor_image() == arrow, timeout=3))
            # No input ends the preview: neither keys nor the middle button nor moves.
            driver.run("post %s WM_KEYDOWN 65" % window["hwnd"])
            driver.give("click", 2)
            driver.flush(window["hwnd"])
            driver.assert_keeps_running(window["hwnd"], "a key and the middle button",
                                        frames=False)
            # A close from the system does, by the default procedure.
            driver.run("post %s WM_CLOSE" % window["hwnd"])
            self.assertEqual(driver.wait_exit()[0], 0)


if __name__ == "__main__":
    unittest.main()
