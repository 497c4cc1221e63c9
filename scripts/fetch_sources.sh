#!/usr/bin/env bash
# Fetches the Debian source packages that the builds take files from, each kept under
# build/deps/<package>-src; a second run does nothing:
#   freeglut  its geometry file, compiled into the saver (CMakeLists.txt)
#   wlroots   the layer-shell protocol of the Wayland host (hosts/wayland/wayland.cmake) and the
#             virtual-pointer one of its tests; no Debian 12 binary package carries either
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)

# fetch PACKAGE MARKER: MARKER is the file, below the unpacked tree, that shows it is there.
fetch() {
  local package=$1 marker=$2 work="$top/build/deps/$1-src"
  if compgen -G "$work/$package-*/$marker" >/dev/null; then
    return 0
  fi
  rm -rf "$work" && mkdir -p "$work"
  (cd "$work" && apt-get source -q "$package" >/dev/null 2>&1 || (cd "$work" && apt-get source "$package"))
  compgen -G "$work/$package-*/$marker"
}

fetch freeglut src/fg_geometry.c
fetch wlroots protocol/wlr-layer-shell-unstable-v1.xml
