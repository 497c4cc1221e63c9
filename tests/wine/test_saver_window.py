"""The shipped saver's window, end to end: the full-screen saver, the preview in a parent
window, and the switches that run nothing."""

import os
import shutil
import unittest

import harness as h

WS_POPUP = 0x80000000
WS_CHILD = 0x40000000
WS_VISIBLE = 0x10000000
WS_MINIMIZE = 0x20000000
CS_OWNDC, CS_HREDRAW, CS_VREDRAW = 0x20, 0x2, 0x1
MAGENTA = (255, 0, 255)  # what the driver's own windows paint; the saver never draws it


def numbers(text):
    return [int(part) for part in text.split(",")]


def assert_class_and_extended_style(test, window):
    """Its own device context that a resize redraws whole, and no extended style."""
    test.assertEqual(int(window["classstyle"], 16), CS_OWNDC | CS_HREDRAW | CS_VREDRAW,
                     window["classstyle"])
    test.assertEqual(int(window["exstyle"], 16), 0, window["exstyle"])


def setUpModule():
    h.require_environment(None)
    # Defaults throughout: no settings of the saver's own.
    h.reg_delete_key(h.SAVER_KEY)


class FullScreenSaverTest(unittest.TestCase):
    def test_covers_the_screen_shows_an_atmosphere_and_a_key_ends_it(self):
        with h.Driver() as driver:
            driver.run("backdrop-open 255 0 255")
            self.assertEqual(h.saver_running_state(), 0)
            driver.start_saver("/s")
            window = driver.find_saver_window()
            screen = h.screenshot()

            style = int(window["style"], 16)
            self.assertEqual(style & (WS_POPUP | WS_VISIBLE | WS_CHILD), WS_POPUP | WS_VISIBLE)
            self.assertEqual(window["visible"], "1")
            assert_class_and_extended_style(self, window)
            self.assertEqual(numbers(window["rect"]), [0, 0, screen.width, screen.height])
            self.assertEqual(window["parent"], "0")
            self.assertEqual(window["owner"], "0")

            # The frames cover the backdrop everywhere once the loop runs.
            def covered():
                shot = h.screenshot()
                return shot if shot.count(MAGENTA) == 0 else None

            shot = h.poll(covered, timeout=h.FRAME_TIMEOUT)
            self.assertIsNotNone(shot, "the saver left part of the screen undrawn")
            atmosphere = h.atmosphere_of(shot.corners())
            if atmosphere is None:
                h.keep_screenshot(shot, "full_screen_atmosphere")
            self.assertIn(atmosphere, ("day", "night"))

            self.assertEqual(h.saver_running_state(), 1)

            driver.key(window["hwnd"], "a")
            code, created = driver.wait_exit()
            self.assertEqual(code, 0)
            self.assertEqual(created.count("OpenGL"), 1)
        self.assertEqual(h.saver_running_state(), 0)

    @h.same_on_both_builds
    def test_started_minimised_it_still_covers_the_screen_and_a_key_ends_it(self):
        sw_showminnoactive = 7  # what `start /min` gives the program
        with h.Driver() as driver:
            driver.run("show-command %d" % sw_showminnoactive)
            driver.start_saver("/s")
            window = driver.find_saver_window()
            screen = h.screenshot()
            self.assertEqual(int(window["style"], 16) & WS_MINIMIZE, 0)
            self.assertEqual(numbers(window["rect"]), [0, 0, screen.width, screen.height])
            h.wait_first_frame()
            self.assertEqual(h.saver_running_state(), 1)
            driver.key(window["hwnd"], "a")
            self.assertEqual(driver.wait_ended("a key"), 0)
        self.assertEqual(h.saver_running_state(), 0)

    def test_quoted_program_path_with_blanks_runs_the_saver(self):
        folder = h.prefix_path("C:\\Program Files\\gyrolith test")
        os.makedirs(folder, exist_ok=True)
        shutil.copy2(h.SAVER_BUILT, os.path.join(folder, "gyrolith.scr"))
        program = "C:\\Program Files\\gyrolith test\\gyrolith.scr"
        with h.Driver() as driver:
            driver.run("app " + program)
            driver.run('start "%s" /s' % program)
            window = driver.find_saver_window()
            self.assertEqual(int(window["style"], 16) & WS_POPUP, WS_POPUP)
            driver.run("post %s WM_KEYDOWN 65" % window["hwnd"])
            self.assertEqual(driver.wait_exit()[0], 0)


