#!/usr/bin/env bash
# make deb: build/gyrolith_<version>_<arch>.deb from `make install` into a staging tree, its
# Depends computed from the binary by dpkg-shlibdeps.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
version=$(sed -n 's/^project(gyrolith VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
out="$top/build/gyrolith_${version}_${arch}.deb"
mkdir -p "$top/build"
work=$(mktemp -d "$top/build/deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage="$work/root"

make --no-print-directory install DESTDIR="$stage" PREFIX=/usr >/dev/null
strip --strip-unneeded "$stage/usr/libexec/xscreensaver/gyrolith"
install -D -m 644 README.md "$stage/usr/share/doc/gyrolith/README.md"

# dpkg-shlibdeps wants a source package around the binary it reads.
mkdir -p "$work/src/debian"
printf 'Source: gyrolith\n\nPackage: gyrolith\nArchitecture: any\n' >"$work/src/debian/control"
depends=$(cd "$work/src" &&
          dpkg-shlibdeps -O "$stage/usr/libexec/xscreensaver/gyrolith" 2>"$work/shlibdeps.log" |
          sed -n 's/^shlibs:Depends=//p')
# Its note that the binary is not yet in its installed place says nothing here.
grep -v 'should already be installed' "$work/shlibdeps.log" >&2 || true
if [ -z "$depends" ]; then
  echo "deb: dpkg-shlibdeps found no dependencies" >&2
  exit 1
fi

mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: gyrolith
Version: $version
Architecture: $arch
Maintainer: the gyrolith authors <gyrolith@example.org>
Installed-Size: $(du -sk --exclude=DEBIAN "$stage" | cut -f1)
Depends: $depends
Recommends: xscreensaver
Section: x11
Priority: optional
Description: gimballed clock instrument over a marble stage, for XScreenSaver
 A real-time OpenGL screen saver: a gimballed clock instrument (thin rings and
 beads around a three-hand clock showing the local time) stands on a ball over
 a tiled marble stage, mirrors a landscape, casts a planar shadow and lazily
 turns its face toward a drifting camera, by day or by night.
CONTROL

dpkg-deb --root-owner-group --build "$stage" "$out" >/dev/null
echo "deb: $out"
