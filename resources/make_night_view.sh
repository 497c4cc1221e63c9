#!/usr/bin/env bash
# Renders the dialog's picture of the saver at night (bitmap 114, 160 x 120, 24 bits) with the
# native renderer, from a fixed seed, clock and camera. Needs the native build and a display
# (or xvfb-run). The result is committed, so a build never runs this.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
ppm=$(mktemp --suffix=.ppm)
trap 'rm -f "$ppm"' EXIT
# Seen from over the top: the stage across the top, the ball above the rings.
ASAN_OPTIONS=detect_leaks=0 "$top/build/native/frame_shot" "$ppm" night 160 180 -34 160 120 1000 400
python3 - "$ppm" "$top/resources/nightview.bmp" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(b'\n', 3)
width, height = map(int, parts[1].split())
pixels = parts[3]
# Greys that LR_LOADMAP3DCOLORS would replace with system colours.
forbidden = {128, 192, 223}
stride = (width * 3 + 3) // 4 * 4
rows = []
for y in range(height - 1, -1, -1):  # BMP rows bottom-up, PPM rows top-down
    row = bytearray()
    for x in range(width):
        r, g, b = pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]
        if r == g == b and r in forbidden:
            r = g = b = r - 1
        row += bytes((b, g, r))
    row += b'\0' * (stride - len(row))
    rows.append(bytes(row))
image = b''.join(rows)
header = struct.pack('<2sIHHI', b'BM', 54 + len(image), 0, 0, 54)
info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 24, 0, len(image), 2835, 2835, 0, 0)
open(sys.argv[2], 'wb').write(header + info + image)
PY
echo "wrote $top/resources/nightview.bmp"
