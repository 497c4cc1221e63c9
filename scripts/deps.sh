#!/usr/bin/env bash
# Installs every system package the project needs. Quick when all are present. With --package,
# only what the Debian packages' build needs: make, dpkg-dev and git, and the build dependencies
# that debian/control names (apt-get build-dep).
set -euo pipefail
trap 'echo "deps: failed (status $?) at line $LINENO: $BASH_COMMAND" >&2' ERR
top=$(cd "$(dirname "$0")/.." && pwd)
only_package=0
if [ "${1:-}" = --package ]; then
  only_package=1
fi

packages=(
  make cmake g++ clang libclang-rt-14-dev clang-format python3 valgrind
  libgl1-mesa-dev libglu1-mesa-dev freeglut3-dev libgtest-dev googletest linux-perf
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix binutils-mingw-w64-i686 dpkg-dev
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine32:i386 wine64 libgl1:i386 libglx0:i386 libgl1-mesa-dri:i386 libglx-mesa0:i386
  libgl1-mesa-dri libglx-mesa0 libx11-dev libxrandr-dev
  libxinerama1 libxinerama1:i386 libxrandr2 libxrandr2:i386
  xvfb xauth xdotool imagemagick icoutils x11-apps x11-utils x11-xserver-utils xscreensaver
  xscreensaver-gl
  git lintian msitools wixl gcab faketime debhelper build-essential
  pkg-config libwayland-dev libwayland-bin wayland-protocols libxkbcommon-dev libegl-dev libegl-mesa0
  libpam0g-dev
  sway swayidle grim wtype weston mmdebstrap mount
)

if [ $only_package = 1 ]; then
  packages=(make dpkg-dev git)
fi
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# freeglut for Windows is built from Debian's source package, which needs a deb-src entry.
# It is derived from the machine's own apt sources, so no registry is named here.
need_src=0
if ! ls /etc/apt/sources.list.d/gyrolith-src.* >/dev/null 2>&1 && \
   ! grep -rqs '^[[:space:]]*\(deb-src\|Types:.*deb-src\)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  need_src=1
fi

build_deps=0
if [ $only_package = 1 ] &&
   ! (cd "$top" && dpkg-checkbuilddeps >/dev/null 2>&1); then
  build_deps=1
fi

if [ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && [ $build_deps -eq 0 ]; then
  exit 0
fi

sudo=""
if [ "$(id -u)" != 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "deps: must run as root or with sudo, and sudo is not installed" \
      "(${#missing[@]} packages to install)" >&2
    exit 1
  fi
  sudo="sudo"
fi

if [ $need_src -eq 1 ]; then
  derived=$(mktemp -d)
  bash "$(dirname "$0")/deb_src.sh" /etc/apt "$derived"
  for f in "$derived"/gyrolith-src.*; do
    $sudo install -m 644 "$f" /etc/apt/sources.list.d/
  done
  rm -rf "$derived"
fi

if [ $only_package = 0 ] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update -q
if [ ${#missing[@]} -gt 0 ]; then
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
if [ $only_package = 1 ]; then
  (cd "$top" && $sudo env DEBIAN_FRONTEND=noninteractive apt-get build-dep -y -q ./)
fi
