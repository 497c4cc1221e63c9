#!/usr/bin/env python3
"""Checks that the shipped saver is a Windows GUI executable of its build's kind (PE32 for
Intel 386 from build/win32, PE32+ for x86-64 from build/win64) that imports from system DLLs
only, so that it runs when copied alone onto a machine, and none of the newer systems' entries
that it looks up.

usage: check_binary.py build/win32/gyrolith.scr | build/win64/gyrolith.scr"""

import os

import struct
import subprocess
import sys

# DLLs every Windows installation carries in its system directory.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "opengl32.dll",
    "glu32.dll", "winmm.dll", "msvcrt.dll", "comctl32.dll", "ole32.dll",
}

# The settings dialog loads these when it needs them: imported, they would load into every saver
# run and lengthen its start.
LOADED_ON_DEMAND = {"shell32.dll", "ole32.dll"}

# What Windows 8.1 and 10 added, which the saver looks up by name: imported, they would keep it
# from starting on the systems that lack them.
LOOKED_UP = {
    "GetDpiForWindow", "GetDpiForMonitor", "AdjustWindowRectExForDpi",
    "SetDialogDpiChangeBehavior", "GetThreadDpiAwarenessContext", "AreDpiAwarenessContextsEqual",
    "RegisterPowerSettingNotification", "UnregisterPowerSettingNotification",
}

# build folder: (machine, its name, optional header magic, its name, objdump)
KINDS = {
    "win32": (0x14C, "Intel 386", 0x10B, "PE32", "i686-w64-mingw32-objdump"),
    "win64": (0x8664, "x86-64", 0x20B, "PE32+", "x86_64-w64-mingw32-objdump"),
}


def main(path):
    failures = []
    build = os.path.basename(os.path.dirname(os.path.abspath(path)))
    if build not in KINDS:
        print("%s: not in build/win32 or build/win64, so its kind is unknown" % path)
        return 1
    machine_wanted, machine_name, magic_wanted, magic_name, objdump = KINDS[build]
    data = open(path, "rb").read()
    if data[:2] != b"MZ":
        failures.append("no MZ header")
    else:
        pe = struct.unpack_from("<I", data, 0x3C)[0]
        if data[pe:pe + 4] != b"PE\0\0":
            failures.append("no PE signature")
        machine = struct.unpack_from("<H", data, pe + 4)[0]
        optional_magic = struct.unpack_from("<H", data, pe + 24)[0]
        subsystem = struct.unpack_from("<H", data, pe + 24 + 68)[0]
        if machine != machine_wanted:
            failures.append("machine 0x%x, not %s" % (machine, machine_name))
        if optional_magic != magic_wanted:
            failures.append("optional header 0x%x, not %s" % (optional_magic, magic_name))
        if subsystem != 2:
            failures.append("subsystem %d, not the Windows GUI" % subsystem)

    result = subprocess.run([objdump, "-p", path], capture_output=True, text=True)
    if result.returncode != 0:
        failures.append("%s cannot read it: %s" % (objdump, result.stderr.strip()))
    dump = result.stdout
    imported = [line.split("DLL Name:")[1].strip() for line in dump.splitlines()
                if "DLL Name:" in line]
    if not imported:
        failures.append("no imports found")
    for dll in imported:
        if dll.lower() not in SYSTEM_DLLS:
            failures.append("imports %s, which is not a system DLL" % dll)
        if dll.lower() in LOADED_ON_DEMAND:
            failures.append("imports %s, which only the settings dialog needs" % dll)

    tables = dump.split("The Import Tables", 1)[-1].split("The Export Tables", 1)[0]
    names = {word for line in tables.splitlines() for word in line.split()}
    for name in sorted(LOOKED_UP & names):
        failures.append("imports %s, which older systems lack: look it up" % name)

    for failure in failures:
        print("%s: %s" % (path, failure))
    if not failures:
        print("%s: %s GUI for %s, imports %s" % (path, magic_name, machine_name,
                                                ", ".join(sorted(imported))))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
