"""The scene as the shipped saver draws it under Wine: the stage over the background of the
run's atmosphere, Enter switching day and night, and a left drag turning the camera."""

import time
import unittest

import harness as h

DAY_TOGGLE = (241, 241, 240)  # (0.944, 0.946, 0.943) in 8-bit channels
DAY_SETUP = h.DAY_SETUP
NIGHT = h.NIGHT


def mean_difference(a, b):
    """Mean absolute channel difference of two screenshots of the same size."""
    step = 7  # every 7th byte is plenty and keeps this quick
    total = sum(abs(a.data[i] - b.data[i]) for i in range(0, len(a.data), step))
    return total / (len(a.data) / step)


def setUpModule():
    h.require_environment(None)
    h.reg_delete_key(h.SAVER_KEY)  # mouse control on, High detail


class SceneTest(unittest.TestCase):
    def start(self, driver):
        driver.start_saver("/s")
        driver.find_saver_window()

        # Until the first frame the screen may be black all over; wait for a drawn scene.
        def drawn():
            s = h.screenshot()
            atmosphere = h.atmosphere_of(s.corners())
            if atmosphere is None:
                return None
            background = DAY_SETUP if atmosphere == "day" else NIGHT
            middle = s.region(s.width // 3, s.height // 3, s.width // 3, s.height // 3)
            return s if middle.count(background) < len(middle) * 0.8 else None

        shot = h.poll(drawn, timeout=20)
        self.assertIsNotNone(shot, "no scene over an atmosphere showed")
        return shot

    def end(self, driver):
        h.xdotool("key", "Escape")
        code, _ = driver.wait_exit()
        self.assertEqual(code, 0)

    def drag(self, button, start, end):
        """A real drag. Wine needs time between the events: a press handled after the move
        would already see the cursor at its end, and the step would be lost."""
        h.xdotool("mousemove", *start)
        time.sleep(0.3)
        h.xdotool("mousedown", button)
        time.sleep(0.3)
        h.xdotool("mousemove", *end)
        time.sleep(0.3)
        h.xdotool("mouseup", button)

    def share(self, colour):
        s = h.screenshot()
        return s.count(colour) / (s.width * s.height)

    def test_enter_switches_the_background_and_the_stage_is_drawn(self):
        with h.Driver() as driver:
            shot = self.start(driver)
            first = h.atmosphere_of(shot.corners())

            # The exact clear colour shows wherever no geometry is drawn and where the fog is
            # complete; looking straight down there may be none for a while, so wait for it.
            # Only the day of the start is (241, 241, 241); only the toggle's is one lower in blue.
            def shows(colour, other):
                def test():
                    s = h.screenshot()
                    wanted = s.count(colour)
                    return wanted > 1000 and (other is None or s.count(other) * 10 < wanted)
                return h.poll(test, timeout=40, interval=0.2)

            if first == "day":
                self.assertTrue(shows(DAY_SETUP, DAY_TOGGLE), "no start-of-day background")
            expected = "night" if first == "day" else "day"
            for _ in range(2):
                h.xdotool("key", "Return")
                self.assertTrue(h.poll(lambda: h.atmosphere_of(h.screenshot().corners())
                                       == expected, timeout=10),
                                "Enter did not switch to %s" % expected)
                if expected == "day":
                    self.assertTrue(shows(DAY_TOGGLE, DAY_SETUP), "no toggled-day background")
                else:
                    self.assertTrue(shows(NIGHT, None), "no night background")
                expected = "night" if expected == "day" else "day"

            self.assertTrue(driver.still_running_after(300), "Enter ended the saver")
            self.end(driver)

    def motion(self, seconds):
        """How fast the picture moves over `seconds`: the mean difference of screenshots taken
        one after another, so that a fast turn is not lost between two far-apart ones."""
        total = 0.0
        pairs = 0
        previous = h.screenshot()
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline or pairs == 0:
            current = h.screenshot()
            total += mean_difference(previous, current)
            pairs += 1
            previous = current
        return total / pairs

    def test_a_left_drag_turns_the_camera(self):
        with h.Driver() as driver:
            self.start(driver)
            h.xdotool("mousemove", 512, 384)
            driver.run("sleep 3000")  # the instrument's first turn toward the camera
            idle = self.motion(1.5)
            # One move of 400 pixels to the right: the camera spins at 108 degrees a frame,
            # slowing by 7 % a frame, against at most 0.095 a frame of its own.
            self.drag(1, (300, 384), (700, 384))
            dragged = self.motion(0.6)

            self.assertGreater(dragged, 2 * idle + 1.0,
                               "idle %.2f, dragged %.2f" % (idle, dragged))
            self.assertTrue(driver.still_running_after(200), "the drag ended the saver")
            self.end(driver)

    def test_a_right_drag_moves_the_camera_away(self):
        with h.Driver() as driver:
            shot = self.start(driver)
            day = h.atmosphere_of(shot.corners()) == "day"

            # The stage and the instrument are the mid tones: neither the pale day
            # background, fog and floor nor the dark night ones.
            def stage_share():
                s = h.screenshot()
                px = s.data
                mid = 0
                for i in range(0, len(px), 21):
                    top = max(px[i], px[i + 1], px[i + 2])
                    if (top < 200) if day else (top > 40):
                        mid += 1
                return mid / (len(px) / 21)

            near = stage_share()
            # Up and to the left: zoom falls by 0.21 per pixel, to its farthest limit, about
            # three times as far as at the start.
            self.drag(3, (700, 600), (200, 100))
            far = h.poll(lambda: stage_share() < near * 0.5, timeout=10)
            self.assertTrue(far, "the scene did not move away (stage %.2f)" % near)
            self.assertTrue(driver.still_running_after(200), "the drag ended the saver")
            self.end(driver)


if __name__ == "__main__":
    unittest.main()
