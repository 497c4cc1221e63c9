"""The Debian packages and their source package as Debian's own checker sees them, what they
carry, their build without network, the licence notices `make install` carries, and the install
step's advice in a tree that has not been built. Needs build/linux first (make linux)."""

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


def deb_files(package):
    """{path: bytes} of a .deb's files."""
    tar = subprocess.run(["dpkg-deb", "--fsys-tarfile", package], capture_output=True,
                         check=True, timeout=120).stdout
    files = {}
    with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
        for member in archive.getmembers():
            if member.isfile():
                files[member.name[2:]] = archive.extractfile(member).read()
    return files


def deb_field(package, field):
    return subprocess.run(["dpkg-deb", "-f", package, field], capture_output=True, text=True,
                          check=True, timeout=60).stdout.strip()


def source_version(package):
    """The version of the Debian source PACKAGE that make deps fetched into build/deps."""
    dsc = glob.glob(os.path.join(TOP, "build", "deps", package + "-src", package + "_*.dsc"))
    with open(dsc[0], encoding="utf-8") as f:
        return re.search(r"^Version: (.+)$", f.read(), re.M).group(1)


class PackageTest(unittest.TestCase):
    """make deb's two packages and the source package they are built from, built once."""

    @classmethod
    def setUpClass(cls):
        built = subprocess.run(["bash", os.path.join(TOP, "scripts", "make_deb.sh")],
                               capture_output=True, text=True, timeout=900,
                               stdin=subprocess.DEVNULL)
        if built.returncode != 0:
            raise AssertionError("make_deb.sh failed: " + built.stderr)
        cls.debs = {}
        for line in built.stdout.splitlines():
            path = line.split("deb: ", 1)[1]
            cls.debs[os.path.basename(path).split("_")[0]] = path
        cls.files = {name: deb_files(path) for name, path in cls.debs.items()}
        cls.version = subprocess.run(["dpkg-parsechangelog", "-l",
                                      os.path.join(TOP, "debian", "changelog"), "-S",
                                      "Version"], capture_output=True, text=True, check=True,
                                     timeout=60).stdout.strip()
        cls.dsc = os.path.join(TOP, "build", "dsc", "gyrolith_%s.dsc" % cls.version)
        cls.work = tempfile.mkdtemp(prefix="gyrolith-package.")
        cls.source = os.path.join(cls.work, "source")
        subprocess.run(["dpkg-source", "-x", cls.dsc, cls.source], capture_output=True,
                       check=True, timeout=120)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.work, ignore_errors=True)

    def test_lintian_finds_nothing_in_the_source_and_both_packages(self):
        result = subprocess.run(["lintian", "--pedantic", "--display-info", self.dsc] +
                                sorted(self.debs.values()), capture_output=True, text=True,
                                timeout=600, stdin=subprocess.DEVNULL)
        tags = [line for line in (result.stdout + result.stderr).splitlines()
                if re.match(r"^[EWIPXO]: ", line)]
        # There is no upstream download site for a watch file to follow.
        self.assertEqual([t for t in tags if "debian-watch-file-is-missing" not in t], [])
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_two_packages_one_for_each_desktop(self):
        self.assertEqual(sorted(self.debs), ["gyrolith", "gyrolith-wayland"])
        hack, wayland = self.files["gyrolith"], self.files["gyrolith-wayland"]
        self.assertIn("usr/libexec/xscreensaver/gyrolith", hack)
        self.assertNotIn("usr/bin/gyrolith-wayland", hack)
        self.assertIn("usr/bin/gyrolith-wayland", wayland)
        self.assertFalse([f for f in wayland if "xscreensaver" in f or "applications" in f])
        depends = {name: deb_field(path, "Depends") for name, path in self.debs.items()}
        self.assertNotRegex(depends["gyrolith-wayland"], r"libx11|libxcb|libgl1\b|libglx")
        self.assertRegex(depends["gyrolith-wayland"], r"libwayland-client0")
        self.assertNotRegex(depends["gyrolith"], r"wayland|libegl")
        self.assertRegex(depends["gyrolith"], r"libx11-6")
        self.assertEqual(deb_field(self.debs["gyrolith"], "Recommends"),
                         "xscreensaver | mate-screensaver")
        self.assertNotIn("xscreensaver", deb_field(self.debs["gyrolith-wayland"], "Recommends"))
        # The Wayland program leaves the old package that carried it.
        for field in ("Breaks", "Replaces"):
            self.assertEqual(deb_field(self.debs["gyrolith-wayland"], field),
                             "gyrolith (<< 1.0.1~)")
        for path in self.debs.values():
            self.assertEqual(deb_field(path, "Homepage"), "https://example.org/gyrolith/")
            self.assertEqual(deb_field(path, "Version"), self.version)

    def test_the_lock_has_its_pam_service_as_a_conffile(self):
        service = "etc/pam.d/gyrolith-wayland"
        with open(os.path.join(TOP, "hosts", "wayland", "gyrolith-wayland.pam"), "rb") as f:
            upstream = f.read()
        self.assertEqual(self.files["gyrolith-wayland"][service], upstream)
        self.assertIn(b"@include common-auth", upstream.splitlines())
        self.assertNotIn(service, self.files["gyrolith"])
        control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", self.debs["gyrolith-wayland"]],
                                 capture_output=True, check=True, timeout=60).stdout
        with tarfile.open(fileobj=io.BytesIO(control)) as archive:
            conffiles = archive.extractfile("./conffiles").read().decode().split()
        self.assertEqual(conffiles, ["/" + service])
        # common-auth is libpam-runtime's.
        self.assertIn("libpam-runtime", deb_field(self.debs["gyrolith-wayland"],
                                                  "Depends").split(", "))

    @unittest.skipUnless(FREEGLUT and WLROOTS, "the Debian sources are not fetched (make deps)")
    def test_static_built_using_names_the_sources_compiled_in(self):
        freeglut = "freeglut (= %s)" % source_version("freeglut")
        wlroots = "wlroots (= %s)" % source_version("wlroots")
        self.assertEqual(deb_field(self.debs["gyrolith"], "Static-Built-Using"), freeglut)
        wayland = deb_field(self.debs["gyrolith-wayland"], "Static-Built-Using").split(", ")
        self.assertEqual(wayland[0], freeglut)
        self.assertEqual(wayland[2], wlroots)
        self.assertRegex(wayland[1], r"^wayland-protocols \(= [0-9][^)]*\)$")

    def test_the_copyright_file_names_the_source_packages_files_and_carries_every_notice(self):
        for name, files in self.files.items():
            self.assertEqual(files["usr/share/doc/%s/copyright" % name],
                             self.files["gyrolith"]["usr/share/doc/gyrolith/copyright"])
            self.assertFalse([f for f in files if os.path.basename(f).startswith("LICENSE")])
        text = self.files["gyrolith"]["usr/share/doc/gyrolith/copyright"].decode()
        paragraphs = dep5_paragraphs(text)
        self.assertTrue(paragraphs[0].get("Format", "").endswith("/copyright-format/1.0/"))
        licences = {p["Files"]: p for p in paragraphs[1:] if "Files" in p}
        # Every pattern names files of the source package, none a build tree's or the system's.
        for pattern in " ".join(licences).split():
            with self.subTest(pattern):
                self.assertFalse(pattern.startswith("/") or "build/" in pattern)
                self.assertTrue(glob.glob(os.path.join(self.source, pattern)), pattern)
        self.assertTrue(os.path.isfile(os.path.join(self.source, "freeglut/src/fg_geometry.c")))
        self.assertTrue(os.path.isfile(os.path.join(
            self.source, "wlroots/protocol/wlr-layer-shell-unstable-v1.xml")))
        licence = lines_of(os.path.join(TOP, "LICENSE"))
        self.assertEqual("Copyright (c) " + licences["*"]["Copyright"], licence[2])
        expat = [p for p in paragraphs if p.get("License", "").startswith("Expat\n")]
        self.assertEqual(text_lines(expat[0]["License"].splitlines()[1:]), text_lines(licence[4:]))
        notice = text_lines(lines_of(os.path.join(TOP, "LICENSE.freeglut")))
        carried = text_lines(licences["freeglut/*"]["License"].splitlines()[1:])
        self.assertTrue(carried and contains_run(notice, carried) and carried[-1] == notice[-1],
                        "freeglut's notices are not all carried")
        # Both protocol files' notices: wlroots' as its paragraph, xdg-shell's in the header.
        notice = text_lines(lines_of(os.path.join(TOP, "LICENSE.wayland")))
        for carried in (licences["wlroots/*"]["License"].splitlines()[1:],
                        paragraphs[0]["Comment"].split("\n\n", 1)[1].splitlines()):
            carried = text_lines(carried)
            self.assertTrue(len(carried) > 5 and contains_run(notice, carried), carried[:3])

    def test_the_changelog_is_the_kept_one_with_its_history(self):
        with open(os.path.join(TOP, "debian", "changelog"), "rb") as f:
            kept = f.read()
        self.assertGreaterEqual(kept.count(b"\n -- "), 2, "the changelog lost its history")
        for name, files in self.files.items():
            packed = files["usr/share/doc/%s/changelog.Debian.gz" % name]
            # gzip -n: no name and no time in the header.
            self.assertEqual(packed[4:8], b"\0\0\0\0")
            self.assertFalse(packed[3] & 0x08, "the gzip header names a file")
            self.assertEqual(gzip.decompress(packed), kept)

    def test_md5sums_list_every_file_with_its_sum(self):
        for name, path in self.debs.items():
            control = subprocess.run(["dpkg-deb", "--ctrl-tarfile", path],
                                     capture_output=True, check=True, timeout=60).stdout
            with tarfile.open(fileobj=io.BytesIO(control)) as archive:
                listed = archive.extractfile("./md5sums").read().decode()
                # dpkg keeps the conffiles' sums apart.
                conffiles = archive.extractfile("./conffiles").read().decode().split() \
                    if "./conffiles" in archive.getnames() else []
            sums = dict(reversed(line.split("  ", 1)) for line in listed.splitlines())
            self.assertEqual(sums, {p: hashlib.md5(data).hexdigest()
                                    for p, data in self.files[name].items()
                                    if "/" + p not in conffiles}, name)

    def test_the_programs_name_no_build_folder(self):
        for name, path in (("gyrolith", "usr/libexec/xscreensaver/gyrolith"),
                           ("gyrolith-wayland", "usr/bin/gyrolith-wayland")):
            with self.subTest(path):
                program = self.files[name][path]
                self.assertNotIn(TOP.encode(), program)
                self.assertNotIn(b"/build/", program)
                self.assertNotIn(self.source.encode(), program)

    def test_every_option_of_help_is_in_the_manual_page(self):
        pages = (("gyrolith", "usr/libexec/xscreensaver/gyrolith", "usr/share/man/man6/gyrolith.6x.gz"),
                 ("gyrolith-wayland", "usr/bin/gyrolith-wayland",
                  "usr/share/man/man1/gyrolith-wayland.1.gz"))
        for name, program, page in pages:
            with self.subTest(name):
                with tempfile.NamedTemporaryFile(dir=self.work, delete=False) as f:
                    f.write(self.files[name][program])
                os.chmod(f.name, 0o755)
                usage = subprocess.run([f.name, "--help"], capture_output=True, text=True,
                                       check=True, timeout=60).stdout
                options = set(re.findall(r"--[a-z][a-z-]+", usage))
                self.assertGreaterEqual(len(options), 5, usage)
                text = gzip.decompress(self.files[name][page]).decode()
                for option in sorted(options):
                    self.assertIn(option.replace("-", "\\-"), text, option)
                version = subprocess.run([f.name, "--version"], capture_output=True, text=True,
                                         check=True, timeout=60).stdout
                self.assertEqual(version, "%s %s\n" % (name, self.version.split("-")[0]))

    def test_mate_and_xscreensaver_find_the_hack(self):
        entry = self.files["gyrolith"]["usr/share/applications/screensavers/gyrolith.desktop"]
        fields = dict(line.split("=", 1) for line in entry.decode().splitlines() if "=" in line)
        self.assertEqual(fields["Exec"], "/usr/libexec/xscreensaver/gyrolith --root")
        self.assertEqual(fields["Categories"], "Screensaver;")
        self.assertEqual(fields["OnlyShowIn"], "MATE;")
        self.assertEqual(fields["Name"], "QUINTAROS no.5")
        settings = self.files["gyrolith"]["usr/share/xscreensaver/config/gyrolith.xml"].decode()
        self.assertIn('_label="QUINTAROS no.5"', settings)
        # The settings window shows the description's first paragraph and its last line.
        description = re.search(r"<_description>(.*)</_description>", settings, re.S).group(1)
        paragraphs = description.strip().split("\n\n")
        self.assertTrue(paragraphs[0].startswith("A gimballed clock instrument"), paragraphs[0])
        self.assertRegex(paragraphs[-1], r"^Written by .+; \d{4}\.$")

    @unittest.skipUnless(os.getuid() == 0, "a network namespace needs root")
    def test_the_source_package_builds_with_no_network_and_no_git(self):
        # A copy of the source package only: no .git above it, and no network at all.
        build = os.path.join(self.work, "offline")
        shutil.copytree(self.source, build)
        result = subprocess.run(["unshare", "--net", "env", "GIT_DIR=/nonexistent",
                                 "dpkg-buildpackage", "-us", "-uc", "-b"], cwd=build,
                                capture_output=True, text=True, timeout=900,
                                stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 0, result.stdout[-3000:] + result.stderr[-3000:])
        for name, path in self.debs.items():
            with open(path, "rb") as f, open(os.path.join(self.work, os.path.basename(path)),
                                             "rb") as g:
                self.assertEqual(f.read(), g.read(), name + " differs between the two builds")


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
                "usr/share/man/man6/gyrolith.6x",
                "usr/share/applications/screensavers/gyrolith.desktop",
                "usr/share/doc/gyrolith/LICENSE", "usr/share/doc/gyrolith/LICENSE.freeglut",
                "usr/share/doc/gyrolith/LICENSE.wayland", "usr/share/man/man1/gyrolith-wayland.1",
                "usr/share/xscreensaver/config/gyrolith.xml", "etc/pam.d/gyrolith-wayland"]))
            with open(os.path.join(root, "etc/pam.d/gyrolith-wayland"), "rb") as f, \
                    open(os.path.join(TOP, "hosts/wayland/gyrolith-wayland.pam"), "rb") as g:
                self.assertEqual(f.read(), g.read())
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
