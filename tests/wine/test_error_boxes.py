"""The three error boxes of the saver window's set-up, each forced in a test build
(gyrolith_faults.scr, never shipped): the text and caption, the box above everything and in
front until OK is pressed, in the full-screen saver and in the preview; OK then ends the run
with 0 and the screen-saver-running state lowered."""

import os
import shutil
import unittest

import harness as h

FAULTS_BUILT = os.path.join(h.FIXTURES, "gyrolith_faults.scr")
FAULTS_WINDOWS = h.SAVER_DIR_WINDOWS + "\\gyrolith_faults.scr"
WS_EX_TOPMOST = 0x8

BOXES = {
    "register-class": "RegisterClass() failed:  Cannot register window class.",
    "choose-pixel-format": "ChoosePixelFormat() failed:  Cannot find a suitable pixel format.",
    "set-pixel-format": "SetPixelFormat() failed:  Cannot set format specified.",
    "create-context": "wglCreateContext() failed:  Cannot create a rendering context.",
    "make-current": "wglMakeCurrent() failed:  Cannot activate the rendering context.",
}

# Longer than the few seconds in which a box that the saver's own rules close goes away.
STAYS_MS = 7000


def setUpModule():
    h.require_environment(None)
    if not os.path.exists(FAULTS_BUILT):
        raise unittest.SkipTest("build/win32/fixtures lacks gyrolith_faults.scr: run make build")
    shutil.copy2(FAULTS_BUILT, h.prefix_path(FAULTS_WINDOWS))
    h.reg_delete_key(h.SAVER_KEY)
    h.reg_delete_value(h.APP_DEFAULTS_KEY, "Version")
    h.reg_delete_value(h.SYSTEM_SAVER_KEY, "Password Delay")


@h.same_on_both_builds
class ErrorBoxTest(unittest.TestCase):
    def start(self, driver, arguments):
        self.assertEqual(h.saver_running_state(), 0,
                         "a saver ended without lowering the running state before this test")
        driver.run("app " + FAULTS_WINDOWS)
        driver.run('start "%s" %s' % (FAULTS_WINDOWS, arguments))
        reply = driver.run("find #32770 Error pid=child timeout=%d" % h.START_TIMEOUT_MS,
                           check=False)
        self.assertTrue(reply.ok, "no box with the caption Error: %s" % reply.error)
        return reply.first("window")

    def check_box(self, driver, box, text):
        """Waits until the box is up in front (found, it may still be in the making), then
        checks its text, its one button and its place above everything."""

        def up_in_front():
            now = driver.run("window %s" % box["hwnd"], check=False)
            front = driver.run("foreground").first("foreground").get("hwnd")
            return now.ok and now.first("window")["visible"] == "1" and front == box["hwnd"]

        self.assertTrue(h.poll(up_in_front, timeout=20), "the box never came up in front")
        shown = driver.run("window %s" % box["hwnd"]).first("window")
        self.assertEqual(shown["owner"], "0")
        self.assertTrue(int(shown["exstyle"], 16) & WS_EX_TOPMOST, "the box is not topmost")
        controls = driver.run("controls %s" % box["hwnd"]).all("control")
        texts = [c["text"] for c in controls if c["class"].lower() == "static" and c["text"]]
        buttons = [c["text"] for c in controls if c["class"].lower() == "button"]
        self.assertEqual(texts, [text])
        self.assertEqual(buttons, ["OK"])

    def press_ok_and_expect_the_end(self, driver, box):
        ok_id = [c["id"] for c in driver.run("controls %s" % box["hwnd"]).all("control")
                 if c["text"] == "OK"][0]
        driver.run("click %s %s" % (box["hwnd"], ok_id))
        code, _ = driver.wait_exit()
        self.assertEqual(code, 0)
        self.assertEqual(h.saver_running_state(), 0)

    def test_full_screen_box_stays_in_front_until_ok(self):
        for fault, text in BOXES.items():
            with self.subTest(fault=fault), h.Driver({"GYROLITH_FAULT": fault}) as driver:
                box = self.start(driver, "/s")
                self.check_box(driver, box, text)
                # Nothing of the saver covers it: its window is gone.
                gone = driver.run("find OpenGL SaverWindow pid=child timeout=0", check=False)
                self.assertFalse(gone.ok, "the saver window is still there")

                self.assertTrue(driver.still_running_after(STAYS_MS),
                                "the run ended before OK was pressed")
                now = driver.run("window %s" % box["hwnd"], check=False)
                self.assertTrue(now.ok, "the box went away by itself")
                self.assertEqual(now.first("window")["visible"], "1")
                self.press_ok_and_expect_the_end(driver, box)

    def test_preview_box_until_ok(self):
        for fault, text in BOXES.items():
            with self.subTest(fault=fault), h.Driver({"GYROLITH_FAULT": fault}) as driver:
                parent = driver.run("parent-open 320 240").first("parent")
                box = self.start(driver, "/p %s" % parent["hwnd"])
                self.check_box(driver, box, text)
                self.press_ok_and_expect_the_end(driver, box)
