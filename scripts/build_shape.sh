#!/usr/bin/env bash
# One Linux host built and tested alone in a fresh Debian 12 root that has only what that host
# needs: `x11` (no Wayland, EGL or wayland-protocols package) or `wayland` (then checks that
# gyrolith-wayland links no X library). Tests the committed HEAD; needs root (chroot).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
shape=${1:-}
case "$shape" in
  x11) preset=x11-only
       packages=g++,cmake,make,git,pkg-config,libgl-dev,libglu1-mesa-dev,libx11-dev,libxrandr-dev,freeglut3-dev,libgtest-dev,xvfb,xauth,libgl1-mesa-dri,python3 ;;
  wayland) preset=wayland-only
       packages=g++,cmake,make,git,pkg-config,libgl-dev,libglu1-mesa-dev,libegl-dev,libwayland-dev,wayland-protocols,libpam0g-dev,libxkbcommon-dev,libgtest-dev,python3 ;;
  *) echo "usage: $0 x11|wayland" >&2; exit 2 ;;
esac
root=$(mktemp -d "${TMPDIR:-/var/tmp}/gyrolith-shape.XXXXXX")
trap 'umount -R "$root/proc" "$root/dev" 2>/dev/null || true; rm -rf "$root"' EXIT
chmod 755 "$root"
mmdebstrap --variant=apt --include="$packages" bookworm "$root" >&2
git clone -q "$top" "$root/work"
# The Debian sources the build takes files from, as make deps fetched them.
mkdir -p "$root/work/build"
cp -a "$top/build/deps" "$root/work/build/"
mount -t proc proc "$root/proc"
mount --rbind /dev "$root/dev"
echo "build-shape: packages with wayland, egl or x11 in their name:" >&2
chroot "$root" dpkg-query -W -f '${Package}\n' | grep -E 'wayland|egl|x11|xcb' | sed 's/^/  /' >&2 || true
chroot "$root" bash -c "cd /work && cmake --preset $preset >/dev/null && \
  cmake --build --preset $preset -j\$(nproc) >/dev/null && \
  ctest --preset $preset -E 'fuzz$'"
if [ "$shape" = wayland ]; then
  if chroot "$root" readelf -d "/work/build/$preset/gyrolith-wayland" | grep NEEDED |
       grep -E 'libX|libxcb|libGLX'; then
    echo "build-shape: gyrolith-wayland links an X library" >&2
    exit 1
  fi
  echo "build-shape: gyrolith-wayland links no X library" >&2
fi
