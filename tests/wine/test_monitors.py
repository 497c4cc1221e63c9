"""The full-screen saver on a display of several monitors: one window over the virtual screen,
the scene on every monitor in a view of its own, black where no monitor is, and a window that
follows a change of the display mode.

Wine reports several monitors on Xvfb when winex11 takes its Xinerama path: RandR 1.5
monitors made with `xrandr --setmonitor` on one wide screen (served with -noreset, or they
vanish with the last client), and UseXRandR = N in the prefix, read when its wineserver
starts. tests/wine/run.sh runs this module on a display and in a prefix of its own, with
GYROLITH_MONITORS=1; without it the module is skipped, as it rearranges the screen.
"""

import os
import subprocess
import unittest

import harness as h

X11_DRIVER_KEY = "HKCU\\Software\\Wine\\X11 Driver"
MAGENTA = (255, 0, 255)  # the driver's backdrop; the saver never draws it
FULL_MODE = "1824x1024"  # the Xvfb screen as started, the largest mode it allows
START_MODE = ("800x600_gyrolith", "40 800 840 968 1056 600 601 605 628")
CHANGED_MODE = ("1280x1024_gyrolith", "108 1280 1328 1440 1688 1024 1025 1028 1066")


def setUpModule():
    if os.environ.get("GYROLITH_MONITORS") != "1":
        raise unittest.SkipTest("needs the display of several monitors that run.sh makes")
    h.require_environment(None)
    h.reg_delete_key(h.SAVER_KEY)


def xrandr(*args, check=True):
    return subprocess.run(["xrandr"] + list(args), capture_output=True, text=True, timeout=60,
                          stdin=subprocess.DEVNULL, check=check).stdout


def restart_wineserver():
    """Wine reads its display settings when the prefix's server starts."""
    for flag in ("-k", "-w"):
        subprocess.run(["wineserver", flag], stdin=subprocess.DEVNULL, capture_output=True,
                       timeout=60, env=h.wine_env())


def system_monitors():
    """(virtual rectangle, [(monitor rectangle, primary)]) as Wine reports them now."""
    reply = h.driver_once("monitors")
    virtual = [int(v) for v in reply.first("virtual")["rect"].split(",")]
    monitors = [([int(v) for v in m["rect"].split(",")], m["primary"] == "1")
                for m in reply.all("monitor")]
    return virtual, monitors


