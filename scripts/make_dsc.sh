#!/usr/bin/env bash
# make dsc: the source package in build/dsc/: gyrolith_<version>.dsc with its upstream tarball (the
# committed HEAD without debian/), the component tarballs orig-freeglut and orig-wlroots (the
# files the build takes from those Debian sources, as make deps fetched them into build/deps/,
# with a note of their version) and the debian tarball. dpkg-buildpackage from it then needs no network and no git. The same
# commit gives the same bytes.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
umask 022
export LC_ALL=C TZ=UTC

version=$(dpkg-parsechangelog -S Version)
upstream=${version%-*}
project=$(sed -n 's/^project(gyrolith VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
if [ "$upstream" != "$project" ]; then
  echo "dsc: debian/changelog's $version is not CMakeLists.txt's version $project" >&2
  exit 1
fi
if ! git diff --quiet HEAD -- . 2>/dev/null; then
  echo "dsc: note: the source package is made from the committed HEAD, not the changes beside it" >&2
fi
export SOURCE_DATE_EPOCH=$(dpkg-parsechangelog -S Timestamp)

out="$top/build/dsc"
rm -rf "$out" && mkdir -p "$out"
# dpkg-source wants the tarballs beside the tree it compares with them.
work=$out
trap 'rm -rf "$work/gyrolith-$upstream" "$work"/component-*' EXIT

# tarball NAME FOLDER FILE...: FILE... (paths below FOLDER) as NAME, under one folder NAME's
# stem, sorted, owned by root and dated SOURCE_DATE_EPOCH.
xz_tar() {
  local name=$1 folder=$2 prefix=$3
  shift 3
  tar --create --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
      --mode='u+rw,go+r,go-w' --format=gnu --directory="$folder" --transform="s|^|$prefix/|" \
      -- "$@" | xz --threads=1 -6 >"$out/$name"
}

# component PACKAGE FILE...: those files of PACKAGE's Debian source, as make deps unpacked it
# under build/deps, with a note SOURCE of where they come from (debian/rules reads its version for
# Static-Built-Using).
component() {
  local package=$1
  shift
  local dsc tree version
  dsc=$(compgen -G "build/deps/$package-src/${package}_*.dsc" | head -1 || true)
  tree=$(compgen -G "build/deps/$package-src/$package-*/" | head -1 || true)
  if [ -z "$dsc" ] || [ -z "$tree" ]; then
    echo "dsc: $package's source is missing: run scripts/fetch_sources.sh (make deps does)" >&2
    exit 1
  fi
  version=$(sed -n 's/^Version: //p' "$dsc")
  local copy="$work/component-$package"
  mkdir -p "$copy"
  (cd "$tree" && cp -a --parents "$@" "$copy/")
  printf 'Source: %s\nVersion: %s\nFiles: %s\n' "$package" "$version" "$*" >"$copy/SOURCE"
  touch --date="@$SOURCE_DATE_EPOCH" "$copy/SOURCE"
  xz_tar "gyrolith_$upstream.orig-$package.tar.xz" "$copy" "$package-${version%-*}" SOURCE "$@"
  rm -rf "$copy"
}

git -c tar.umask=022 archive --format=tar --prefix="gyrolith-$upstream/" HEAD -- . ':(exclude)debian' |
  xz --threads=1 -6 >"$out/gyrolith_$upstream.orig.tar.xz"
component freeglut COPYING include/GL src/fg_geometry.c
component wlroots LICENSE protocol/wlr-layer-shell-unstable-v1.xml

# The unpacked tree dpkg-source compares with the tarballs: all of them, and debian/ as
# committed.
tree="$work/gyrolith-$upstream"
mkdir -p "$tree"
tar -xJf "$out/gyrolith_$upstream.orig.tar.xz" -C "$work" --warning=no-timestamp
for package in freeglut wlroots; do
  mkdir -p "$tree/$package"
  tar -xJf "$out/gyrolith_$upstream.orig-$package.tar.xz" -C "$tree/$package" --strip-components=1 \
    --warning=no-timestamp
done
git -c tar.umask=022 archive --format=tar HEAD debian | tar -x -C "$tree"
(cd "$work" && dpkg-source --compression=xz --compression-level=6 -b "gyrolith-$upstream" >/dev/null)
echo "dsc: $out/gyrolith_$version.dsc"
