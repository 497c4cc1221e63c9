#!/usr/bin/env python3
"""Checks the resources of the built saver, read from the file with icoutils' wrestool.

Usage: check_resources.py [path/to/gyrolith.scr] [path/to/CMakeCache.txt]

The credit lines of the dialog are compared with the configured values in the CMake cache
(by default the CMakeCache.txt beside the executable), the version resource with the version
in the CMakeLists.txt and the copyright line in the LICENSE of the tree that the cache names.
Exits 0 when every check holds, 1 with one line per failed check otherwise.
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

failures = []


def fail(message):
    failures.append(message)


def expect(condition, message):
    if not condition:
        fail(message)
    return condition


def resource(exe, kind, name):
    """The raw bytes of resource (kind, name), or None when it is absent."""
    result = subprocess.run(
        ["wrestool", "-x", "--raw", "-t", str(kind), "-n", str(name), exe],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if result.returncode != 0 or not result.stdout:
        return None
    return result.stdout


def listed(exe):
    """Every (type, name) pair that the executable lists."""
    output = subprocess.run(["wrestool", "-l", exe], stdout=subprocess.PIPE, check=True,
                            text=True).stdout
    return set(re.findall(r"--type=(\w+) --name=(\w+)", output))


# ---- string table ----

def check_string(exe, string_id, text):
    block = resource(exe, 6, string_id // 16 + 1)
    if not expect(block is not None, f"string {string_id}: no string block"):
        return
    offset = 0
    for index in range(16):
        (length,) = struct.unpack_from("<H", block, offset)
        offset += 2
        value = block[offset:offset + 2 * length].decode("utf-16-le")
        offset += 2 * length
        if index == string_id % 16:
            expect(value == text, f"string {string_id}: {value!r}, wanted {text!r}")
            return


# ---- bitmaps ----

BITMAPS = {
    # id: (width, height, bits per pixel, colour-table entries)
    112: (256, 256, 8, 256),
    114: (160, 120, 24, 0),
    115: (256, 256, 24, 0),
    126: (160, 15, 4, 16),
    127: (32, 32, 24, 0),
    128: (32, 32, 24, 0),
}


def check_bitmap(exe, bitmap_id, width, height, depth, colours):
    data = resource(exe, 2, bitmap_id)
    where = f"bitmap {bitmap_id}"
    if not expect(data is not None, f"{where}: missing"):
        return
    (header_size, w, h, planes, bits, compression, _, _, _, used, _) = struct.unpack_from(
        "<IiiHHIIiiII", data, 0)
    expect(header_size == 40, f"{where}: header of {header_size} bytes")
    expect((w, h) == (width, height), f"{where}: {w} x {h}, wanted {width} x {height}")
    expect(bits == depth, f"{where}: {bits} bits per pixel, wanted {depth}")
    expect(planes == 1 and compression == 0, f"{where}: not an uncompressed single plane")
    table = used if used else (1 << bits if bits <= 8 else 0)
    expect(table == colours, f"{where}: {table} colour-table entries, wanted {colours}")
    row = (width * depth + 31) // 32 * 4
    wanted = header_size + 4 * table + row * abs(height)
    expect(len(data) >= wanted, f"{where}: {len(data)} bytes, fewer than its {wanted} pixels")
    if bitmap_id == 112 and table == 256:
        greys = all(data[40 + 4 * i] == data[41 + 4 * i] == data[42 + 4 * i]
                    for i in range(256))
        expect(greys, f"{where}: colour table is not all greys")


# ---- icon group ----

def check_icon_group(exe):
    group = resource(exe, 14, 1)
    if not expect(group is not None, "icon group 1: missing"):
        return
    reserved, kind, count = struct.unpack_from("<HHH", group, 0)
    expect(reserved == 0 and kind == 1, "icon group 1: not an icon directory")
    if not expect(count == 2, f"icon group 1: {count} images, wanted 2"):
        return
    sizes = []
    for index in range(count):
        (w, h, colours, _, planes, bits, size, image_id) = struct.unpack_from(
            "<BBBBHHIH", group, 6 + 14 * index)
        w, h = w or 256, h or 256
        sizes.append((w, h))
        where = f"icon group 1, image {index + 1} ({w} x {h})"
        expect(colours == 16 and bits == 4, f"{where}: {colours} colours at {bits} bits")
        image = resource(exe, 3, image_id)
        if not expect(image is not None, f"{where}: icon {image_id} missing"):
            continue
        expect(len(image) == size, f"{where}: icon {image_id} is {len(image)} bytes, not {size}")
        (_, iw, ih, _, ibits) = struct.unpack_from("<IiiHH", image, 0)
        # The image holds the colour bitmap over its transparency mask: twice the height.
        expect((iw, ih) == (w, 2 * h), f"{where}: image header {iw} x {ih}")
        expect(ibits == 4, f"{where}: image of {ibits} bits per pixel")
        colour_bytes = (w * 4 + 31) // 32 * 4 * h
        mask_bytes = (w + 31) // 32 * 4 * h
        expect(len(image) == 40 + 16 * 4 + colour_bytes + mask_bytes,
               f"{where}: {len(image)} bytes, not a 16-colour image with its mask")
    expect(sorted(sizes) == [(16, 16), (32, 32)], f"icon group 1: sizes {sizes}")


# ---- dialog ----

WS_CHILD, WS_VISIBLE, WS_GROUP, WS_TABSTOP = 0x40000000, 0x10000000, 0x00020000, 0x00010000
WS_POPUP, WS_CAPTION, WS_SYSMENU = 0x80000000, 0x00C00000, 0x00080000
DS_MODALFRAME, DS_SETFONT = 0x80, 0x40
BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_GROUPBOX, BS_AUTORADIOBUTTON = 0, 1, 3, 7, 9
BS_MULTILINE = 0x2000
SS_LEFT, SS_BITMAP, SS_CENTERIMAGE, SS_REALSIZEIMAGE = 0, 0x0E, 0x200, 0x800
BUTTON, STATIC = 0x80, 0x82
NO_ID = 0xFFFF

USAGE = "usage:\n Left Drag : Rotate\n Right Drag : Zoom\n Enter key : Toggle day/night"


def dialog_table(credits):
    author, contact, web = credits
    return [
        # class, id, text (str, or int for a bitmap), x, y, w, h, styles beyond child+visible
        (BUTTON, 1, "OK", 245, 75, 50, 14, WS_TABSTOP | BS_DEFPUSHBUTTON),
        (BUTTON, 2, "Cancel", 245, 90, 50, 14, WS_TABSTOP | BS_PUSHBUTTON),
        (BUTTON, 1000, "Enable Mouse Controll", 150, 50, 56, 20,
         WS_TABSTOP | BS_AUTOCHECKBOX | BS_MULTILINE),
        (STATIC, NO_ID, 114, 5, 15, 91, 80, SS_BITMAP | SS_REALSIZEIMAGE),
        (STATIC, NO_ID, author, 102, 19, 110, 8, WS_GROUP | SS_LEFT),
        (STATIC, NO_ID, contact, 100, 28, 107, 8, WS_GROUP | SS_LEFT),
        (STATIC, NO_ID, web, 100, 37, 105, 12, WS_GROUP | SS_LEFT),
        (STATIC, NO_ID, "QUINTAROS  No.1  - gyrolith -", 101, 5, 96, 8,
         WS_GROUP | SS_LEFT | SS_CENTERIMAGE),
        (BUTTON, 1005, "Low", 107, 63, 36, 12, BS_AUTORADIOBUTTON),
        (BUTTON, 1006, "Middle", 107, 75, 36, 12, BS_AUTORADIOBUTTON),
        (BUTTON, 1007, "High", 107, 87, 36, 12, BS_AUTORADIOBUTTON),
        (BUTTON, NO_ID, "Detail", 103, 53, 42, 49, BS_GROUPBOX),
        (STATIC, NO_ID, USAGE, 148, 69, 95, 38, WS_GROUP | SS_LEFT),
        (STATIC, NO_ID, 126, 5, 5, 91, 10, SS_BITMAP),
        (BUTTON, 1010, "visit homepage", 245, 35, 50, 15, WS_TABSTOP | BS_PUSHBUTTON),
        (BUTTON, 1011, "send e-mail", 245, 20, 50, 15, WS_TABSTOP | BS_PUSHBUTTON),
    ]


class Reader:
    """Walks a dialog template: words, UTF-16 strings and ordinals."""

    def __init__(self, data):
        self.data, self.at = data, 0

    def unpack(self, fmt):
        values = struct.unpack_from(fmt, self.data, self.at)
        self.at += struct.calcsize(fmt)
        return values

    def word(self):
        return self.unpack("<H")[0]

    def text_or_ordinal(self):
        first = self.word()
        if first == 0xFFFF:
            return self.word()
        chars = []
        while first != 0:
            chars.append(first)
            first = self.word()
        return struct.pack(f"<{len(chars)}H", *chars).decode("utf-16-le")

    def align(self):
        self.at = (self.at + 3) & ~3


def check_dialog(exe, credits):
    data = resource(exe, 5, 104)
    if not expect(data is not None, "dialog 104: missing"):
        return
    if not expect(data[2:4] != b"\xff\xff", "dialog 104: an extended template"):
        return
    r = Reader(data)
    style, exstyle, count, x, y, cx, cy = r.unpack("<IIHhhhh")
    wanted_style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT
    expect(style == wanted_style, f"dialog 104: style {style:#x}, wanted {wanted_style:#x}")
    expect(exstyle == 0, f"dialog 104: extended style {exstyle:#x}")
    expect((x, y, cx, cy) == (0, 0, 303, 109), f"dialog 104: at {x}, {y} size {cx} x {cy}")
    menu, window_class, caption = r.text_or_ordinal(), r.text_or_ordinal(), r.text_or_ordinal()
    expect(menu == "" and window_class == "", "dialog 104: has a menu or a class of its own")
    expect(caption == "QUINTAROS screen saver collection", f"dialog 104: caption {caption!r}")
    (points,) = r.unpack("<H")
    font = r.text_or_ordinal()
    expect((points, font) == (9, "ＭＳ Ｐゴシック"), f"dialog 104: font {font!r} at {points}")

    table = dialog_table(credits)
    if not expect(count == len(table), f"dialog 104: {count} controls, wanted {len(table)}"):
        return
    for order, row in enumerate(table, start=1):
        r.align()
        cstyle, cexstyle, x, y, w, h, cid = r.unpack("<IIhhhhH")
        cclass = r.text_or_ordinal()
        text = r.text_or_ordinal()
        (extra,) = r.unpack("<H")
        r.at += extra
        got = (cclass, cid, text, x, y, w, h, cstyle)
        want = row[:7] + (WS_CHILD | WS_VISIBLE | row[7],)
        if got != want:
            fail(f"dialog 104, control {order}: {got!r}, wanted {want!r}")
        expect(cexstyle == 0, f"dialog 104, control {order}: extended style {cexstyle:#x}")


# ---- manifest ----

SUPPORTED_OS = {
    "{e2011457-1546-43c5-a5fe-008deee3d3f0}",  # Vista
    "{35138b9a-5d96-4fbd-8e2d-a2440225f93a}",  # 7
    "{4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38}",  # 8
    "{1f676c76-80e1-4239-95bb-83d0f6d0da78}",  # 8.1
    "{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}",  # 10 and 11
}


def check_manifest(exe):
    data = resource(exe, 24, 1)
    if not expect(data is not None, "manifest 1: missing"):
        return
    try:
        root = ElementTree.fromstring(data)
    except ElementTree.ParseError as error:
        fail(f"manifest 1: not well-formed XML: {error}")
        return
    local = lambda element: element.tag.rsplit("}", 1)[-1]
    elements = list(root.iter())
    # Per monitor v2 where the system has it, then each older form: the list of the 2016
    # element, the 2005 element's "true/pm" (per monitor on 8.1, system-wide before).
    settings = {e.tag: (e.text or "").strip() for e in elements
                if local(e) in ("dpiAware", "dpiAwareness")}
    expect(settings == {
        "{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware": "true/pm",
        "{http://schemas.microsoft.com/SMI/2016/WindowsSettings}dpiAwareness":
            "PerMonitorV2, PerMonitor",
    }, f"manifest 1: DPI awareness {settings}")
    systems = {e.get("Id", "").lower() for e in elements if local(e) == "supportedOS"}
    expect(systems == SUPPORTED_OS, f"manifest 1: supportedOS {sorted(systems)}")


# ---- version ----

def version_node(data, at):
    """One node of a version resource at offset `at`: (key, value bytes, is text, children)."""
    length, value_length, kind = struct.unpack_from("<HHH", data, at)
    end = at + length
    key_at = at + 6
    key_end = key_at
    while data[key_end:key_end + 2] != b"\0\0":
        key_end += 2
    key = data[key_at:key_end].decode("utf-16-le")
    value_at = (key_end + 2 + 3) & ~3
    # A text value's length counts UTF-16 units, a binary value's bytes.
    value_end = value_at + (2 * value_length if kind == 1 else value_length)
    value = data[value_at:value_end]
    children = []
    child = (value_end + 3) & ~3
    while child + 6 <= end:
        (child_length,) = struct.unpack_from("<H", data, child)
        if child_length == 0:
            break
        children.append(version_node(data, child))
        child = (child + child_length + 3) & ~3
    return key, value, kind == 1, children


def text_value(value):
    return value.decode("utf-16-le").split("\0", 1)[0]


def check_version(exe, version, copyright_line):
    data = resource(exe, 16, 1)
    if not expect(data is not None, "version 1: missing"):
        return
    try:
        key, fixed, _, children = version_node(data, 0)
    except (struct.error, UnicodeDecodeError) as error:
        fail(f"version 1: not a version resource: {error}")
        return
    expect(key == "VS_VERSION_INFO", f"version 1: key {key!r}")
    if expect(len(fixed) == 52, f"version 1: fixed part of {len(fixed)} bytes"):
        (signature, _, file_ms, file_ls, product_ms, product_ls, _, _, _, file_type,
         _, _, _) = struct.unpack("<13I", fixed)
        expect(signature == 0xFEEF04BD, f"version 1: signature {signature:#x}")
        numbers = tuple(int(part) for part in version.split(".")) + (0,)
        for name, ms, ls in (("file", file_ms, file_ls), ("product", product_ms, product_ls)):
            got = (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF)
            expect(got == numbers, f"version 1: {name} version {got}, wanted {numbers}")
        expect(file_type == 1, f"version 1: file type {file_type}, not an application")
    blocks = {child[0]: child for child in children}
    tables = blocks.get("StringFileInfo", (None, None, None, []))[3]
    if not expect(len(tables) == 1, f"version 1: {len(tables)} string tables, wanted 1"):
        return
    table_key, _, _, strings = tables[0]
    values = {name: text_value(value) for name, value, _, _ in strings}
    wanted = {
        "FileDescription": "gyrolith screen saver",
        "FileVersion": version,
        "LegalCopyright": copyright_line,
        "OriginalFilename": "gyrolith.scr",
        "ProductName": "gyrolith",
        "ProductVersion": version,
    }
    for name in wanted:
        expect(values.get(name) == wanted[name],
               f"version 1: {name} {values.get(name)!r}, wanted {wanted[name]!r}")
    # Explorer shows the table whose language and code page the translation names.
    translations = [child[1] for child in blocks.get("VarFileInfo", (0, 0, 0, []))[3]
                    if child[0] == "Translation"]
    named = ["%04X%04X" % struct.unpack_from("<HH", t) for t in translations if len(t) >= 4]
    expect(named == [table_key.upper()],
           f"version 1: translation {named}, string table {table_key!r}")


def project_facts(source_dir):
    """The version in the tree's CMakeLists.txt and the copyright line of its LICENSE."""
    with open(os.path.join(source_dir, "CMakeLists.txt"), encoding="utf-8") as lists:
        match = re.search(r"^project\(gyrolith VERSION ([0-9.]+)", lists.read(), re.M)
    if not match:
        sys.exit(f"{source_dir}/CMakeLists.txt names no project version")
    with open(os.path.join(source_dir, "LICENSE"), encoding="utf-8") as licence:
        lines = [line.strip() for line in licence if line.startswith("Copyright ")]
    if not lines:
        sys.exit(f"{source_dir}/LICENSE has no copyright line")
    return match.group(1), lines[0]


