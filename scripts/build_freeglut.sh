#!/usr/bin/env bash
# Builds freeglut for 32-bit Windows as a static library from Debian's source package.
# The result is cached under build/deps/freeglut-win32; a second run does nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out="$top/build/deps/freeglut-win32"
[ -f "$out/lib/libfreeglut_static.a" ] && exit 0

work="$top/build/deps/freeglut-src"
rm -rf "$work" && mkdir -p "$work"
(cd "$work" && apt-get source -q freeglut >/dev/null 2>&1 || (cd "$work" && apt-get source freeglut))
src=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'freeglut-*' | head -n 1)
cmake -S "$src" -B "$work/build" -G "Unix Makefiles" \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/i686-w64-mingw32.cmake" \
  -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$out" \
  -DFREEGLUT_BUILD_SHARED_LIBS=OFF -DFREEGLUT_BUILD_STATIC_LIBS=ON \
  -DFREEGLUT_BUILD_DEMOS=OFF -DFREEGLUT_PRINT_ERRORS=OFF -DFREEGLUT_PRINT_WARNINGS=OFF >/dev/null
cmake --build "$work/build" -j"$(nproc)" >/dev/null
cmake --install "$work/build" >/dev/null
ls "$out/lib"