@h.same_on_both_builds
class TextureFailureTest(unittest.TestCase):
    def test_a_picture_that_will_not_load_ends_it_with_one_and_lowers_the_running_state(self):
        # A copy of the saver whose landscape picture has a header no loader accepts.
        with open(os.path.join(h.TOP, "resources", "landscape256.bmp"), "rb") as picture:
            header = picture.read()[14:14 + 64]  # as the resource holds it, without the file's
        with open(h.SAVER_BUILT, "rb") as saver:
            program = bytearray(saver.read())
        at = program.find(header)
        self.assertGreater(at, 0, "the landscape is not in the saver")
        self.assertEqual(program.find(header, at + 1), -1)
        program[at:at + 4] = (1000).to_bytes(4, "little")  # the header's own size
        folder = h.prefix_path("C:\\broken picture")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, "gyrolith.scr"), "wb") as out:
            out.write(program)

        self.assertEqual(h.saver_running_state(), 0)
        with h.Driver() as driver:
            line = "C:\\broken picture\\gyrolith.scr"
            driver.run("app " + line)
            driver.run('start "%s" /s' % line)
            code, created = driver.wait_exit(h.START_TIMEOUT_MS)
            self.assertEqual(code, 1)
            self.assertIn("OpenGL", created)  # the state was up while the window was
        self.assertEqual(h.saver_running_state(), 0)


@h.same_on_both_builds
class SecondFullScreenRunTest(unittest.TestCase):
    def test_a_second_run_ends_at_once_and_the_first_runs_on(self):
        with h.Driver() as first, h.Driver() as second:
            first.start_saver("/s")
            hwnd = first.find_saver_window()["hwnd"]
            h.wait_first_frame()
            self.assertEqual(h.saver_running_state(), 1)

            second.start_saver("/s")
            code, created = second.wait_exit()
            self.assertEqual(code, 0, "the second run did not end at once")
            self.assertEqual(created, [])

            # The second run is over; from here the first must be as it was.
            first.assert_keeps_running(hwnd, "a second /s run")
            self.assertEqual(h.saver_running_state(), 1)
            first.key(hwnd, "a")
            self.assertEqual(first.wait_ended("a key"), 0)
        self.assertEqual(h.saver_running_state(), 0)


def assert_fills(test, driver, hwnd, parent):
    """The preview comes to fill the parent's client area as the driver reported it."""
    client = numbers(parent["client"])

    def fills():
        window = driver.window(hwnd)
        return window if window and numbers(window["size"]) == client else None

    window = h.poll(fills, timeout=h.FRAME_TIMEOUT)
    test.assertIsNotNone(window, "the preview is %s in a client area of %s"
                         % (driver.window(hwnd), client))
    test.assertEqual(numbers(window["pos"]), [0, 0])


