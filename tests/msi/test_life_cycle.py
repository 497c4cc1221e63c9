"""The life cycle of one Windows Installer package under Wine, on a fresh prefix of its
bitness: a table of cases run in order on that one prefix, each on the state the cases before
it left (install, files, the saver run from its system folder, the uninstall entry, a
downgrade refused, an upgrade, the uninstall that leaves nothing behind).

tests/msi/run.sh runs it once per package, each on an Xvfb of its own, and sets the
environment: GYROLITH_MSI_ARCH (x64 or x86), GYROLITH_MSI_PACKAGES (the folder of the test
packages of a higher and a lower version), WINEPREFIX, WINEARCH and GYROLITH_TEST_PREFIX (the
same fresh folder), DISPLAY, and for the 64-bit prefix WINELOADER and GYROLITH_WIN32_BUILD as
the Wine layer has them (the harness reads them when imported)."""

import os
import re
import shutil
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                                "wine"))
import harness as h  # noqa: E402
import package_checks as checks  # noqa: E402
import prefix_state  # noqa: E402

ARCH = os.environ.get("GYROLITH_MSI_ARCH", "")
TEST_PACKAGES = os.environ.get("GYROLITH_MSI_PACKAGES", "")
WINE32 = "/usr/lib/wine/wine"
WINE64 = "/usr/lib/wine/wine64"
BUILD = os.path.join(h.TOP, "build")
VERSION = checks.Wanted("x64", "").project_version
# How long a Wine tool (wineboot, msiexec, regedit) may take to end: generous for a loaded
# machine; each returns as soon as the tool has ended.
WINE_TOOL_TIMEOUT = 300

UNINSTALL = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
UNINSTALL_32 = "HKLM\\Software\\Wow6432Node\\Microsoft\\Windows\\CurrentVersion\\Uninstall"
PRODUCTS = "HKLM\\Software\\Classes\\Installer\\Products"
ERROR_INSTALL_FAILURE = 1603  # a launch condition refused it
ERROR_INSTALL_PLATFORM_UNSUPPORTED = 1633

# What each package puts where, which loader and driver run each saver, and the package of
# the other bitness, which this prefix refuses.
PACKAGES = {
    "x64": {
        "winearch": "win64", "loader": WINE64,
        "files": {"system32": "win64", "syswow64": "win32"},
        "savers": [(WINE64, "win64", "C:\\windows\\system32\\gyrolith.scr"),
                   (WINE32, "win32", "C:\\windows\\syswow64\\gyrolith.scr")],
        "other": ("x86", ERROR_INSTALL_FAILURE),
    },
    "x86": {
        "winearch": "win32", "loader": WINE32,
        "files": {"system32": "win32"},
        "savers": [(WINE32, "win32", "C:\\windows\\system32\\gyrolith.scr")],
        "other": ("x64", ERROR_INSTALL_PLATFORM_UNSUPPORTED),
    },
}


def shipped(arch, version=VERSION):
    folder = BUILD if version == VERSION else TEST_PACKAGES
    return os.path.join(folder, "gyrolith-%s-%s.msi" % (version, arch))


def test_versions():
    """The versions of the test packages, lower and higher than the project's."""
    found = {}
    for name in os.listdir(TEST_PACKAGES):
        match = re.fullmatch(r"gyrolith-([0-9.]+)-%s\.msi" % ARCH, name)
        if match:
            found[tuple(int(p) for p in match.group(1).split("."))] = match.group(1)
    project = tuple(int(p) for p in VERSION.split("."))
    lower = [v for k, v in found.items() if k < project]
    higher = [v for k, v in found.items() if k > project]
    assert len(lower) == 1 and len(higher) == 1, "no one lower and one higher package: %r" % found
    return lower[0], higher[0]


def product_code(path):
    return checks.Package(path).property("ProductCode").upper()


def packed(code):
    """A product code as Windows Installer's keys name it: each part's digits reversed, the
    last two parts byte by byte."""
    hexits = code.strip("{}").replace("-", "")
    parts = [hexits[:8][::-1], hexits[8:12][::-1], hexits[12:16][::-1]]
    parts += [hexits[i:i + 2][::-1] for i in range(16, 32, 2)]
    return "".join(parts)


