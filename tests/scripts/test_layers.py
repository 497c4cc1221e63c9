"""The tree's layers as its includes show them: every include is named from the root of its
layer, and no layer reaches one it must not (the core no host, a host not the other, a host
nothing of the core beyond its door)."""

import os
import re
import subprocess
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)

# What each layer may include besides itself.
SEAM = r"platform/[a-z_]+\.h"
# The core's door for the hosts: the session, the run's type, the views and the frame's moment.
CORE_DOOR = [r"core/session\.h", r"core/render/saver_run\.h", r"core/render/frame\.h",
             r"core/scene/frame_time\.h"]
ALLOWED = {
    "core/": [r"core/", SEAM, r"resources/resource\.h"],
    "platform/": [r"platform/", r"gl_headers\.h"],
    "hosts/common/": [r"hosts/common/", SEAM] + CORE_DOOR,
    "hosts/null/": [r"hosts/null/", r"hosts/common/"] + CORE_DOOR,
    "hosts/win32/": [r"hosts/win32/", r"hosts/common/", r"platform/", r"resources/"] + CORE_DOOR,
    "hosts/posix/": [r"hosts/posix/", r"hosts/common/", SEAM] + CORE_DOOR,
    "hosts/x11/": [r"hosts/x11/", r"hosts/posix/", r"hosts/common/", r"platform/"] + CORE_DOOR,
    "hosts/wayland/": [r"hosts/wayland/", r"hosts/posix/", r"hosts/common/",
                       r"platform/"] + CORE_DOOR,
}


def allowed_by(layer, name):
    return any(re.fullmatch(a + ".*" if a.endswith("/") else a, name) for a in ALLOWED[layer])


def tracked_sources():
    out = subprocess.run(["git", "ls-files", "*.cpp", "*.h", "*.c"], cwd=TOP, check=True,
                         capture_output=True, text=True).stdout
    # freeglut's stand-ins are compiled beside its own file, by its own include names.
    return [p for p in out.split() if "freeglut_geometry/" not in p]


def includes(path):
    with open(os.path.join(TOP, path), encoding="utf-8") as f:
        return INCLUDE.findall(f.read())


class LayerTest(unittest.TestCase):
    def test_includes_name_their_file_from_the_root(self):
        wrong = []
        for path in tracked_sources():
            for name in includes(path):
                if name == "gl_headers.h" and path == "platform/gl.h":
                    continue
                if not os.path.isfile(os.path.join(TOP, name)):
                    wrong.append(f"{path}: {name}")
        self.assertEqual(wrong, [])

    def test_no_layer_includes_one_it_must_not(self):
        wrong = []
        for path in tracked_sources():
            for layer in ALLOWED:
                if not path.startswith(layer):
                    continue
                for name in includes(path):
                    if not allowed_by(layer, name):
                        wrong.append(f"{path}: {name}")
        self.assertEqual(wrong, [])

    def test_the_rule_catches_a_core_file_that_reaches_a_host(self):
        for name, ok in [("core/render/frame.h", True), ("platform/clock.h", True),
                         ("hosts/common/frame_pace.h", False),
                         ("hosts/win32/saver_window.h", False)]:
            self.assertEqual(allowed_by("core/", name), ok, name)
        for name, ok in [("hosts/common/program_options.h", True),
                         ("hosts/posix/process_signals.h", True),
                         ("core/session.h", True),
                         ("core/render/view_setup.h", False),
                         ("hosts/x11/x11_host.h", False)]:
            self.assertEqual(allowed_by("hosts/wayland/", name), ok, name)


if __name__ == "__main__":
    unittest.main()
