"""The Debian package as Debian's own checker sees it, the licence notices it and `make install`
carry, and the install step's advice in a tree that has not been built. Needs build/linux first
(make linux)."""

import glob
import gzip
import hashlib
import io
import os
import re
import shutil
import subprocess
import tarfile
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FREEGLUT = glob.glob(os.path.join(TOP, "build", "deps", "freeglut-src", "freeglut-*"))
WLROOTS = glob.glob(os.path.join(TOP, "build", "deps", "wlroots-src", "wlroots-*"))
PROTOCOLS = [os.path.join(w, "protocol", "wlr-layer-shell-unstable-v1.xml")
             for w in WLROOTS[:1]] + ["/usr/share/wayland-protocols/stable/xdg-shell/xdg-shell.xml"]


def lines_of(path):
    with open(path, encoding="utf-8") as f:
        return f.read().splitlines()


def text_lines(lines):
    """The lines that carry words, without their indentation or trailing blanks."""
    return [line.strip() for line in lines if line.strip()]


def contains_run(haystack, needle):
    return any(haystack[i:i + len(needle)] == needle
               for i in range(len(haystack) - len(needle) + 1))


def dep5_paragraphs(text):
    """The copyright file's paragraphs as {field: value}; a continuation line's " ." is a blank."""
    paragraphs = []
    for block in text.strip("\n").split("\n\n"):
        fields, name = {}, None
        for line in block.splitlines():
            if line.startswith(" "):
                fields[name] += "\n" + ("" if line.strip() == "." else line[1:])
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


class FreeglutNoticeTest(unittest.TestCase):
    """The notice file quotes freeglut's own texts, word for word."""

    @unittest.skipUnless(FREEGLUT, "freeglut's source is not fetched (make deps)")
    def test_the_notice_quotes_the_geometry_file_header_and_copying(self):
        notice = text_lines(lines_of(os.path.join(TOP, "LICENSE.freeglut")))
        source = FREEGLUT[0]
        header = []
        for line in lines_of(os.path.join(source, "src", "fg_geometry.c")):
            if line.startswith(" * Copyright") or header:
                if line.strip() == "*/":
                    break
                header.append(re.sub(r"^ \* ?", "", line))
        copying = text_lines(lines_of(os.path.join(source, "COPYING")))
        self.assertGreater(len(header), 10, "no notice found in fg_geometry.c's header")
        for name, quoted in (("fg_geometry.c's header", text_lines(header)),
                             ("COPYING", copying)):
            with self.subTest(name):
                self.assertTrue(contains_run(notice, quoted),
                                f"LICENSE.freeglut does not quote {name} word for word")


class WaylandNoticeTest(unittest.TestCase):
    """The Wayland host's notice file quotes its protocol files' own notices, word for word."""

    @unittest.skipUnless(WLROOTS, "wlroots' source is not fetched (make deps)")
    def test_the_notice_quotes_each_protocol_files_copyright(self):
        notice = text_lines(lines_of(os.path.join(TOP, "LICENSE.wayland")))
        for path in PROTOCOLS:
            with self.subTest(os.path.basename(path)):
                text = "\n".join(lines_of(path))
                block = re.search(r"<copyright>(.*?)</copyright>", text, re.S).group(1)
                quoted = text_lines(block.splitlines())
                self.assertGreater(len(quoted), 5)
                self.assertTrue(contains_run(notice, quoted),
                                f"LICENSE.wayland does not quote {path} word for word")


