#!/usr/bin/env bash
# The Wayland layer a second time on Debian 13's compositors (sway 1.10, labwc 0.8): the
# programs as Debian 12 built them, run in the Debian 13 root that scripts/debian13_root.sh
# keeps under build/deps/ (make deps makes it), and the lock's cases, which run the Wayland
# package of HEAD installed there with its PAM service. The root sees this tree at its own
# path; its mounts live in a private mount namespace and end with the run. Needs root
# (chroot), and make build first.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
say() { echo "wayland on Debian 13: $*" >&2; }

root="$top/build/deps/debian13-root"

if [ "$(id -u)" != 0 ]; then
  say "needs root (it enters a chroot): run it as root"
  exit 1
fi
for tool in unshare chroot mount; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    say "$tool is missing; run make deps"
    exit 1
  fi
done
# Made by make deps (scripts/debian13_root.sh), which has the network; made here when missing
# or out of date.
if ! bash "$top/scripts/debian13_root.sh" --check; then
  bash "$top/scripts/debian13_root.sh" || exit 1
  if ! bash "$top/scripts/debian13_root.sh" --check; then
    say "no Debian 13 root in build/deps/debian13-root; run make deps as root"
    exit 1
  fi
fi

# The lock cases run the program as the package installs it, with its PAM service: the
# packages of the committed HEAD (make package builds them just before this layer in make test;
# built here when missing or of another commit, a few seconds).
version=$(cd "$top" && dpkg-parsechangelog -S Version)
deb="$top/build/gyrolith-wayland_${version}_$(dpkg --print-architecture).deb"
head=$(git -C "$top" rev-parse HEAD)
if [ ! -f "$deb" ] || [ "$(cat "$top/build/dsc/commit" 2>/dev/null)" != "$head" ]; then
  say "building the packages of HEAD ($head) for the lock cases"
  bash "$top/scripts/make_deb.sh" >/dev/null || exit 1
fi
if ! git -C "$top" diff --quiet HEAD -- . ':(exclude)build' 2>/dev/null; then
  say "note: the lock cases run the package of the committed HEAD, not the changes beside it"
fi

# Inside: this tree at its own path, and the kernel's file systems; the test layer's own runner
# with the Debian 13 compositors' cases. In a private mount namespace, and every mount made
# private itself, so that none reaches the namespace outside. In a chroot (CI's fresh root),
# whose / is no mount point, the namespace cannot be made private as a whole: each mount still
# is, and they are undone at the end.
propagation=private
if ! unshare --mount --propagation private true 2>/dev/null; then
  propagation=unchanged
fi
exec unshare --mount --propagation "$propagation" bash -c '
  set -e
  root=$1 top=$2 deb=$3
  mkdir -p "$root$top"
  mount --bind "$root" "$root"
  mount --make-rprivate "$root"
  mount --bind "$top" "$root$top"
  mount --make-rprivate "$root$top"
  mount -t proc proc "$root/proc"
  mount --rbind /sys "$root/sys"
  mount --make-rprivate "$root/sys"
  mount --rbind /dev "$root/dev"
  mount --make-rprivate "$root/dev"
  mount -t tmpfs tmpfs "$root/dev/shm"
  mount -t tmpfs tmpfs "$root/tmp"
  chmod 1777 "$root/tmp"
  status=0
  # Installed again each run, its PAM file too (--force-confmiss: a conffile that went missing
  # is put back, which dpkg otherwise leaves out).
  if chroot "$root" dpkg -i --force-confmiss "$deb" >"$root/tmp/dpkg.log" 2>&1; then
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
      GYROLITH_DEBIAN=13 WAYLAND_CASES="${WAYLAND_CASES:-}" bash "$top/tests/wayland/run.sh" ||
      status=$?
  else
    cat "$root/tmp/dpkg.log" >&2
    echo "wayland on Debian 13: could not install $deb in the root" >&2
    status=1
  fi
  umount -R "$root" 2>/dev/null || umount -lR "$root"
  exit $status
' debian13 "$root" "$top" "$deb"
