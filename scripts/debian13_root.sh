#!/usr/bin/env bash
# The Debian 13 root that the Wayland layer's second run (tests/wayland/debian13.sh) uses, with
# Debian 13's compositors and what the tests run beside them: made with mmdebstrap from the
# machine's own apt set-up and kept in build/deps/debian13-root, made anew when the package list
# below changes. make deps makes it (it needs the network); --check only says whether it is up
# to date. Needs root (asks sudo otherwise; without either it says so and leaves it out).
set -uo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "debian 13 root: $*" >&2; }

packages="sway swayidle labwc wlr-randr grim wtype python3 xvfb xauth imagemagick
  libgl1-mesa-dri libegl-mesa0 libgl1 libegl1 libglu1-mesa libwayland-egl1 libasan8 libubsan1
  util-linux swaylock login passwd libpam-modules libpam-runtime libpam0g libxkbcommon0 gdb
  mount"
root="$top/build/deps/debian13-root"
stamp="$root/.gyrolith-packages"
wanted=$(echo $packages)

if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$wanted" ]; then
  exit 0
fi
if [ "${1:-}" = --check ]; then
  exit 1
fi
if [ "$(id -u)" != 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    exec sudo bash "$0" "$@"
  fi
  say "needs root (mmdebstrap, chroot), and sudo is missing: left out (make wayland13 needs it)"
  exit 0
fi
if ! command -v mmdebstrap >/dev/null 2>&1; then
  say "mmdebstrap is missing; run make deps"
  exit 1
fi

say "making it in build/deps/debian13-root"
rm -rf --one-file-system "$root" "$root.new"
mkdir -p "$(dirname "$root")"
log="$top/build/deps/debian13-root.log"
if ! mmdebstrap --variant=apt --include="$(echo $wanted | tr ' ' ,)" trixie "$root.new" \
     </dev/null >"$log" 2>&1; then
  grep -v '^W: skipping' "$log" | tail -20 >&2
  say "could not make it (mmdebstrap failed; its whole log: build/deps/debian13-root.log)"
  rm -rf --one-file-system "$root.new"
  exit 1
fi
echo "$wanted" >"$root.new/.gyrolith-packages"
mv "$root.new" "$root"