class PackageTest(unittest.TestCase):
    """build/gyrolith_<version>_amd64.deb, built once for these tests."""

    @classmethod
    def setUpClass(cls):
        built = subprocess.run(["bash", os.path.join(TOP, "scripts", "make_deb.sh")],
                               capture_output=True, text=True, timeout=600,
                               stdin=subprocess.DEVNULL)
        if built.returncode != 0:
            raise AssertionError("make_deb.sh failed: " + built.stderr)
        cls.package = built.stdout.strip().split("deb: ", 1)[1]
        tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", cls.package], capture_output=True,
                             check=True, timeout=120).stdout
        cls.files = {}
        with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
            for member in archive.getmembers():
                if member.isfile():
                    cls.files[member.name[2:]] = archive.extractfile(member).read()
        cls.control = {}
        for field in ("Version", "Maintainer"):
            cls.control[field] = subprocess.run(
                ["dpkg-deb", "-f", cls.package, field], capture_output=True, text=True,
                check=True, timeout=60).stdout.strip()
        cls.epoch = int(os.environ.get("SOURCE_DATE_EPOCH") or subprocess.run(
            ["git", "-C", TOP, "log", "-1", "--format=%ct"], capture_output=True, text=True,
            check=True, timeout=60).stdout)

    def test_lintian_finds_nothing(self):
        result = subprocess.run(["lintian", "--pedantic", "--display-info", self.package],
                                capture_output=True, text=True, timeout=600,
                                stdin=subprocess.DEVNULL)
        tags = [line for line in (result.stdout + result.stderr).splitlines()
                if re.match(r"^[EWIPXO]: ", line)]
        self.assertEqual(tags, [])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_copyright_file_carries_both_licences(self):
        paragraphs = dep5_paragraphs(self.files["usr/share/doc/gyrolith/copyright"].decode())
        self.assertTrue(paragraphs[0].get("Format", "").endswith("/copyright-format/1.0/"))
        licences = {p["Files"]: p for p in paragraphs[1:]}
        ours = licences.get("*")
        licence = lines_of(os.path.join(TOP, "LICENSE"))
        self.assertIsNotNone(ours, "no paragraph for the project's own files")
        self.assertEqual("Copyright (c) " + ours["Copyright"], licence[2])
        self.assertEqual(text_lines(ours["License"].splitlines()[1:]), text_lines(licence[4:]))
        freeglut = [p for name, p in licences.items() if name.endswith("/fg_geometry.c")]
        self.assertEqual(len(freeglut), 1, "no paragraph for freeglut's geometry file")
        notice = text_lines(lines_of(os.path.join(TOP, "LICENSE.freeglut")))
        carried = text_lines(freeglut[0]["License"].splitlines()[1:])
        self.assertTrue(carried and contains_run(notice, carried) and
                        carried[-1] == notice[-1], "freeglut's notices are not all carried")
        self.assertNotIn("usr/share/doc/gyrolith/LICENSE", self.files)
        protocols = [p for name, p in licences.items() if name.endswith(".xml")]
        self.assertEqual(len(protocols), 2, "not one paragraph for each protocol file")
        notice = text_lines(lines_of(os.path.join(TOP, "LICENSE.wayland")))
        for paragraph in protocols:
            carried = text_lines(paragraph["License"].splitlines()[1:])
            self.assertTrue(carried and contains_run(notice, carried),
                            f"{paragraph['Files']}'s notice is not carried")
            self.assertIn("Copyright © " + paragraph["Copyright"].splitlines()[0], notice)

    def test_the_changelog_is_this_version_dated_by_the_release_time(self):
        packed = self.files["usr/share/doc/gyrolith/changelog.gz"]
        # gzip -n: no name and no time in the header.
        self.assertEqual(packed[4:8], b"\0\0\0\0")
        self.assertFalse(packed[3] & 0x08, "the gzip header names a file")
        text = gzip.decompress(packed).decode()
        self.assertTrue(text.startswith("gyrolith (%s) " % self.control["Version"]), text)
        trailer = re.search(r"^ -- (.+?)  (.+)$", text, re.M)
        self.assertIsNotNone(trailer, text)
        self.assertEqual(trailer.group(1), self.control["Maintainer"])
        date = subprocess.run(["date", "-u", "-d", trailer.group(2), "+%s"], capture_output=True,
                              text=True, check=True, timeout=60).stdout
        self.assertEqual(int(date), self.epoch)

    def test_md5sums_list_every_file_with_its_sum(self):
        control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", self.package],
                                 capture_output=True, check=True, timeout=60).stdout
        with tarfile.open(fileobj=io.BytesIO(control)) as archive:
            listed = archive.extractfile("./md5sums").read().decode()
        sums = {}
        for line in listed.splitlines():
            digest, path = line.split("  ", 1)
            sums[path] = digest
        self.assertEqual(sums, {path: hashlib.md5(data).hexdigest()
                                for path, data in self.files.items()})

    def test_the_programs_name_no_build_folder(self):
        for path in ("usr/libexec/xscreensaver/gyrolith", "usr/bin/gyrolith-wayland"):
            with self.subTest(path):
                program = self.files[path]
                self.assertNotIn(TOP.encode(), program)
                self.assertNotIn(b"/build/", program)

    def test_the_wayland_host_has_its_manual_page(self):
        page = gzip.decompress(self.files["usr/share/man/man1/gyrolith-wayland.1.gz"]).decode()
        self.assertIn("swayidle", page)
        for option in ("detail", "delay", "fps"):
            self.assertIn("\\-\\-" + option, page)


