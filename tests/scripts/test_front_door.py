"""The front door: make help names every target of the Makefile, a line each, and the README's
block of commands is the same list."""

import os
import re
import subprocess
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def help_lines():
    out = subprocess.run(["make", "--no-print-directory", "-s", "-C", TOP, "help"], check=True,
                         capture_output=True, text=True, timeout=60,
                         stdin=subprocess.DEVNULL).stdout
    return out.splitlines()


def readme_block():
    """The lines of the first code block after the README's "Build, run, test" heading."""
    with open(os.path.join(TOP, "README.md"), encoding="utf-8") as f:
        text = f.read()
    section = text.split("\n## Build, run, test\n", 1)[1]
    return section.split("```\n", 2)[1].splitlines()


class FrontDoorTest(unittest.TestCase):
    def test_help_names_every_target_once(self):
        with open(os.path.join(TOP, "Makefile"), encoding="utf-8") as f:
            phony = re.search(r"^\.PHONY:(.*)$", f.read(), re.MULTILINE).group(1).split()
        named = [re.match(r"make (\S+) +# \S", line).group(1) for line in help_lines()]
        self.assertEqual(len(named), len(set(named)), named)
        self.assertEqual(sorted(set(phony) - set(named)), [])

    def test_the_readme_block_is_make_help(self):
        self.assertEqual(readme_block(), help_lines())


if __name__ == "__main__":
    unittest.main()