def use_monitors(monitors):
    """Gives the X screen the RandR monitors (name, width, height, x, y, primary) and has Wine
    see them through Xinerama. An empty list leaves the screen one monitor, seen through XRandR,
    whose modes can change."""
    xrandr("--output", "screen", "--mode", FULL_MODE)
    for line in xrandr("--listmonitors").splitlines()[1:]:
        name = line.split()[1].lstrip("+*")
        xrandr("--delmonitor", name, check=False)
    for i, (name, width, height, x, y, primary) in enumerate(monitors):
        geometry = "%d/%dx%d/%d+%d+%d" % (width, width // 4, height, height // 4, x, y)
        xrandr("--setmonitor", ("*" if primary else "") + name, geometry,
               "screen" if i == 0 else "none")
    if monitors:
        h.reg_set_string(X11_DRIVER_KEY, "UseXRandR", "N")
    else:
        h.reg_delete_value(X11_DRIVER_KEY, "UseXRandR")
    restart_wineserver()


def area_bytes(shot, left, top, width, height):
    return b"".join(shot.data[((y * shot.width) + left) * 3:((y * shot.width) + left + width) * 3]
                    for y in range(top, top + height))


def instrument_pixels(shot, left, top, width, height):
    """Count and mean x (as a fraction of the area's width) of the pixels in the area that only
    the instrument's mirrored landscape gives: strong greens and blues."""
    count = 0
    xs = 0
    for y in range(top, top + height):
        start = (y * shot.width + left) * 3
        line = shot.data[start:start + width * 3]
        for i in range(0, len(line), 3):
            r, g, b = line[i], line[i + 1], line[i + 2]
            if (g > r + 40 and g >= b) or (b > r + 40 and b > g):
                count += 1
                xs += i // 3
    return count, (xs / count / width if count else None)


class MonitorsCase(unittest.TestCase):
    # Window rectangle expected in Windows' coordinates, and per monitor its area in the X
    # screen (left, top, width, height); gaps are X areas that lie on no monitor.
    monitors = []
    window = None
    areas = []
    gaps = []

    @classmethod
    def setUpClass(cls):
        use_monitors(cls.monitors)

    def check_layout(self):
        virtual, monitors = system_monitors()
        self.assertEqual(virtual, self.window, "Wine does not report the layout made for it")
        self.assertEqual(len(monitors), len(self.areas), monitors)

    def show_saver(self, driver):
        """Starts /s over a magenta backdrop; returns the saver's window once the frames cover
        every monitor, and a screenshot of them."""
        driver.run("backdrop-open 255 0 255")
        driver.start_saver("/s")
        window = driver.find_saver_window()

        def drawn(shot):
            for left, top, width, height in self.areas:
                if shot.count(MAGENTA, left, top, width, height) > 0:
                    return None
                counted, _ = instrument_pixels(shot, left, top, width, height)
                if counted < 200:
                    return None
            return shot

        shot = h.poll_frames(drawn, h.SWEEP_FRAMES,
                             "the scene on every monitor (%s)" % type(self).__name__)
        return window, shot

    def check_views(self, shot):
        for left, top, width, height in self.areas:
            with self.subTest(monitor=(left, top, width, height)):
                counted, centre = instrument_pixels(shot, left, top, width, height)
                self.assertGreater(counted, 200, "no instrument on this monitor")
                # Each monitor's own camera sees the instrument's axis at its middle; a view
                # stretched over two monitors would put it at the seam.
                self.assertAlmostEqual(centre, 0.5, delta=0.08)
        for left, top, width, height in self.gaps:
            self.assertEqual(shot.count(h.NIGHT, left, top, width, height), width * height,
                             "the area on no monitor is not black")

    def run_layout(self):
        self.check_layout()
        with h.Driver() as driver:
            window, shot = self.show_saver(driver)
            self.assertEqual([int(v) for v in window["rect"].split(",")], self.window)
            self.check_views(shot)
            # The run goes on: every monitor shows a later moment, still in its own view.
            def moved_on(later):
                for left, top, width, height in self.areas:
                    if (area_bytes(later, left, top, width, height)
                            == area_bytes(shot, left, top, width, height)):
                        return None
                return later

            later = h.poll_frames(moved_on, 60, "a later moment on every monitor")
            self.check_views(later)
            driver.key(window["hwnd"], "a")
            code, created = driver.wait_exit()
            self.assertEqual(code, 0)
            self.assertEqual(created.count("OpenGL"), 1)


class SideBySideTest(MonitorsCase):
    """The primary of 1024 x 768 on the left, a second of 800 x 600 to its right."""
    monitors = [("LEFT", 1024, 768, 0, 0, True), ("RIGHT", 800, 600, 1024, 0, False)]
    window = [0, 0, 1824, 768]
    areas = [(0, 0, 1024, 768), (1024, 0, 800, 600)]
    gaps = [(1024, 600, 800, 168)]

    def test_every_monitor_shows_the_scene_in_its_own_view(self):
        self.run_layout()


class PrimaryOnTheRightTest(MonitorsCase):
    """The primary of 1024 x 768 on the right: the virtual screen starts at a negative x."""
    monitors = [("LEFT", 800, 600, 0, 0, False), ("RIGHT", 1024, 768, 800, 0, True)]
    window = [-800, 0, 1024, 768]
    areas = [(0, 0, 800, 600), (800, 0, 1024, 768)]
    gaps = [(0, 600, 800, 168)]

    def test_the_window_starts_left_of_the_primary(self):
        self.run_layout()


class DisplayChangeTest(unittest.TestCase):
    """One monitor whose mode changes from 800 x 600 to 1280 x 1024 during the run."""

    @classmethod
    def setUpClass(cls):
        for name, timings in (START_MODE, CHANGED_MODE):
            xrandr("--newmode", name, *timings.split(), check=False)
            xrandr("--addmode", "screen", name, check=False)
        use_monitors([])
        xrandr("--output", "screen", "--mode", START_MODE[0])
        restart_wineserver()

    @classmethod
    def tearDownClass(cls):
        xrandr("--output", "screen", "--mode", FULL_MODE, check=False)

    def test_the_window_follows_a_new_resolution(self):
        self.assertEqual(system_monitors()[0], [0, 0, 800, 600])
        with h.Driver() as driver:
            driver.start_saver("/s")
            window = driver.find_saver_window()
            self.assertEqual([int(v) for v in window["rect"].split(",")], [0, 0, 800, 600])
            h.poll_frames(lambda s: instrument_pixels(s, 0, 0, 800, 600)[0] > 200,
                          h.SWEEP_FRAMES, "a first frame with the instrument")

            driver.run("display-mode 1280 1024")

            def followed():
                found = driver.run("window %s" % window["hwnd"]).first("window")
                return [int(v) for v in found["rect"].split(",")] == [0, 0, 1280, 1024]

            self.assertTrue(h.poll(followed, timeout=20), "the window kept its first size")

            # The view follows too: the instrument stands in the middle of the whole new screen.
            def centred(shot):
                counted, centre = instrument_pixels(shot, 0, 0, 1280, 1024)
                return counted > 200 and abs(centre - 0.5) <= 0.08

            h.poll_frames(centred, h.SWEEP_FRAMES, "the scene filling the new screen")
            driver.key(window["hwnd"], "a")
            code, _ = driver.wait_exit()
            self.assertEqual(code, 0)
