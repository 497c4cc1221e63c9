"""The saver at the system DPIs users set (Wine's LogPixels 96, 144 and 192): it declares
itself per-monitor aware, its full-screen window covers the screen in the screen's own pixels,
and the settings dialog is laid out inside its client area at each, and again when it is told
that it has reached a monitor of another DPI.

Screenshots of the dialog at each DPI are kept in build/wine-shots/ for a look."""

import os
import subprocess
import unittest

import harness as h
from test_settings_dialog import CAPTION, DIALOG_CLASS

# Where Wine reads the system DPI; both are set alike and put back afterwards.
DPI_KEYS = ("HKCU\\Control Panel\\Desktop", "HKCC\\Software\\Fonts")
DPI_AWARENESS_PER_MONITOR = 2
MAGENTA = (255, 0, 255)  # the driver's backdrop, which the saver never draws
SHOTS = os.path.join(h.TOP, "build", "wine-shots")


def numbers(text):
    return [int(part) for part in text.split(",")]


def set_system_dpi(dpi):
    for key in DPI_KEYS:
        h.reg_set_dword(key, "LogPixels", dpi)


def keep_dialog_shot(rect, name):
    """The dialog's part of the screen as build/wine-shots/NAME.png."""
    shot = h.screenshot()
    left, top, right, bottom = rect
    os.makedirs(SHOTS, exist_ok=True)
    ppm = b"P6 %d %d 255\n" % (shot.width, shot.height) + shot.data
    subprocess.run(["convert", "ppm:-", "-crop", "%dx%d+%d+%d" % (right - left, bottom - top,
                                                                   left, top),
                    "+repage", os.path.join(SHOTS, name + ".png")],
                   input=ppm, check=True, timeout=60)


def setUpModule():
    h.require_environment(None)
    h.reg_delete_key(h.SAVER_KEY)


class SystemDpiTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.stored = {key: h.reg_query(key, "LogPixels") for key in DPI_KEYS}

    @classmethod
    def tearDownClass(cls):
        for key, value in cls.stored.items():
            if value is None:
                h.reg_delete_value(key, "LogPixels")
            else:
                h.reg_set_dword(key, "LogPixels", int(value[1], 16))

    def open_dialog(self, driver, dpi):
        driver.start_saver("/c")
        found = driver.run('find %s "%s" pid=child timeout=%d'
                           % (DIALOG_CLASS, CAPTION, h.START_TIMEOUT_MS)).first("window")
        window = driver.wait_shown(found["hwnd"])
        self.assertEqual(driver.run("dpi %s" % window["hwnd"]).first("dpi"),
                         {"system": str(dpi), "awareness": str(DPI_AWARENESS_PER_MONITOR)})
        return window

    def assert_controls_inside(self, driver, window):
        """Every control whole inside the dialog's client area; returns them by window."""
        client = numbers(window["client"])
        controls = driver.run("controls %s" % window["hwnd"]).all("control")
        self.assertEqual(len(controls), 16)
        for control in controls:
            x, y = numbers(control["pos"])
            width, height = numbers(control["size"])
            self.assertTrue(x >= 0 and y >= 0 and x + width <= client[0]
                            and y + height <= client[1] and width > 0 and height > 0,
                            "%s at %s, %s, in a client area of %s"
                            % (control["text"] or control["class"], control["pos"],
                               control["size"], window["client"]))
        return {c["hwnd"]: c for c in controls}

    def test_dialog_and_window_at_each_system_dpi(self):
        widths = {}
        for dpi in (96, 144, 192):
            with self.subTest(dpi=dpi):
                set_system_dpi(dpi)
                with h.Driver() as driver:
                    window = self.open_dialog(driver, dpi)
                    self.assert_controls_inside(driver, window)
                    widths[dpi] = numbers(window["client"])[0]
                    keep_dialog_shot(numbers(window["rect"]),
                                     "dialog-%s-%d" % (h.BUILD_NAME, dpi))
                    driver.run("click %s 2" % window["hwnd"])
                    self.assertEqual(driver.wait_exit()[0], 0)

                    driver.run("backdrop-open 255 0 255")
                    driver.start_saver("/s")
                    saver = driver.find_saver_window()
                    screen = h.screenshot()
                    self.assertEqual(numbers(saver["rect"]), [0, 0, screen.width, screen.height])
                    self.assertEqual(driver.run("dpi %s" % saver["hwnd"]).first("dpi")[
                        "awareness"], str(DPI_AWARENESS_PER_MONITOR))
                    shot = h.poll(lambda: (lambda s: s if s.count(MAGENTA) == 0 else None)(
                        h.screenshot()), timeout=h.FRAME_TIMEOUT)
                    self.assertIsNotNone(shot, "the saver left part of the screen undrawn")
                    driver.run("post %s WM_KEYDOWN 65" % saver["hwnd"])
                    self.assertEqual(driver.wait_exit()[0], 0)
        # The dialog grows with the DPI (its font's measures round, so not exactly).
        for dpi in (144, 192):
            self.assertAlmostEqual(widths[dpi] / widths[96], dpi / 96, delta=0.15 * dpi / 96,
                                   msg="client widths %r" % widths)

    def test_dialog_follows_a_move_to_a_monitor_of_another_dpi(self):
        """Told it is on a monitor of twice the DPI, the dialog opened at 96 is laid out as the
        dialog manager lays it out at 192; told it is back, as it was."""
        def layout(controls):
            return {c["hwnd"]: numbers(c["pos"]) + numbers(c["size"]) for c in controls}

        def order(controls):
            return [numbers(c["pos"]) + numbers(c["size"]) for c in controls.values()]

        def assert_near(got, wanted, what):
            self.assertEqual(len(got), len(wanted))
            for g, w in zip(got, wanted):
                self.assertTrue(all(abs(a - b) <= 2 for a, b in zip(g, w)),
                                "%s: %s, wanted %s" % (what, g, w))

        set_system_dpi(192)
        with h.Driver() as driver:
            window = self.open_dialog(driver, 192)
            at_192 = order(self.assert_controls_inside(driver, window))
            client_192 = numbers(window["client"])
            driver.run("click %s 2" % window["hwnd"])
            self.assertEqual(driver.wait_exit()[0], 0)

        set_system_dpi(96)
        with h.Driver() as driver:
            window = self.open_dialog(driver, 96)
            hwnd = window["hwnd"]
            at_96 = order(self.assert_controls_inside(driver, window))
            left, top, right, bottom = numbers(window["rect"])
            # The system's suggestion for twice the DPI: twice the size, 10 pixels on.
            suggested = [left + 10, top + 10, left + 10 + 2 * (right - left),
                         top + 10 + 2 * (bottom - top)]
            driver.run("dpi-changed %s 192 %d %d %d %d" % (hwnd, *suggested))
            moved = driver.window(hwnd)
            self.assertEqual(numbers(moved["rect"])[:2], suggested[:2])
            assert_near([numbers(moved["client"])], [client_192], "the client area at 192")
            assert_near(order(self.assert_controls_inside(driver, moved)), at_192,
                        "a control at 192")
            keep_dialog_shot(numbers(moved["rect"]), "dialog-%s-96-moved-to-192" % h.BUILD_NAME)

            driver.run("dpi-changed %s 96 %d %d %d %d" % (hwnd, left, top, right, bottom))
            back = driver.window(hwnd)
            self.assertEqual(numbers(back["rect"]), [left, top, right, bottom])
            assert_near(order(self.assert_controls_inside(driver, back)), at_96,
                        "a control back at 96")
            driver.run("click %s 2" % hwnd)
            self.assertEqual(driver.wait_exit()[0], 0)


if __name__ == "__main__":
    unittest.main()
