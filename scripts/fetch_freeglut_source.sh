#!/usr/bin/env bash
# Fetches Debian's freeglut source package: the saver compiles freeglut's geometry file from it
# (CMakeLists.txt). Kept under build/deps/freeglut-src; a second run does nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work="$top/build/deps/freeglut-src"
if compgen -G "$work/freeglut-*/src/fg_geometry.c" >/dev/null; then
  exit 0
fi
rm -rf "$work" && mkdir -p "$work"
(cd "$work" && apt-get source -q freeglut >/dev/null 2>&1 || (cd "$work" && apt-get source freeglut))
compgen -G "$work/freeglut-*/src/fg_geometry.c"