def windows(path):
    """A Unix path as the prefix's Z: drive names it."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine_tool(*args, timeout):
    """Runs a Wine tool with the prefix's loader until it ends; (exit code, output). Wine cuts
    exit codes to their low byte. The output goes through a file: the services a first
    program starts would hold a pipe open long after it ended."""
    log = os.path.join(WORK, "wine-tool.log")
    with open(log, "wb") as out:
        code = subprocess.run([PACKAGES[ARCH]["loader"]] + list(args), stdout=out,
                              stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL,
                              env=h.wine_env(), timeout=timeout).returncode
    with open(log, "rb") as f:
        return code, f.read().decode("latin-1")


def read_log(path):
    """A log of msiexec's, in UTF-16 where it starts with its mark."""
    with open(path, "rb") as f:
        data = f.read()
    return data.decode("utf-16", "replace") if data[:2] == b"\xff\xfe" else data.decode("latin-1")


def msiexec(*args, log):
    code, _ = wine_tool("msiexec", *args, "/qn", "/l*v", windows(log),
                        timeout=WINE_TOOL_TIMEOUT)
    return code


def registry_tree(key):
    """{key: {value name: data}} of `reg query KEY /s`, {} when the key is missing."""
    result = h.reg("query", key, "/s", check=False)
    tree, current = {}, None
    for line in result.stdout.decode("latin-1").splitlines():
        if line.startswith("HKEY_"):
            current = tree.setdefault(line.strip(), {})
        elif current is not None and line.startswith("    "):
            words = line.strip().split(None, 2)
            if len(words) >= 2 and words[1].startswith("REG_"):
                current[words[0]] = words[2] if len(words) == 3 else ""
    return tree


def entries(root=UNINSTALL):
    """The uninstall entries named gyrolith: {product code: values}."""
    found = {}
    for key, values in registry_tree(root).items():
        if values.get("DisplayName") == "gyrolith":
            found[key.rsplit("\\", 1)[1].upper()] = values
    return found


def snapshot(name):
    """The prefix's registry (regedit /E) and drive C's entries."""
    export = os.path.join(WORK, name + ".reg")
    code, out = wine_tool("regedit", "/E", windows(export), timeout=WINE_TOOL_TIMEOUT)
    assert code == 0 and os.path.isfile(export), "regedit /E failed (%d): %s" % (code, out)
    registry = prefix_state.read_registry_export(export)
    assert "HKEY_LOCAL_MACHINE\\Software" in registry and any(
        k.startswith("HKEY_USERS\\S-1-5-21") for k in registry), "the export lacks a hive"
    return registry, prefix_state.drive_c_entries(h.PREFIX)


