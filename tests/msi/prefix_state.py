"""What a Wine prefix holds, to compare before an install and after the uninstall: its registry
as `regedit /E` exports it (both hives: HKEY_LOCAL_MACHINE and HKEY_USERS, which holds the
current user's) and the folders and files of its drive C."""

import os
import re

# What Windows Installer makes for itself on its first install and keeps, empty, when the last
# product is gone: its registration keys and its folder of cached packages. A key there is
# allowed to stay only while it holds no value.
INSTALLER_KEYS = ("HKEY_LOCAL_MACHINE\\Software\\Classes\\Installer",
                  "HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows\\CurrentVersion\\Installer")
INSTALLER_FOLDER = os.path.join("windows", "Installer")
# The machine's live state, which changes whatever is installed: the count of services started
# (the installer's service among them), the devices' links as Wine's input devices come and go,
# the network cards Wine lists once a program asks for them, and Wine's store of the session's
# passing settings (the screen-saver-running state, which a saver's run raises and lowers).
# Keys that match are left out of the comparison.
LIVE_STATE = re.compile(
    r"HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\ServiceCurrent"
    r"|HKEY_LOCAL_MACHINE\\System\\CurrentControlSet\\Control\\DeviceClasses(\\.*)?"
    r"|HKEY_LOCAL_MACHINE\\Software\\(Wow6432Node\\)?Microsoft\\Windows NT\\CurrentVersion"
    r"\\NetworkCards(\\.*)?"
    r"|HKEY_USERS\\[^\\]+\\Software\\Wine\\Temporary System Parameters(\\.*)?",
    re.IGNORECASE)


def parse_registry(text):
    """{key: {value line, ...}} of a regedit export; a value's continued lines are joined."""
    keys = {}
    current = None
    pending = ""
    for line in text.splitlines():
        if pending:
            line = pending + line.strip()
            pending = ""
        if line.endswith("\\") and current is not None and not line.startswith("["):
            pending = line[:-1]
            continue
        if line.startswith("[") and line.endswith("]"):
            current = keys.setdefault(line[1:-1], set())
        elif line and current is not None:
            current.add(line)
    return keys


def read_registry_export(path):
    with open(path, "rb") as f:
        data = f.read()
    return parse_registry(data.decode("utf-16" if data[:2] in (b"\xff\xfe", b"\xfe\xff")
                                      else "utf-8"))


def under(key, roots):
    return any(key.lower() == root.lower() or key.lower().startswith(root.lower() + "\\")
               for root in roots)


def registry_leftovers(before, after):
    """What `after` holds that `before` did not, and what it lost, as lines that name the key:
    empty when the two are the same but for the installer's own empty keys and the machine's
    live state."""
    found = []
    for key in sorted(set(before) | set(after)):
        old, new = before.get(key), after.get(key)
        if LIVE_STATE.fullmatch(key):
            continue
        if old is None:
            if new or not under(key, INSTALLER_KEYS):
                found.append("new key %s %s" % (key, sorted(new)))
        elif new is None:
            found.append("lost key %s" % key)
        elif old != new:
            found.append("key %s: new %s, lost %s" % (key, sorted(new - old), sorted(old - new)))
    return found


def drive_c_entries(prefix):
    """Every folder and file under the prefix's drive C, relative to it."""
    drive_c = os.path.join(prefix, "drive_c")
    entries = set()
    for folder, dirs, files in os.walk(drive_c):
        relative = os.path.relpath(folder, drive_c)
        for name in dirs + files:
            entries.add(os.path.normpath(os.path.join(relative, name)))
    return entries


def file_leftovers(before, after):
    """Folders and files in `after` but not in `before` and the other way round; the
    installer's own folder may stay once empty."""
    found = ["new %s" % p for p in sorted(after - before) if p != INSTALLER_FOLDER]
    found += ["lost %s" % p for p in sorted(before - after)]
    return found
