"""The rules a Windows Installer package of the saver keeps, checked over its tables as msitools
export them. Debian has no ICE validator; these stand in for the rules that matter here: the
64-bit components in the 64-bit folder, key paths, references, the upgrade rows, the cabinet
equal to the built files, the entry in the programs list.

Usage: package_checks.py PACKAGE.msi... (each named gyrolith-<version>-<x64|x86>.msi)
Exits 0 when every check holds, 1 with one line per failed check otherwise."""

import os
import re
import struct
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WXS = os.path.join(TOP, "packaging", "msi", "gyrolith.wxs")

# Component attributes and upgrade attributes (Windows Installer's own numbers).
COMPONENT_64BIT = 0x100
COMPONENT_REGISTRY_KEY_PATH = 0x4
UPGRADE_ONLY_DETECT = 0x2
UPGRADE_MIN_INCLUSIVE = 0x100
UPGRADE_MAX_INCLUSIVE = 0x200
FOLDERS_64BIT = {"System64Folder", "ProgramFiles64Folder", "CommonFiles64Folder"}
GUID = re.compile(r"\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\}")


def run(*command, cwd=None):
    return subprocess.run(command, check=True, capture_output=True, cwd=cwd,
                          stdin=subprocess.DEVNULL, timeout=120).stdout


class Package:
    """A package's tables ({name: [row as {column: text}]}), summary and streams."""

    def __init__(self, path):
        self.path = path
        self.tables = {}
        # An export writes a table's streams to a folder of the table's name in the current one.
        with tempfile.TemporaryDirectory(prefix="gyrolith-msi-export-") as folder:
            for name in run("msiinfo", "tables", path).decode().split():
                if not name.startswith("_"):
                    self.tables[name] = self._export(name, folder)
        self.summary = {}
        for line in run("msiinfo", "suminfo", path).decode().splitlines():
            key, _, value = line.partition(": ")
            self.summary[key] = value
        self.streams = set(run("msiinfo", "streams", path).decode().split())

    def _export(self, name, folder):
        lines = run("msiinfo", "export", os.path.abspath(self.path), name,
                    cwd=folder).decode("utf-8").split("\r\n")
        columns = lines[0].split("\t")
        # Line two holds the types, line three the table's name and keys.
        return [dict(zip(columns, line.split("\t"))) for line in lines[3:] if line]

    def rows(self, table):
        return self.tables.get(table, [])

    def property(self, name):
        return next((r["Value"] for r in self.rows("Property") if r["Property"] == name), None)

    def stream(self, name):
        return run("msiinfo", "extract", self.path, name)

    def cabinet(self, stream):
        """The files of an embedded cabinet, {name in the cabinet: bytes}."""
        with tempfile.TemporaryDirectory(prefix="gyrolith-cab-") as folder:
            cab = os.path.join(folder, "cabinet.cab")
            with open(cab, "wb") as out:
                out.write(self.stream(stream))
            files = os.path.join(folder, "files")
            os.mkdir(files)
            run("gcab", "-x", "-C", files, cab)
            found = {}
            for name in os.listdir(files):
                with open(os.path.join(files, name), "rb") as f:
                    found[name] = f.read()
            return found