# ---- configured credit lines ----

def configured(cache_path):
    """The credit lines configured in the cache, and the source tree it was made from."""
    values = {}
    with open(cache_path, encoding="utf-8") as cache:
        for line in cache:
            match = re.match(r"(GYROLITH_CREDIT_\w+|CMAKE_HOME_DIRECTORY):[A-Z]+=(.*)$",
                             line.rstrip("\n"))
            if match:
                values[match.group(1)] = match.group(2)
    names = ("GYROLITH_CREDIT_AUTHOR", "GYROLITH_CREDIT_CONTACT", "GYROLITH_CREDIT_WEB",
             "CMAKE_HOME_DIRECTORY")
    missing = [name for name in names if name not in values]
    if missing:
        sys.exit(f"{cache_path} lacks {', '.join(missing)}")
    return tuple(values[name] for name in names[:3]), values["CMAKE_HOME_DIRECTORY"]


def main(argv):
    exe = argv[1] if len(argv) > 1 else "build/win32/gyrolith.scr"
    cache = argv[2] if len(argv) > 2 else os.path.join(os.path.dirname(exe), "CMakeCache.txt")
    if not os.path.isfile(exe):
        sys.exit(f"{exe}: no such file")
    if shutil.which("wrestool") is None:
        sys.exit("wrestool is missing: install icoutils (make deps)")
    credits, source_dir = configured(cache)
    version, copyright_line = project_facts(source_dir)

    wanted = {("2", str(b)) for b in BITMAPS} | {("6", "1"), ("14", "1"), ("5", "104"),
                                                  ("24", "1"), ("16", "1")}
    missing = wanted - listed(exe)
    expect(not missing, f"missing resources (type, name): {sorted(missing)}")

    check_string(exe, 1, "QUINTAROS no.5")
    for bitmap_id, shape in BITMAPS.items():
        check_bitmap(exe, bitmap_id, *shape)
    check_icon_group(exe)
    check_dialog(exe, credits)
    check_manifest(exe)
    check_version(exe, version, copyright_line)

    for message in failures:
        print(f"FAIL {message}")
    if failures:
        print(f"{exe}: {len(failures)} resource check(s) failed")
        return 1
    print(f"{exe}: resources as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
