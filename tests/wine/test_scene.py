"""The scene as the shipped saver draws it under Wine: the stage over the background of the
run's atmosphere, Enter switching day and night, and the drags that turn and move the camera."""

import unittest

import harness as h

DAY_TOGGLE = (241, 241, 240)  # (0.944, 0.946, 0.943) in 8-bit channels
DAY_SETUP = h.DAY_SETUP
NIGHT = h.NIGHT


def setUpModule():
    h.require_environment(None)
    h.reg_delete_key(h.SAVER_KEY)  # mouse control on, High detail


class SceneTest(unittest.TestCase):
    def start(self, driver):
        driver.start_saver("/s")
        self.hwnd = driver.find_saver_window()["hwnd"]
        shot = h.wait_first_frame()
        driver.wait_keyboard(self.hwnd)
        return shot

    def end(self, driver):
        driver.key(self.hwnd, "Escape")
        self.assertEqual(driver.wait_ended("Escape"), 0)

    def drag(self, driver, button, start, end):
        """A real drag, each step handled before the next: a press handled after the move
        would already see the cursor at its end, and the step would be lost."""
        if h.pointer() != start:
            h.move_cursor(driver, *start)
        driver.give("mousedown", button)
        h.wait_new_frames(2, "after the press of button %d" % button)
        h.move_cursor(driver, *end)
        driver.give("mouseup", button)

    def share(self, colour):
        s = h.screenshot()
        return s.count(colour) / (s.width * s.height)

    def test_enter_switches_the_background_and_the_stage_is_drawn(self):
        with h.Driver() as driver:
            shot = self.start(driver)
            first = h.atmosphere_of(shot.corners())

            # The exact clear colour shows wherever no geometry is drawn and where the fog is
            # complete; looking straight down there may be none until the camera's sweep
            # comes round, so wait for it in frames.
            # Only the day of the start is (241, 241, 241); only the toggle's is one lower in blue.
            def shows(colour, other, what):
                def test(s):
                    wanted = s.count(colour)
                    return wanted > 1000 and (other is None or s.count(other) * 10 < wanted)
                h.poll_frames(test, h.SWEEP_FRAMES, what)

            if first == "day":
                shows(DAY_SETUP, DAY_TOGGLE, "a start-of-day background")
            expected = "night" if first == "day" else "day"
            for _ in range(2):
                driver.key(self.hwnd, "Return")
                h.poll_frames(lambda s: h.atmosphere_of(s.corners()) == expected, 60,
                              "the switch to %s after Enter" % expected)
                if expected == "day":
                    shows(DAY_TOGGLE, DAY_SETUP, "a toggled-day background")
                else:
                    shows(NIGHT, None, "a night background")
                expected = "night" if expected == "day" else "day"

            driver.assert_keeps_running(self.hwnd, "Enter")
            self.end(driver)

    @h.same_on_both_builds
    def test_a_left_drag_turns_the_camera_below_the_floor(self):
        with h.Driver() as driver:
            shot = self.start(driver)
            if h.atmosphere_of(shot.corners()) == "night":
                driver.key(self.hwnd, "Return")
            # By day the floor near the stage is lit to pure white; from below it is culled.
            white = (255, 255, 255)
            above = h.poll_frames(lambda s: (lambda n: n if n > 2000 else None)(s.count(white)),
                                  h.SWEEP_FRAMES, "a lit floor seen from above")

            # 70 pixels down: pitch impulses of 0.181 a pixel that add up, through their decay,
            # to about 181 degrees, which the camera keeps: it swings on below the floor.
            self.drag(driver, 1, (512, 300), (512, 370))
            def floor_hidden(s):
                return s.count(white) < above // 10

            h.poll_frames(floor_hidden, h.SWEEP_FRAMES, "the floor hidden after the drag")
            # The camera keeps the turn: 180 frames later it is still below. Not every frame:
            # near the ends of its sweep, close in, the camera rises above the floor again
            # for a while; a turn that faded would show the floor for good.
            h.wait_new_frames(180, "after the floor was hidden")
            h.poll_frames(floor_hidden, h.SWEEP_FRAMES, "the floor hidden again: the turn lasts")
            driver.assert_keeps_running(self.hwnd, "the drag")
            self.end(driver)

    @h.same_on_both_builds
    def test_the_mirrored_instrument_stands_in_the_middle(self):
        with h.Driver() as driver:
            shot = self.start(driver)
            # Strong greens and blues come only from the landscape the instrument mirrors: the
            # marble and the lit floor are greys under the lights' pale tints. The instrument
            # stands on the world's vertical axis, which the camera always sees at mid-screen.
            for _ in range(3):
                px, width = shot.data, shot.width
                count = 0
                xs = 0
                for i in range(0, len(px), 3):
                    r, g, b = px[i], px[i + 1], px[i + 2]
                    if (g > r + 40 and g >= b) or (b > r + 40 and b > g):
                        count += 1
                        xs += (i // 3) % width
                self.assertGreater(count, 500, "no mirrored instrument")
                self.assertAlmostEqual(xs / count / width, 0.5, delta=0.08)
                h.wait_new_frames(5, "between the looks at the instrument")
                shot = h.screenshot()
            self.end(driver)

    @h.same_on_both_builds
    def test_a_right_drag_moves_the_camera_away(self):
        with h.Driver() as driver:
            shot = self.start(driver)
            day = h.atmosphere_of(shot.corners()) == "day"

            # The stage and the instrument are the mid tones: neither the pale day
            # background, fog and floor nor the dark night ones.
            def stage_share(s):
                px = s.data
                mid = 0
                for i in range(0, len(px), 21):
                    top = max(px[i], px[i + 1], px[i + 2])
                    if (top < 200) if day else (top > 40):
                        mid += 1
                return mid / (len(px) / 21)

            near = stage_share(shot)
            # Up and to the left: zoom falls by 0.21 per pixel, to its farthest limit, about
            # three times as far as at the start.
            self.drag(driver, 3, (700, 600), (200, 100))
            h.poll_frames(lambda s: stage_share(s) < near * 0.5, h.SWEEP_FRAMES,
                          "the scene moved away (stage %.2f at first)" % near)
            driver.assert_keeps_running(self.hwnd, "the drag")
            self.end(driver)


if __name__ == "__main__":
    unittest.main()