class Wanted:
    """What the package of one architecture must be, from the tree and its builds."""

    def __init__(self, arch, version, top=TOP):
        self.arch = arch
        self.version = version
        self.project_version = re.search(r"^project\(gyrolith VERSION ([0-9.]+)",
                                         read_text(os.path.join(top, "CMakeLists.txt")),
                                         re.MULTILINE).group(1)
        self.manufacturer = re.search(r"^Copyright \(c\) [0-9]+ (.+)$",
                                      read_text(os.path.join(top, "LICENSE")),
                                      re.MULTILINE).group(1)
        self.upgrade_code = "{%s}" % re.search(r'UpgradeCode="([0-9A-Fa-f-]+)"',
                                               read_text(WXS)).group(1).upper()
        self.icon = os.path.join(top, "resources", "gyrolith.ico")
        # The links the build configured, as the dialog has them.
        cache = read_text(os.path.join(top, "build", "win32", "CMakeCache.txt"))
        self.homepage, self.contact = (
            re.search(r"^%s:[A-Z]+=(.*)$" % name, cache, re.MULTILINE).group(1)
            for name in ("GYROLITH_HOMEPAGE", "GYROLITH_CONTACT"))
        build32 = os.path.join(top, "build", "win32", "gyrolith.scr")
        build64 = os.path.join(top, "build", "win64", "gyrolith.scr")
        # Where each build goes: (directory id, file name) -> the built file.
        if arch == "x64":
            self.layout = {("System64Folder", "gyrolith.scr"): build64,
                           ("SystemFolder", "gyrolith.scr"): build32}
        else:
            self.layout = {("SystemFolder", "gyrolith.scr"): build32}

    @classmethod
    def of(cls, path, top=TOP):
        """From a package's name, gyrolith-<version>-<arch>.msi."""
        match = re.fullmatch(r"gyrolith-([0-9.]+)-(x64|x86)\.msi", os.path.basename(path))
        if not match:
            raise ValueError("%s is not named gyrolith-<version>-<x64|x86>.msi" % path)
        return cls(match.group(2), match.group(1), top)


def file_version(path):
    """The file version of a Windows program's version resource, "a.b.c.d"."""
    data = run("wrestool", "-x", "--raw", "-t", "16", path)
    at = data.find(struct.pack("<I", 0xFEEF04BD))
    if at < 0:
        raise ValueError("%s has no fixed file information" % path)
    high, low = struct.unpack_from("<II", data, at + 8)
    return "%d.%d.%d.%d" % (high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF)