class SystemDriver(h.Driver):
    """The Win32 test driver of one build, started by that build's loader."""

    def __init__(self, loader, build):
        env = h.wine_env({"WINELOADER": loader})
        self.process = subprocess.Popen(
            [loader, os.path.join(BUILD, build, "gyrolith_driver.exe"), "serve"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
            cwd=h.TOP)
        self.pending = b""


# ---- the cases, in the order they run ---------------------------------------------------

def case_other_bitness_refused(test):
    other, error = PACKAGES[ARCH]["other"]
    code = msiexec("/i", windows(shipped(other)), log=os.path.join(WORK, "other.log"))
    test.assertEqual(code, error & 0xFF, "the %s package in a %s prefix"
                     % (other, PACKAGES[ARCH]["winearch"]))
    test.assertEqual(entries(), {})
    for folder in PACKAGES[ARCH]["files"]:
        test.assertFalse(os.path.exists(system_file(folder)), folder)


def case_per_user_refused(test):
    # As a user would ask for it, and as a system that chooses per user would resolve it.
    for case, properties in (("ALLUSERS empty", ['ALLUSERS=""']),
                             ("per user chosen", ["ALLUSERS=2", "MSIINSTALLPERUSER=1"])):
        with test.subTest(case):
            log = os.path.join(WORK, "per-user-%s.log" % case.split()[-1])
            code = msiexec("/i", windows(shipped(ARCH)), *properties, log=log)
            test.assertEqual(code, ERROR_INSTALL_FAILURE & 0xFF, " ".join(properties))
            # Stopped at the launch conditions: their message is the package's
            # (package_checks), which Wine's log leaves out.
            said = read_log(log)
            test.assertIn("Action start", said)
            test.assertIn("LaunchConditions", said)
            test.assertNotIn("InstallFiles", said)
            # Nothing registered for anyone, nothing in the system folders.
            registry, files = snapshot("per-user-%s" % case.split()[-1])
            test.assertEqual(prefix_state.registry_leftovers(LifeCycleTest.before[0], registry),
                             [])
            test.assertEqual([f for f in prefix_state.file_leftovers(LifeCycleTest.before[1],
                                                                     files)
                              if "gyrolith" in f.lower()], [])


# A right-click install of the other build: a loose copy of the same version in each folder.
LOOSE = {"x64": {"system32": "win32", "syswow64": "win64"}, "x86": {"system32": "win64"}}


def case_loose_copies_placed(test):
    for folder, build in LOOSE[ARCH].items():
        path = system_file(folder)
        shutil.copyfile(os.path.join(BUILD, build, "gyrolith.scr"), path)
        with open(path, "rb") as loose, \
                open(os.path.join(BUILD, PACKAGES[ARCH]["files"][folder], "gyrolith.scr"),
                     "rb") as packaged:
            test.assertFalse(loose.read() == packaged.read(), folder)
        test.assertEqual(checks.file_version(path), VERSION + ".0", folder)


def case_install(test):
    test.assertEqual(msiexec("/i", windows(shipped(ARCH)), log=os.path.join(WORK, "install.log")),
                     0, "msiexec /i")


def system_file(folder):
    return os.path.join(h.PREFIX, "drive_c", "windows", folder, "gyrolith.scr")


def assert_files_are_the_builds(test):
    for folder, build in PACKAGES[ARCH]["files"].items():
        with open(system_file(folder), "rb") as installed, \
                open(os.path.join(BUILD, build, "gyrolith.scr"), "rb") as built:
            test.assertTrue(installed.read() == built.read(),
                            "windows/%s/gyrolith.scr is not build/%s's" % (folder, build))


def case_files_in_place(test):
    # The loose copies among them: replaced by the package's.
    assert_files_are_the_builds(test)


def case_saver_runs_from_there(test):
    for loader, build, path in PACKAGES[ARCH]["savers"]:
        with test.subTest(path), SystemDriver(loader, build) as driver:
            driver.run("app " + path)
            driver.run('start "%s" /s' % path)
            window = driver.find_saver_window()
            h.wait_first_frame()
            driver.key(window["hwnd"], "a")
            test.assertEqual(driver.wait_ended("the key a"), 0)


def assert_one_entry(test, version):
    code = product_code(shipped(ARCH, version))
    found = entries()
    test.assertEqual(list(found), [code], "the uninstall entries")
    values = found[code]
    test.assertEqual(values.get("DisplayVersion"), version)
    test.assertEqual(values.get("Publisher"), "the gyrolith authors")
    test.assertEqual(values.get("UninstallString"), "MsiExec.exe /X" + code)
    test.assertEqual(values.get("NoModify"), "0x1")
    test.assertEqual(values.get("NoRepair"), "0x1")
    if ARCH == "x64":
        test.assertEqual(entries(UNINSTALL_32), {}, "an entry in the 32-bit view")
    return code


def case_uninstall_entry(test):
    code = assert_one_entry(test, VERSION)
    # The programs list's links, the build's.
    wanted = checks.Wanted(ARCH, VERSION)
    values = entries()[code]
    test.assertEqual((values.get("URLInfoAbout"), values.get("HelpLink"), values.get("Contact")),
                     (wanted.homepage, wanted.homepage, wanted.contact))
    # The programs list shows the product's icon, kept where the product is published.
    icon = registry_tree(PRODUCTS + "\\" + packed(code)).get(
        "HKEY_LOCAL_MACHINE\\Software\\Classes\\Installer\\Products\\" + packed(code), {})
    test.assertIn("ProductIcon", icon)
    with open(h.prefix_path(icon["ProductIcon"]), "rb") as shown, \
            open(os.path.join(h.TOP, "resources", "gyrolith.ico"), "rb") as ours:
        test.assertTrue(shown.read() == ours.read(), "the icon is not resources/gyrolith.ico")
    # The comparison the uninstall must pass sees the installed product in these exports.
    registry, files = snapshot("installed")
    added = prefix_state.registry_leftovers(LifeCycleTest.before[0], registry)
    test.assertTrue(any("Uninstall\\" + code in line and "DisplayName" in line for line in added),
                    added)
    test.assertTrue({"new windows/%s/gyrolith.scr" % folder for folder in PACKAGES[ARCH]["files"]}
                    <= set(prefix_state.file_leftovers(LifeCycleTest.before[1], files)))


def case_downgrade_refused(test):
    lower, _ = test_versions()
    code = msiexec("/i", windows(shipped(ARCH, lower)), log=os.path.join(WORK, "downgrade.log"))
    test.assertEqual(code, ERROR_INSTALL_FAILURE & 0xFF, "msiexec /i of %s over %s"
                     % (lower, VERSION))
    assert_one_entry(test, VERSION)
    assert_files_are_the_builds(test)


def case_upgrade(test):
    _, higher = test_versions()
    code = msiexec("/i", windows(shipped(ARCH, higher)), log=os.path.join(WORK, "upgrade.log"))
    test.assertEqual(code, 0, "msiexec /i of %s over %s" % (higher, VERSION))
    assert_one_entry(test, higher)
    assert_files_are_the_builds(test)


def case_uninstall_leaves_nothing(test):
    # As the programs list runs it: the entry's own command.
    entry = entries()
    test.assertEqual(len(entry), 1, entry)
    command = next(iter(entry.values()))["UninstallString"].split()
    test.assertEqual(msiexec(*command[1:], log=os.path.join(WORK, "uninstall.log")), 0,
                     " ".join(command))
    test.assertEqual(entries(), {})
    for folder in PACKAGES[ARCH]["files"]:
        test.assertFalse(os.path.exists(system_file(folder)), "windows/%s/gyrolith.scr" % folder)
    registry, files = snapshot("after")
    test.maxDiff = None
    test.assertEqual(prefix_state.registry_leftovers(LifeCycleTest.before[0], registry), [])
    test.assertEqual(prefix_state.file_leftovers(LifeCycleTest.before[1], files), [])


CASES = [
    ("the other bitness's package is refused", case_other_bitness_refused),
    ("a per-user install is refused", case_per_user_refused),
    ("loose copies of the same version in the system folders", case_loose_copies_placed),
    ("install", case_install),
    ("the files in place, equal to the builds", case_files_in_place),
    ("the saver runs from there", case_saver_runs_from_there),
    ("the uninstall entry", case_uninstall_entry),
    ("a downgrade is refused", case_downgrade_refused),
    ("an upgrade leaves one entry", case_upgrade),
    ("the uninstall leaves nothing behind", case_uninstall_leaves_nothing),
]

WORK = os.path.join(BUILD, "msi-test", ARCH or "none")


def setUpModule():
    missing = [n for n in ("WINEPREFIX", "DISPLAY", "GYROLITH_MSI_PACKAGES")
               if not os.environ.get(n)]
    if ARCH not in PACKAGES or missing:
        raise unittest.SkipTest("run through tests/msi/run.sh")
    # The prefix is made anew here: only a test prefix may be.
    if os.environ.get("GYROLITH_TEST_PREFIX") != h.PREFIX:
        raise unittest.SkipTest("WINEPREFIX is not named as a test prefix in GYROLITH_TEST_PREFIX")


class LifeCycleTest(unittest.TestCase):
    before = None
    failed = None
    times = []

    @classmethod
    def setUpClass(cls):
        start = time.monotonic()
        shutil.rmtree(h.PREFIX, ignore_errors=True)
        shutil.rmtree(WORK, ignore_errors=True)
        os.makedirs(WORK)
        # One server for the whole run, started first so that it is the one that persists:
        # each program then starts without booting the prefix again.
        os.makedirs(h.PREFIX)
        subprocess.run(["wineserver", "-p"], check=True, stdin=subprocess.DEVNULL,
                       env=h.wine_env(), timeout=60)
        code, out = wine_tool("wineboot.exe", "-i", timeout=WINE_TOOL_TIMEOUT)
        assert code == 0, "wineboot -i failed (%d): %s" % (code, out[-2000:])
        cls.before = snapshot("before")
        cls.times.append(("fresh prefix and its snapshot", time.monotonic() - start))

    @classmethod
    def tearDownClass(cls):
        subprocess.run(["wineserver", "-k"], stdin=subprocess.DEVNULL, capture_output=True,
                       env=h.wine_env(), timeout=60)
        print("\n%s package, case times:" % ARCH, file=sys.stderr)
        for name, seconds in cls.times:
            print("  %6.1f s  %s" % (seconds, name), file=sys.stderr)


def add_case(number, name, run):
    def test(self):
        if LifeCycleTest.failed:
            self.skipTest("an earlier case failed: %s" % LifeCycleTest.failed)
        start = time.monotonic()
        try:
            run(self)
        except BaseException:
            LifeCycleTest.failed = name
            raise
        finally:
            LifeCycleTest.times.append((name, time.monotonic() - start))

    test.__doc__ = "%s: %s" % (ARCH, name)
    slug = re.sub(r"[^a-z0-9]+", "_", name.lower()).strip("_")
    setattr(LifeCycleTest, "test_%02d_%s" % (number, slug), test)


for _number, (_name, _run) in enumerate(CASES, 1):
    add_case(_number, _name, _run)


if __name__ == "__main__":
    unittest.main()
