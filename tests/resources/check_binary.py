#!/usr/bin/env python3
"""Checks that the shipped saver is a 32-bit Windows GUI executable for Intel 386 that imports
from system DLLs only, so that it runs when copied alone onto a machine.

usage: check_binary.py build/win32/gyrolith.scr"""

import struct
import subprocess
import sys

# DLLs every Windows installation carries in its system directory.
SYSTEM_DLLS = {
    "kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll", "opengl32.dll",
    "glu32.dll", "winmm.dll", "msvcrt.dll", "comctl32.dll", "ole32.dll",
}


def main(path):
    failures = []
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
        if machine != 0x14C:
            failures.append("machine 0x%x, not Intel 386" % machine)
        if optional_magic != 0x10B:
            failures.append("optional header 0x%x, not PE32" % optional_magic)
        if subsystem != 2:
            failures.append("subsystem %d, not the Windows GUI" % subsystem)

    dump = subprocess.run(["i686-w64-mingw32-objdump", "-p", path], capture_output=True,
                          text=True, check=True).stdout
    imported = [line.split("DLL Name:")[1].strip() for line in dump.splitlines()
                if "DLL Name:" in line]
    if not imported:
        failures.append("no imports found")
    for dll in imported:
        if dll.lower() not in SYSTEM_DLLS:
            failures.append("imports %s, which is not a system DLL" % dll)

    for failure in failures:
        print("%s: %s" % (path, failure))
    if not failures:
        print("%s: PE32 GUI for Intel 386, imports %s" % (path, ", ".join(sorted(imported))))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