class PreviewTest(unittest.TestCase):
    def test_child_filling_the_parent_s_client_area_follows_it_and_ends_with_the_parent(self):
        with h.Driver() as driver:
            parent = driver.run("parent-open 320 240").first("parent")
            client = numbers(parent["client"])
            # A framed parent, so that its outer size and its client size differ.
            self.assertNotEqual(numbers(parent["size"]), client)
            driver.start_saver("/p %s" % parent["hwnd"])
            window = driver.find_saver_window()

            self.assertEqual(window["parent"], parent["hwnd"])
            style = int(window["style"], 16)
            self.assertEqual(style & (WS_POPUP | WS_VISIBLE | WS_CHILD), WS_CHILD | WS_VISIBLE)
            assert_class_and_extended_style(self, window)
            self.assertEqual(numbers(window["pos"]), [0, 0])
            self.assertEqual(numbers(window["size"]), client)
            self.assertEqual(h.saver_running_state(), 0)

            # A parent that grows or shrinks is filled again, never overhung.
            for width, height in ((400, 300), (200, 150)):
                resized = driver.run("parent-size %d %d" % (width, height)).first("parent")
                assert_fills(self, driver, window["hwnd"], resized)

            # No pixel check here: this Wine renders an OpenGL child of another process's
            # window off screen, so the preview's frames never reach the X screen.

            driver.run("parent-close")
            code, created = driver.wait_exit()
            self.assertEqual(code, 0)
            self.assertIn("OpenGL", created)

    def test_ends_when_the_process_that_owns_its_parent_ends(self):
        # The dead process's windows go without a WM_DESTROY to the saver's child.
        for how in ("killed", "exits"):
            with self.subTest(owner=how):
                owner = h.Driver()
                try:
                    parent = owner.run("parent-open 320 240").first("parent")
                    with h.Driver() as driver:
                        driver.start_saver("/p %s" % parent["hwnd"])
                        window = driver.find_saver_window()
                        self.assertEqual(window["parent"], parent["hwnd"])
                        if how == "killed":
                            owner.process.kill()
                        else:
                            owner.process.stdin.write(b"quit\n")
                            owner.process.stdin.flush()
                        owner.process.wait(timeout=60)
                        self.assertEqual(driver.wait_ended("its parent's process ended"), 0)
                finally:
                    owner.close()

    def test_draws_nothing_while_its_parent_has_no_client_area(self):
        with h.Driver() as driver:
            parent = driver.run("parent-open 320 240").first("parent")
            driver.start_saver("/p %s" % parent["hwnd"])
            hwnd = driver.find_saver_window()["hwnd"]
            saver = h.saver_process()
            # It draws while seen: its frames keep a processor busy for a part of the time.
            self.assertTrue(h.poll(lambda: h.processor_share(saver) > 0.05, timeout=30,
                                   interval=0), "the preview does not draw while seen")
            # No size at all, and a framed parent's client of 312 x 0 and 0 x 213 (this Wine
            # keeps a frame's least size unless a side is 0).
            for width, height in ((0, 0), (320, 0), (0, 240)):
                with self.subTest(outer=(width, height)):
                    shrunk = driver.run("parent-size %d %d" % (width, height)).first("parent")
                    client = numbers(shrunk["client"])
                    self.assertEqual(client[0] * client[1], 0, shrunk)
                    shares = []

                    def idle():
                        shares.append(h.processor_share(saver))
                        return shares[-1] < 0.03

                    self.assertTrue(h.poll(idle, timeout=30, interval=0),
                                    "the preview draws on in a parent with a client of %s: "
                                    "processors %s" % (shrunk["client"], shares[-5:]))
                    # Collapsed with it: nothing of the preview beyond the parent's client area.
                    assert_fills(self, driver, hwnd, shrunk)
                    grown = driver.run("parent-size 320 240").first("parent")
                    self.assertTrue(h.poll(lambda: h.processor_share(saver) > 0.05,
                                           timeout=30, interval=0),
                                    "the preview does not draw again in its parent's size")
                    assert_fills(self, driver, hwnd, grown)
            self.assertTrue(driver.running())

    def test_no_window_without_a_parent(self):
        with h.Driver() as driver:
            # A handle that once named a window and names none now.
            dead = driver.run("parent-open 100 100").first("parent")["hwnd"]
            driver.run("parent-close")
            desktop = driver.run("desktop").first("desktop")["hwnd"]
            # -3 is the message-only parent; so is 4294967293 in a 32-bit build. Neither it nor
            # the desktop is a window to draw a preview in.
            for switch in ("/p 0", "/p " + dead, "/p", "/p -3", "/p 4294967293",
                           "/p " + desktop):
                with self.subTest(switch=switch):
                    driver.start_saver(switch)
                    code, created = driver.wait_exit()
                    self.assertEqual(code, 0)
                    self.assertEqual(created, [])


class UnrecognisedSwitchTest(unittest.TestCase):
    def test_runs_nothing_and_ends_with_zero(self):
        quoted = '"%s"' % h.SAVER_WINDOWS
        lines = {
            "/x": quoted + " /x",
            "//s": quoted + " //s",
            "lone /": quoted + " /",
            "--s": quoted + " --s",
            # The blank is the only separator: a tab becomes the switch letter.
            "tab before /s": quoted + "\t/s",
        }
        with h.Driver() as driver:
            for case, line in lines.items():
                with self.subTest(case=case):
                    driver.start_saver(None, program=line)
                    code, created = driver.wait_exit()
                    self.assertEqual(code, 0)
                    self.assertEqual(created, [])


if __name__ == "__main__":
    unittest.main()