def read_text(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


def folder_chain(package, directory):
    """The directory ids from `directory` up to the root."""
    parents = {r["Directory"]: r["Directory_Parent"] for r in package.rows("Directory")}
    chain = []
    while directory and directory not in chain:
        chain.append(directory)
        directory = parents.get(directory, "")
    return chain


# ---- the checks: each returns a list of problems, empty when it holds ---------------------

def check_identity(package, wanted):
    problems = []
    for name, value in (("ProductName", "gyrolith"), ("ProductVersion", wanted.version),
                        ("Manufacturer", wanted.manufacturer), ("ProductLanguage", "1033")):
        if package.property(name) != value:
            problems.append("%s is %r, not %r" % (name, package.property(name), value))
    if (package.property("UpgradeCode") or "").upper() != wanted.upgrade_code:
        problems.append("UpgradeCode is %r, not the project's %s"
                        % (package.property("UpgradeCode"), wanted.upgrade_code))
    product = (package.property("ProductCode") or "").upper()
    if not GUID.fullmatch(product) or product == wanted.upgrade_code:
        problems.append("ProductCode %r is no GUID of its own" % product)
    if not GUID.fullmatch(package.summary.get("Revision number (UUID)", "")):
        problems.append("the package code %r is no GUID"
                        % package.summary.get("Revision number (UUID)"))
    return problems


def check_platform(package, wanted):
    problems = []
    template = "x64;1033" if wanted.arch == "x64" else "Intel;1033"
    if package.summary.get("Template") != template:
        problems.append("the template is %r, not %r" % (package.summary.get("Template"),
                                                        template))
    schema = int(package.summary.get("Version", "0").split()[0])
    if wanted.arch == "x64" and schema < 200:
        problems.append("schema %d is below 200, the least a 64-bit package may have" % schema)
    for component in package.rows("Component"):
        is_64 = bool(int(component["Attributes"]) & COMPONENT_64BIT)
        in_64 = bool(FOLDERS_64BIT & set(folder_chain(package, component["Directory_"])))
        if wanted.arch == "x86" and is_64:
            problems.append("component %s is 64-bit in a 32-bit package" % component["Component"])
        elif is_64 != in_64:
            problems.append("component %s is %s-bit in a %s-bit folder (%s)"
                            % (component["Component"], 64 if is_64 else 32, 64 if in_64 else 32,
                               component["Directory_"]))
    return problems


def check_layout(package, wanted):
    """Each build where it belongs, with its size and version, and nothing else."""
    problems = []
    components = {r["Component"]: r for r in package.rows("Component")}
    placed = {}
    for row in package.rows("File"):
        component = components.get(row["Component_"])
        directory = component["Directory_"] if component else "?"
        # FileName is "short|long" where a short name is given.
        placed[(directory, row["FileName"].split("|")[-1])] = row
    for place, built in sorted(wanted.layout.items()):
        row = placed.pop(place, None)
        if row is None:
            problems.append("no file %s in %s" % (place[1], place[0]))
            continue
        if int(row["FileSize"]) != os.path.getsize(built):
            problems.append("%s in %s: size %s, the build's is %d"
                            % (place[1], place[0], row["FileSize"], os.path.getsize(built)))
        # The version resource carries the tree's version (the resources layer checks it).
        if row["Version"] != wanted.project_version + ".0":
            problems.append("%s in %s: version %r, the build's is %s.0"
                            % (place[1], place[0], row["Version"], wanted.project_version))
    for place in sorted(placed):
        problems.append("a file nobody asked for: %s in %s" % (place[1], place[0]))
    return problems


def check_cabinet(package, wanted):
    """One embedded cabinet holding exactly the built files, byte for byte."""
    problems = []
    media = package.rows("Media")
    if len(media) != 1 or not media[0]["Cabinet"].startswith("#"):
        return ["not one embedded cabinet: %r" % media]
    stream = media[0]["Cabinet"][1:]
    if stream not in package.streams:
        return ["the cabinet stream %s is missing" % stream]
    files = package.rows("File")
    last = max((int(r["Sequence"]) for r in files), default=0)
    if int(media[0]["LastSequence"]) < last:
        problems.append("the medium ends at file %s, the last file is %d"
                        % (media[0]["LastSequence"], last))
    components = {r["Component"]: r["Directory_"] for r in package.rows("Component")}
    content = package.cabinet(stream)
    for row in files:
        place = (components.get(row["Component_"]), row["FileName"].split("|")[-1])
        data = content.pop(row["File"], None)
        built = wanted.layout.get(place)
        if data is None:
            problems.append("file %s is not in the cabinet" % row["File"])
        elif built is not None and data != read_bytes(built):
            problems.append("file %s in the cabinet differs from %s"
                            % (row["File"], os.path.relpath(built, TOP)))
    for name in sorted(content):
        problems.append("the cabinet holds %s, which no file row names" % name)
    return problems


def check_key_paths(package, wanted):
    problems = []
    files = {r["File"]: r["Component_"] for r in package.rows("File")}
    registry = {r["Registry"]: r["Component_"] for r in package.rows("Registry")}
    for component in package.rows("Component"):
        name, key = component["Component"], component["KeyPath"]
        owners = registry if int(component["Attributes"]) & COMPONENT_REGISTRY_KEY_PATH else files
        if not key:
            problems.append("component %s has no key path" % name)
        elif owners.get(key) != name:
            problems.append("component %s: its key path %s is not one of its own" % (name, key))
        if not GUID.fullmatch(component["ComponentId"]):
            problems.append("component %s has no GUID" % name)
    return problems


def check_references(package, wanted):
    problems = []
    directories = {r["Directory"] for r in package.rows("Directory")}
    components = {r["Component"] for r in package.rows("Component")}
    features = {r["Feature"] for r in package.rows("Feature")}
    for row in package.rows("Directory"):
        parent = row["Directory_Parent"]
        if parent and parent not in directories:
            problems.append("directory %s: no parent %s" % (row["Directory"], parent))
        if not parent and row["Directory"] != "TARGETDIR":
            problems.append("directory %s is a root besides TARGETDIR" % row["Directory"])
    for row in package.rows("Component"):
        if row["Directory_"] not in directories:
            problems.append("component %s: no directory %s" % (row["Component"],
                                                               row["Directory_"]))
    for row in package.rows("File"):
        if row["Component_"] not in components:
            problems.append("file %s: no component %s" % (row["File"], row["Component_"]))
    featured = set()
    for row in package.rows("FeatureComponents"):
        if row["Feature_"] not in features:
            problems.append("no feature %s" % row["Feature_"])
        if row["Component_"] not in components:
            problems.append("feature %s: no component %s" % (row["Feature_"], row["Component_"]))
        featured.add(row["Component_"])
    for name in sorted(components - featured):
        problems.append("component %s is in no feature, so never installed" % name)
    for row in package.rows("Feature"):
        if int(row["Level"]) < 1:
            problems.append("feature %s is off (level %s)" % (row["Feature"], row["Level"]))
    return problems


def check_upgrade(package, wanted):
    """An older version of the product is removed; a newer one refuses the install."""
    problems = []
    version = package.property("ProductVersion")
    code = (package.property("UpgradeCode") or "").upper()
    rows = [r for r in package.rows("Upgrade") if r["UpgradeCode"].upper() == code]
    older = [r for r in rows if not int(r["Attributes"]) & UPGRADE_ONLY_DETECT]
    newer = [r for r in rows if int(r["Attributes"]) & UPGRADE_ONLY_DETECT]
    if (len(older) != 1 or older[0]["VersionMin"] or older[0]["VersionMax"] != version
            or int(older[0]["Attributes"]) & UPGRADE_MAX_INCLUSIVE):
        problems.append("no one row removing every version below %s: %r" % (version, older))
    if (len(newer) != 1 or newer[0]["VersionMin"] != version or newer[0]["VersionMax"]
            or int(newer[0]["Attributes"]) & UPGRADE_MIN_INCLUSIVE):
        problems.append("no one row detecting every version above %s: %r" % (version, newer))
    secure = (package.property("SecureCustomProperties") or "").split(";")
    for row in rows:
        if row["ActionProperty"] not in secure:
            problems.append("%s is not a secure property" % row["ActionProperty"])
    conditions = [r["Condition"].strip() for r in package.rows("LaunchCondition")]
    for row in newer:
        if "NOT " + row["ActionProperty"] not in conditions:
            problems.append("a newer version (%s) does not stop the install"
                            % row["ActionProperty"])
    steps = {r["Action"]: int(r["Sequence"]) for r in package.rows("InstallExecuteSequence")}
    if not steps.get("FindRelatedProducts", 10**6) < steps.get("LaunchConditions", -1):
        problems.append("FindRelatedProducts does not run before LaunchConditions")
    # Where Windows Installer allows the removal: before the script starts, first in it, right
    # after the script has run, or after the install's end.
    remove = steps.get("RemoveExistingProducts")
    before = [action for action, at in steps.items() if remove is not None and at < remove]
    latest = max(before, key=steps.get, default=None)
    allowed = (remove is not None and "FindRelatedProducts" in before
               and "InstallValidate" in before
               and ("InstallInitialize" not in before
                    or latest in ("InstallInitialize", "InstallExecute", "InstallExecuteAgain",
                                  "InstallFinalize")))
    if not allowed:
        problems.append("RemoveExistingProducts (%s, after %s) is not where Windows Installer "
                        "allows it" % (remove, latest))
    return problems


def check_programs_list(package, wanted):
    """Per machine, listed with the saver's icon and the build's links, no modify or repair."""
    problems = []
    for name, value in (("ALLUSERS", "1"), ("ARPNOMODIFY", "1"), ("ARPNOREPAIR", "1"),
                        ("ARPURLINFOABOUT", wanted.homepage), ("ARPHELPLINK", wanted.homepage),
                        ("ARPCONTACT", wanted.contact)):
        if package.property(name) != value:
            problems.append("%s is %r, not %r" % (name, package.property(name), value))
    if package.property("ARPSYSTEMCOMPONENT"):
        problems.append("ARPSYSTEMCOMPONENT hides it from the programs list")
    icon = package.property("ARPPRODUCTICON")
    row = next((r for r in package.rows("Icon") if r["Name"] == icon), None)
    if row is None:
        problems.append("ARPPRODUCTICON %r names no icon" % icon)
    elif package.stream(row["Data"]) != read_bytes(wanted.icon):
        problems.append("icon %s is not resources/gyrolith.ico" % icon)
    return problems


def check_only_files(package, wanted):
    """It installs files and nothing more: no program runs, no value of the user's settings
    (such as the current screen saver) is touched."""
    problems = []
    for table in ("Registry", "RemoveRegistry", "IniFile", "RemoveIniFile", "CustomAction",
                  "Shortcut", "ServiceInstall", "Environment"):
        for row in package.rows(table):
            problems.append("%s row %r" % (table, row))
    return problems


def check_bitness_guard(package, wanted):
    """The 32-bit package stops on 64-bit Windows, where the x64 one carries both builds (a
    64-bit package needs no guard: Windows Installer refuses it on 32-bit Windows)."""
    conditions = [r["Condition"].strip() for r in package.rows("LaunchCondition")]
    if wanted.arch == "x86" and "NOT VersionNT64" not in conditions:
        return ["nothing stops the 32-bit package on 64-bit Windows: %r" % conditions]
    if wanted.arch == "x64" and any("VersionNT64" in c for c in conditions):
        return ["the 64-bit package has a condition on VersionNT64: %r" % conditions]
    return []


PER_MACHINE_ONLY = ("Installed OR ((ALLUSERS = 1 OR (ALLUSERS = 2 AND Privileged)) "
                    "AND NOT MSIINSTALLPERUSER = 1)")


def check_per_machine_only(package, wanted):
    """A per-user install stops at the launch conditions, with a message."""
    row = next((r for r in package.rows("LaunchCondition")
                if r["Condition"].strip() == PER_MACHINE_ONLY), None)
    if row is None:
        return ["no launch condition refuses a per-user install: %r"
                % [r["Condition"] for r in package.rows("LaunchCondition")]]
    if "every user" not in row["Description"]:
        return ["the per-user refusal says %r" % row["Description"]]
    return []


def check_loose_copies(package, wanted):
    """A gyrolith.scr already where a build goes is removed on install, so the build's takes
    its place (and its removal), and the costing replaces it whatever its version."""
    problems = []
    components = {r["Component"]: r["Directory_"] for r in package.rows("Component")}
    removed = {(r["DirProperty"], r["FileName"]) for r in package.rows("RemoveFile")
               if r["InstallMode"] == "1" and components.get(r["Component_"]) == r["DirProperty"]}
    for place in wanted.layout:
        if place not in removed:
            problems.append("nothing removes a loose %s in %s before the install" % place[::-1])
    if package.property("REINSTALLMODE") != "amus":
        problems.append("REINSTALLMODE is %r, not 'amus'" % package.property("REINSTALLMODE"))
    return problems


CHECKS = {
    "identity": check_identity,
    "platform": check_platform,
    "layout": check_layout,
    "cabinet": check_cabinet,
    "key paths": check_key_paths,
    "references": check_references,
    "upgrade": check_upgrade,
    "programs list": check_programs_list,
    "only files": check_only_files,
    "bitness guard": check_bitness_guard,
    "per machine only": check_per_machine_only,
    "loose copies": check_loose_copies,
}


def problems_of(path, wanted=None):
    """{check name: [problems]} for every check that fails."""
    package = Package(path)
    wanted = wanted or Wanted.of(path)
    found = {}
    for name, check in CHECKS.items():
        problems = check(package, wanted)
        if problems:
            found[name] = problems
    return found


def main(paths):
    status = 0
    for path in paths:
        for name, problems in problems_of(path).items():
            for problem in problems:
                print("%s: %s: %s" % (os.path.basename(path), name, problem))
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
