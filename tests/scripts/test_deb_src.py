"""scripts/deb_src.sh, which make deps uses to derive the deb-src entries of Debian's freeglut
source from the machine's apt sources, over the layouts a Debian machine may have."""

import os
import subprocess
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(TOP, "scripts", "deb_src.sh")

CLASSIC = ("# a comment\n"
           "deb http://mirror.invalid/debian bookworm main\n"
           "  deb [arch=amd64] http://mirror.invalid/debian bookworm-updates main\n"
           "deb-src http://other.invalid/debian bookworm main\n")
DEB822 = ("Types: deb\n"
          "URIs: http://mirror.invalid/debian\n"
          "Suites: bookworm\n"
          "Components: main\n")


class DebSrcTest(unittest.TestCase):
    def derive(self, files):
        """Runs the script over an apt folder holding `files` (path: text); returns its status,
        its error output and the files it wrote."""
        with tempfile.TemporaryDirectory() as apt, tempfile.TemporaryDirectory() as out:
            os.makedirs(os.path.join(apt, "sources.list.d"))
            for path, text in files.items():
                with open(os.path.join(apt, path), "w") as f:
                    f.write(text)
            result = subprocess.run(["bash", SCRIPT, apt, out], capture_output=True, text=True,
                                    timeout=30, stdin=subprocess.DEVNULL)
            written = {}
            for name in sorted(os.listdir(out)):
                with open(os.path.join(out, name)) as f:
                    written[name] = f.read()
            return result.returncode, result.stderr, written

    def test_each_layout_gives_its_entries(self):
        classic_src = ("deb-src http://mirror.invalid/debian bookworm main\n"
                       "  deb-src [arch=amd64] http://mirror.invalid/debian bookworm-updates main\n")
        deb822_src = DEB822.replace("Types: deb", "Types: deb-src") + "\n"
        cases = [
            # The classic file alone, with sources.list.d/ empty, as a standard install has it.
            ("classic alone", {"sources.list": CLASSIC}, {"gyrolith-src.list": classic_src}),
            ("classic in sources.list.d", {"sources.list.d/a.list": CLASSIC},
             {"gyrolith-src.list": classic_src}),
            ("deb822 alone", {"sources.list.d/debian.sources": DEB822},
             {"gyrolith-src.sources": deb822_src}),
            ("both", {"sources.list": CLASSIC, "sources.list.d/debian.sources": DEB822},
             {"gyrolith-src.list": classic_src, "gyrolith-src.sources": deb822_src}),
        ]
        for name, files, expected in cases:
            with self.subTest(name):
                status, errors, written = self.derive(files)
                self.assertEqual(status, 0, errors)
                self.assertEqual(written, expected)

    def test_no_source_at_all_fails_and_says_why(self):
        for name, files in [("nothing", {}),
                            ("only comments", {"sources.list": "# deb http://x.invalid/ b main\n"})]:
            with self.subTest(name):
                status, errors, written = self.derive(files)
                self.assertNotEqual(status, 0)
                self.assertIn("no apt source", errors)
                self.assertEqual(written, {})


if __name__ == "__main__":
    unittest.main()
