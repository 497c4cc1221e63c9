#!/usr/bin/env bash
# make deb: build/gyrolith_<version>_<arch>.deb from `make install` into a staging tree, its
# Depends computed from the binary by dpkg-shlibdeps. The same commit gives the same bytes: every
# time in it is SOURCE_DATE_EPOCH, by default the last commit's time.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
version=$(sed -n 's/^project(gyrolith VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
out="$top/build/gyrolith_${version}_${arch}.deb"
maintainer="the gyrolith authors <gyrolith@example.org>"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  if ! SOURCE_DATE_EPOCH=$(git -C "$top" log -1 --format=%ct 2>/dev/null); then
    echo "deb: not a git checkout; set SOURCE_DATE_EPOCH to the release's time" >&2
    exit 1
  fi
fi
export SOURCE_DATE_EPOCH
mkdir -p "$top/build"
work=$(mktemp -d "$top/build/deb.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage="$work/root"
doc="$stage/usr/share/doc/gyrolith"
hack="$stage/usr/libexec/xscreensaver/gyrolith"
wayland="$stage/usr/bin/gyrolith-wayland"

make --no-print-directory install DESTDIR="$stage" PREFIX=/usr >/dev/null
strip --strip-unneeded --remove-section=.comment --remove-section=.note "$hack" "$wayland"
gzip -9n "$stage/usr/share/man/man1/gyrolith-wayland.1"
install -D -m 644 README.md "$doc/README.md"

# Debian wants the licences in one machine-readable copyright file instead of loose copies.
rm -f "$doc/LICENSE" "$doc/LICENSE.freeglut" "$doc/LICENSE.wayland"
as_field() { sed -e 's/^[[:space:]]*$/./' -e 's/^/ /' "$1"; }
{
  echo "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"
  echo "Upstream-Name: gyrolith"
  echo
  echo "Files: *"
  echo "Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE | head -1)"
  echo "License: Expat"
  # The text after the title and the copyright line.
  as_field <(sed '1,/^Copyright/d' LICENSE | sed '1{/^$/d}')
  echo
  echo "Files: build/deps/freeglut-src/freeglut-*/src/fg_geometry.c"
  echo "Copyright: $(sed -n 's/^Copyright (c) //p' LICENSE.freeglut | head -1)"
  echo "License: MIT/X11"
  # The notices after the file's opening paragraph, which says where they come from.
  as_field <(sed '1,/^$/d' LICENSE.freeglut)
  echo "Comment:"
  as_field <(sed '/^$/q' LICENSE.freeglut | sed '/^$/d')
  # LICENSE.wayland: its opening paragraph, then one notice a protocol file, each opening with
  # its copyright lines.
  notice() {
    awk -v n="$1" '/^Copyright/ && previous == "" { k++ } k == n { print } { previous = $0 }' \
      LICENSE.wayland | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
  }
  for protocol in 1 2; do
    echo
    if [ $protocol = 1 ]; then
      echo "Files: build/deps/wlroots-src/wlroots-*/protocol/wlr-layer-shell-unstable-v1.xml"
      licence="HPND-sell-variant"
    else
      echo "Files: /usr/share/wayland-protocols/stable/xdg-shell/xdg-shell.xml"
      licence="Expat"
    fi
    echo "Copyright: $(notice $protocol | sed -n 's/^Copyright © //p' | head -1)"
    notice $protocol | sed -n '1d; /^Copyright © /s// /p'
    echo "License: $licence"
    as_field <(notice $protocol | sed '/^Copyright/d' | sed '1{/^$/d}')
    echo "Comment:"
    as_field <(sed '/^$/q' LICENSE.wayland | sed '/^$/d')
  done
} >"$work/copyright"
install -m 644 "$work/copyright" "$doc/copyright"

# A native package's changelog: this version, dated by the commit it is built from.
commit=$(git -C "$top" rev-parse --short=12 HEAD 2>/dev/null || true)
{
  echo "gyrolith ($version) unstable; urgency=medium"
  echo
  echo "  * gyrolith $version${commit:+, built from commit $commit}."
  echo
  echo " -- $maintainer  $(LC_ALL=C date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$work/changelog.gz"
install -m 644 "$work/changelog.gz" "$doc/changelog.gz"

# dpkg-shlibdeps wants a source package around the binary it reads.
mkdir -p "$work/src/debian"
printf 'Source: gyrolith\n\nPackage: gyrolith\nArchitecture: any\n' >"$work/src/debian/control"
depends=$(cd "$work/src" &&
          dpkg-shlibdeps -O "$hack" "$wayland" 2>"$work/shlibdeps.log" |
          sed -n 's/^shlibs:Depends=//p')
# Its note that the binary is not yet in its installed place says nothing here.
grep -v 'should already be installed' "$work/shlibdeps.log" >&2 || true
if [ -z "$depends" ]; then
  echo "deb: dpkg-shlibdeps found no dependencies" >&2
  exit 1
fi

# Sizes counted as dpkg-gencontrol counts them, by file and not by the file system's blocks,
# so that the figure does not depend on where the tree was built.
installed_size=$(find "$stage" -path "$stage/DEBIAN" -prune -o -mindepth 1 -printf '%y %s\n' |
                 awk '{ n += ($1 == "f") ? int(($2 + 1023) / 1024) : 1 } END { print n }')

mkdir -p "$stage/DEBIAN"
cat >"$stage/DEBIAN/control" <<CONTROL
Package: gyrolith
Version: $version
Architecture: $arch
Maintainer: $maintainer
Installed-Size: $installed_size
Depends: $depends
Recommends: xscreensaver
Suggests: swayidle
Section: x11
Priority: optional
Description: gimballed clock instrument over a marble stage, for XScreenSaver
 A real-time OpenGL screen saver: a gimballed clock instrument (thin rings and
 beads around a three-hand clock showing the local time) stands on a ball over
 a tiled marble stage, mirrors a landscape, casts a planar shadow and lazily
 turns its face toward a drifting camera, by day or by night.
 .
 Besides the XScreenSaver hack, gyrolith-wayland shows it on Wayland desktops
 whose compositor offers layer-shell (sway, KDE Plasma), started by an idle
 daemon such as swayidle.
CONTROL
(cd "$stage" && find usr -type f | LC_ALL=C sort | xargs -d '\n' md5sum) >"$stage/DEBIAN/md5sums"

# Modes and times as the commit has them, not as this checkout's umask and clock left them.
find "$stage" -type d -exec chmod 755 {} +
chmod 644 "$stage/DEBIAN/control" "$stage/DEBIAN/md5sums"
find "$stage" -exec touch --no-dereference --date="@$SOURCE_DATE_EPOCH" {} +
# One compressor thread: xz's output differs between its single- and multi-threaded forms.
dpkg-deb --root-owner-group --threads-max=1 --build "$stage" "$out" >/dev/null
echo "deb: $out"
