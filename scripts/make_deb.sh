#!/usr/bin/env bash
# make deb: the two binary packages, built by dpkg-buildpackage from the source package that make
# dsc makes (build/dsc/), in a folder of its own, as a Debian build machine builds them:
# build/gyrolith_<version>_<arch>.deb (the X11 hack) and build/gyrolith-wayland_<version>_<arch>.deb.
# The same commit gives the same bytes: every time in them is debian/changelog's.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/make_dsc.sh >/dev/null
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
work=$(mktemp -d "$top/build/deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
dpkg-source -x "build/dsc/gyrolith_$version.dsc" "$work/gyrolith" >/dev/null 2>"$work/source.log" ||
  { cat "$work/source.log" >&2; exit 1; }
if ! (cd "$work/gyrolith" && dpkg-buildpackage -us -uc -b >"$work/build.log" 2>&1); then
  tail -40 "$work/build.log" >&2
  echo "deb: dpkg-buildpackage failed (dpkg-checkbuilddeps names missing build dependencies)" >&2
  exit 1
fi
for package in gyrolith gyrolith-wayland; do
  mv "$work/${package}_${version}_$arch.deb" build/
  echo "deb: $top/build/${package}_${version}_$arch.deb"
done
mv "$work/gyrolith_${version}_$arch.changes" "$work/gyrolith_${version}_$arch.buildinfo" build/dsc/
# The commit they are built from, for a layer that installs them (tests/wayland/debian13.sh).
git rev-parse HEAD >build/dsc/commit