class InstallTest(unittest.TestCase):
    def test_make_install_puts_the_notices_beside_the_hack(self):
        with tempfile.TemporaryDirectory() as root:
            subprocess.run(["make", "--no-print-directory", "-C", TOP, "install",
                            "DESTDIR=" + root, "PREFIX=/usr"], capture_output=True, check=True,
                           timeout=120, stdin=subprocess.DEVNULL)
            for name in ("LICENSE", "LICENSE.freeglut", "LICENSE.wayland"):
                with self.subTest(name):
                    installed = os.path.join(root, "usr", "share", "doc", "gyrolith", name)
                    with open(installed, "rb") as f, open(os.path.join(TOP, name), "rb") as g:
                        self.assertEqual(f.read(), g.read())
                    self.assertEqual(os.stat(installed).st_mode & 0o777, 0o644)

    def test_make_uninstall_removes_what_make_install_put_and_nothing_else(self):
        def files_under(root):
            return sorted(os.path.relpath(os.path.join(folder, name), root)
                          for folder, _, names in os.walk(root) for name in names)

        def make(target, root):
            subprocess.run(["make", "--no-print-directory", "-C", TOP, target,
                            "DESTDIR=" + root, "PREFIX=/usr"], capture_output=True,
                           check=True, timeout=120, stdin=subprocess.DEVNULL)

        with tempfile.TemporaryDirectory() as root:
            # Another hack and its settings, there before and after.
            others = ["usr/libexec/xscreensaver/other", "usr/share/xscreensaver/config/other.xml"]
            for other in others:
                os.makedirs(os.path.dirname(os.path.join(root, other)), exist_ok=True)
                open(os.path.join(root, other), "w").close()
            make("install", root)
            self.assertEqual(files_under(root), sorted(others + [
                "usr/bin/gyrolith-wayland", "usr/libexec/xscreensaver/gyrolith",
                "usr/share/doc/gyrolith/LICENSE", "usr/share/doc/gyrolith/LICENSE.freeglut",
                "usr/share/doc/gyrolith/LICENSE.wayland", "usr/share/man/man1/gyrolith-wayland.1",
                "usr/share/xscreensaver/config/gyrolith.xml"]))
            make("uninstall", root)
            self.assertEqual(files_under(root), sorted(others))
            self.assertFalse(os.path.exists(os.path.join(root, "usr/share/doc/gyrolith")))
            make("uninstall", root)  # a second one finds nothing to do

    def test_in_an_unbuilt_tree_it_names_the_target_that_builds_the_hack(self):
        # This tree's Makefile in a folder with nothing built.
        with tempfile.TemporaryDirectory() as work:
            shutil.copy(os.path.join(TOP, "Makefile"), work)
            result = subprocess.run(["make", "--no-print-directory", "install",
                                     "DESTDIR=" + os.path.join(work, "root")], cwd=work,
                                    capture_output=True, text=True, timeout=120,
                                    stdin=subprocess.DEVNULL)
            self.assertNotEqual(result.returncode, 0)
            self.assertIn("run make linux", result.stderr)
            self.assertFalse(os.path.exists(os.path.join(work, "root")))


if __name__ == "__main__":
    unittest.main()
