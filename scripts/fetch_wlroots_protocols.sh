#!/usr/bin/env bash
# Fetches Debian's wlroots source package: the Wayland host takes the layer-shell protocol from
# it (hosts/wayland/wayland.cmake), and its tests the virtual-pointer one. No Debian 12 binary
# package carries either. Kept under build/deps/wlroots-src; a second run does nothing.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work="$top/build/deps/wlroots-src"
if compgen -G "$work/wlroots-*/protocol/wlr-layer-shell-unstable-v1.xml" >/dev/null; then
  exit 0
fi
rm -rf "$work" && mkdir -p "$work"
(cd "$work" && apt-get source -q wlroots >/dev/null 2>&1 || (cd "$work" && apt-get source wlroots))
compgen -G "$work/wlroots-*/protocol/wlr-layer-shell-unstable-v1.xml"
