"""make_msi.sh's refusals, in a copy of what it reads: a version Windows Installer cannot hold,
a build missing or older than the tree, builds configured with other links, no release time outside a git checkout. Needs make
build first (it packages copies of the built savers)."""

import os
import shutil
import subprocess
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
READ = ["CMakeLists.txt", "scripts/make_msi.sh", "scripts/release.sh",
        "packaging/msi/gyrolith.wxs", "resources/gyrolith.ico", "build/win32/gyrolith.scr",
        "build/win64/gyrolith.scr", "build/win32/CMakeCache.txt", "build/win64/CMakeCache.txt"]


class MakeMsiTest(unittest.TestCase):
    def run_in_copy(self, args, change=None, epoch="1700000000"):
        with tempfile.TemporaryDirectory(prefix="gyrolith-make-msi-") as tree:
            for path in READ:
                os.makedirs(os.path.dirname(os.path.join(tree, path)), exist_ok=True)
                shutil.copyfile(os.path.join(TOP, path), os.path.join(tree, path))
            if change:
                change(tree)
            env = {k: v for k, v in os.environ.items() if k != "SOURCE_DATE_EPOCH"}
            if epoch:
                env["SOURCE_DATE_EPOCH"] = epoch
            result = subprocess.run(["bash", os.path.join(tree, "scripts", "make_msi.sh")] + args,
                                    capture_output=True, text=True, env=env, timeout=300,
                                    stdin=subprocess.DEVNULL)
            built = sorted(n for n in os.listdir(os.path.join(tree, "build"))
                           if n.endswith(".msi"))
            return result, built

    def test_it_builds_both_packages_in_a_copy(self):
        result, built = self.run_in_copy(["--version", "2.3.4"])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(built, ["gyrolith-2.3.4-x64.msi", "gyrolith-2.3.4-x86.msi"])

    def test_refusals(self):
        def bump_version(tree):
            path = os.path.join(tree, "CMakeLists.txt")
            with open(path) as f:
                text = f.read()
            with open(path, "w") as f:
                f.write(text.replace("project(gyrolith VERSION ", "project(gyrolith VERSION 9", 1))

        def remove_64_bit_build(tree):
            os.remove(os.path.join(tree, "build", "win64", "gyrolith.scr"))

        def configure_apart(tree):
            path = os.path.join(tree, "build", "win64", "CMakeCache.txt")
            with open(path) as f:
                text = f.read()
            with open(path, "w") as f:
                f.write(text.replace("GYROLITH_HOMEPAGE:STRING=", "GYROLITH_HOMEPAGE:STRING=x", 1))

        for case, args, change, epoch, said in [
            ("a minor number above 255", ["--version", "1.256.0"], None, "1", "within 255"),
            ("a version of two numbers", ["--version", "1.0"], None, "1", "not major.minor"),
            ("a build older than the tree", [], bump_version, "1", "run make win32"),
            ("a build missing", [], remove_64_bit_build, "1", "win64/gyrolith.scr is missing"),
            ("builds with other links", [], configure_apart, "1", "one home page and contact"),
            ("no release time outside a git checkout", [], None, None, "SOURCE_DATE_EPOCH"),
        ]:
            with self.subTest(case):
                result, built = self.run_in_copy(args, change, epoch)
                self.assertNotEqual(result.returncode, 0)
                self.assertIn(said, result.stderr)
                self.assertEqual(built, [])


if __name__ == "__main__":
    unittest.main()
