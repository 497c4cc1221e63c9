#!/usr/bin/env bash
# The Wayland layer a second time on Debian 13's compositors (sway 1.10, labwc 0.8): the
# programs as Debian 12 built them, run in a Debian 13 root that this script makes once with
# mmdebstrap and keeps under build/deps/ (made anew when the package list below changes). The
# root sees this tree at its own path; its mounts live in a private mount namespace and end with
# the run. Needs root (chroot), and make build first.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
say() { echo "wayland on Debian 13: $*" >&2; }

packages="sway swayidle labwc wlr-randr grim wtype python3 xvfb xauth imagemagick
  libgl1-mesa-dri libegl-mesa0 libgl1 libegl1 libglu1-mesa libwayland-egl1 libasan8 libubsan1
  util-linux"
root="$top/build/deps/debian13-root"
stamp="$root/.gyrolith-packages"

if [ "$(id -u)" != 0 ]; then
  say "needs root (it makes and enters a chroot): run it as root"
  exit 1
fi
for tool in mmdebstrap unshare chroot; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    say "$tool is missing; run make deps"
    exit 1
  fi
done

wanted=$(echo $packages)
if [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$wanted" ]; then
  say "making the root in build/deps/debian13-root"
  rm -rf --one-file-system "$root" "$root.new"
  mkdir -p "$(dirname "$root")"
  if ! mmdebstrap --variant=apt --quiet --include="$(echo $wanted | tr ' ' ,)" trixie \
       "$root.new" </dev/null >&2; then
    say "could not make the root (mmdebstrap failed)"
    rm -rf --one-file-system "$root.new"
    exit 1
  fi
  echo "$wanted" >"$root.new/.gyrolith-packages"
  mv "$root.new" "$root"
fi

# Inside: this tree at its own path, and the kernel's file systems; the test layer's own runner
# with the Debian 13 compositors' cases.
exec unshare --mount --propagation private bash -c '
  set -e
  root=$1 top=$2
  mkdir -p "$root$top"
  mount --bind "$top" "$root$top"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --rbind /dev "$root/dev"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount -t tmpfs tmpfs "$root/tmp"
  chmod 1777 "$root/tmp"
  exec chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    GYROLITH_DEBIAN=13 WAYLAND_CASES="${WAYLAND_CASES:-}" bash "$top/tests/wayland/run.sh"
' debian13 "$root" "$top"
