"""What the saver must not do beside drawing: the toolkit behind its solids would open the
serial port named by GLUT_DIALS_SERIAL and write to it."""

import os
import unittest

import harness as h

DIALS_CONTENT = b"dials\x00\x01\x02 must stay as written\n"


def setUpModule():
    h.require_environment(None)
    h.reg_delete_key(h.SAVER_KEY)


@h.same_on_both_builds
class ToolkitEffectsTest(unittest.TestCase):
    def test_a_run_leaves_the_file_named_for_the_dials_unchanged(self):
        windows = "C:\\dials_port.bin"
        path = h.prefix_path(windows)
        with open(path, "wb") as f:
            f.write(DIALS_CONTENT)
        self.addCleanup(os.remove, path)
        written = os.stat(path).st_mtime_ns

        with h.Driver(env={"GLUT_DIALS_SERIAL": windows}) as driver:
            driver.start_saver("/s")
            hwnd = driver.find_saver_window()["hwnd"]

            # Past the start-up, where the toolkit's initialisation would have run: a frame
            # with the stage in it is on the screen.
            h.wait_first_frame()
            driver.key(hwnd, "Escape")
            code, _ = driver.wait_exit()
            self.assertEqual(code, 0)

        with open(path, "rb") as f:
            self.assertEqual(f.read(), DIALS_CONTENT)
        self.assertEqual(os.stat(path).st_mtime_ns, written)


if __name__ == "__main__":
    unittest.main()
