"""The package checks over both shipped packages, and each check failing on a fault made on
purpose in a copy of one. Needs make msi first."""

import os
import shutil
import subprocess
import tempfile
import unittest

import package_checks as checks

VERSION = checks.Wanted("x64", "").project_version
SHIPPED = {arch: os.path.join(checks.TOP, "build", "gyrolith-%s-%s.msi" % (VERSION, arch))
           for arch in ("x64", "x86")}


def setUpModule():
    for path in SHIPPED.values():
        if not os.path.isfile(path):
            raise AssertionError("%s is missing: run make msi" % path)


def msibuild(path, *args):
    subprocess.run(["msibuild", path] + list(args), check=True, capture_output=True,
                   stdin=subprocess.DEVNULL, timeout=60)


class ShippedPackagesTest(unittest.TestCase):
    def test_both_packages_keep_every_rule(self):
        for arch, path in SHIPPED.items():
            with self.subTest(arch):
                self.assertEqual(checks.problems_of(path), {})

    def test_one_product_one_upgrade_code_and_codes_of_their_own(self):
        packages = {arch: checks.Package(path) for arch, path in SHIPPED.items()}
        upgrade = {p.property("UpgradeCode").upper() for p in packages.values()}
        product = {p.property("ProductCode") for p in packages.values()}
        package = {p.summary["Revision number (UUID)"] for p in packages.values()}
        self.assertEqual(len(upgrade), 1, upgrade)
        self.assertEqual(len(product), 2, product)
        self.assertEqual(len(package), 2, package)


# (check, package, fault): a fault is SQL run on the copy (a query or a list of them),
# ("summary", template) or
# ("stream", name, the other package whose stream of that name replaces it).
FAULTS = [
    ("identity", "x64", "UPDATE Property SET Value='0.9.0' WHERE Property='ProductVersion'"),
    ("identity", "x86", "UPDATE Property SET Value='the authors' WHERE Property='Manufacturer'"),
    ("platform", "x64", "UPDATE Component SET Attributes=0 WHERE Component='Saver64'"),
    ("platform", "x64", ("summary", "Intel;1033")),
    ("platform", "x86", "UPDATE Component SET Attributes=256 WHERE Component='Saver32'"),
    ("layout", "x64", "UPDATE File SET Version='0.9.0.0' WHERE File='Saver32'"),
    ("layout", "x86", "UPDATE File SET FileName='gyrolith.exe' WHERE File='Saver32'"),
    ("layout", "x64", "UPDATE File SET FileSize=1 WHERE File='Saver64'"),
    ("cabinet", "x64", ("stream", "cab1.cab", "x86")),
    ("cabinet", "x64", "UPDATE Media SET LastSequence=1"),
    ("key paths", "x64", "UPDATE Component SET KeyPath='Saver32' WHERE Component='Saver64'"),
    ("key paths", "x86", "UPDATE Component SET KeyPath='' WHERE Component='Saver32'"),
    ("references", "x64", "DELETE FROM FeatureComponents WHERE Component_='Saver64'"),
    ("references", "x86",
     "UPDATE Component SET Directory_='WindowsFolder' WHERE Component='Saver32'"),
    ("references", "x64", "UPDATE Feature SET Level=0"),
    # Its attributes are part of the row's key: the row is made anew, its top inclusive.
    ("upgrade", "x64",
     ["DELETE FROM Upgrade WHERE ActionProperty='WIX_UPGRADE_DETECTED'",
      "INSERT INTO Upgrade (UpgradeCode, VersionMax, Attributes, ActionProperty) VALUES "
      "('{493D122D-05CC-45A1-A041-D6C3F8B5AA55}', '%s', 513, 'WIX_UPGRADE_DETECTED')" % VERSION]),
    ("upgrade", "x86", "DELETE FROM LaunchCondition WHERE Condition='NOT WIX_DOWNGRADE_DETECTED'"),
    ("upgrade", "x64",
     "UPDATE InstallExecuteSequence SET Sequence=4001 WHERE Action='RemoveExistingProducts'"),
    ("programs list", "x64", "DELETE FROM Property WHERE Property='ARPNOREPAIR'"),
    ("programs list", "x86", "UPDATE Property SET Value='2' WHERE Property='ALLUSERS'"),
    ("programs list", "x64",
     "UPDATE Property SET Value='other.ico' WHERE Property='ARPPRODUCTICON'"),
    ("only files", "x64",
     "INSERT INTO `Registry` (`Registry`, `Root`, `Key`, `Name`, `Value`, `Component_`) "
     "VALUES ('Current', 1, 'Control Panel\\Desktop', 'SCRNSAVE.EXE', "
     "'[SystemFolder]gyrolith.scr', 'Saver64')"),
    ("bitness guard", "x86", "DELETE FROM LaunchCondition WHERE Condition='NOT VersionNT64'"),
    ("programs list", "x64", "DELETE FROM Property WHERE Property='ARPHELPLINK'"),
    ("programs list", "x86", "UPDATE Property SET Value='mailto:x' WHERE Property='ARPCONTACT'"),
    ("per machine only", "x64", "DELETE FROM LaunchCondition WHERE Condition='%s'"
     % checks.PER_MACHINE_ONLY),
    ("loose copies", "x64", "DELETE FROM RemoveFile WHERE FileKey='LooseSaver64'"),
    ("loose copies", "x86", "UPDATE RemoveFile SET InstallMode=2"),
    ("loose copies", "x86", "DELETE FROM Property WHERE Property='REINSTALLMODE'"),
]


class FaultTest(unittest.TestCase):
    def test_each_check_fails_on_its_fault(self):
        with tempfile.TemporaryDirectory(prefix="gyrolith-msi-faults-") as folder:
            for check, arch, fault in FAULTS:
                with self.subTest(check=check, package=arch, fault=fault):
                    copy = os.path.join(folder, os.path.basename(SHIPPED[arch]))
                    shutil.copyfile(SHIPPED[arch], copy)
                    if isinstance(fault, (str, list)):
                        queries = [fault] if isinstance(fault, str) else fault
                        msibuild(copy, *[a for q in queries for a in ("-q", q)])
                    elif fault[0] == "summary":
                        msibuild(copy, "-s", "gyrolith screen saver", "the gyrolith authors",
                                 fault[1], "{00000000-0000-0000-0000-000000000001}")
                    else:
                        stream = os.path.join(folder, fault[1])
                        with open(stream, "wb") as out:
                            out.write(checks.Package(SHIPPED[fault[2]]).stream(fault[1]))
                        msibuild(copy, "-a", fault[1], stream)
                    problems = checks.problems_of(copy)
                    self.assertIn(check, problems, "the fault passed every check")


if __name__ == "__main__":
    unittest.main()
