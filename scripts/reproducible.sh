#!/usr/bin/env bash
# make reproducible: builds the source package, both .deb, both .scr files and both .msi packages in two fresh clones
# of the committed HEAD, one after the other, in folders of different names and lengths, under
# different umasks and time zones, and compares what they built byte for byte. Prints each file's
# two sha256 sums. The clones go under $TMPDIR (/tmp unless set) and are removed unless
# GYROLITH_KEEP_CLONES=1 or the files differ.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/release.sh"
version=$(project_version "$top")
package=$(dpkg-parsechangelog -l "$top/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
artefacts=("build/gyrolith_${package}_$arch.deb" "build/gyrolith-wayland_${package}_$arch.deb"
           "build/dsc/gyrolith_$package.dsc" build/win32/gyrolith.scr
           build/win64/gyrolith.scr "build/gyrolith-$version-x64.msi"
           "build/gyrolith-$version-x86.msi")
if ! compgen -G "$top/build/deps/freeglut-src/freeglut-*/src/fg_geometry.c" >/dev/null; then
  echo "reproducible: freeglut's source is missing; run make deps" >&2
  exit 1
fi
if [ -n "$(git -C "$top" status --porcelain --untracked-files=no)" ]; then
  echo "reproducible: note: uncommitted changes are not in the clones" >&2
fi

base=$(mktemp -d "${TMPDIR:-/tmp}/gyrolith-reproducible.XXXXXX")
keep=${GYROLITH_KEEP_CLONES:-0}
trap '[ "$keep" = 1 ] || rm -rf "$base"' EXIT
# The time the packages carry is the commit's unless the caller sets one: leave it to them.
unset SOURCE_DATE_EPOCH

build_in() {
  local clone=$1
  git clone --quiet --no-hardlinks "$top" "$clone"
  # freeglut's and wlroots' sources as make deps fetched them, so that no clone needs the
  # network.
  mkdir -p "$clone/build/deps"
  cp -a "$top/build/deps/freeglut-src" "$top/build/deps/wlroots-src" "$clone/build/deps/"
  (cd "$clone" &&
   make --no-print-directory deb >"$clone.log" 2>&1 &&
   for preset in win32 win64; do
     cmake --preset "$preset" >>"$clone.log" 2>&1 &&
     cmake --build --preset "$preset" --target gyrolith -j"$(nproc)" >>"$clone.log" 2>&1 || exit 1
   done &&
   bash scripts/make_msi.sh >>"$clone.log" 2>&1)
}

start=$SECONDS
for clone in one second-clone; do
  if [ $clone = one ]; then mask=022 zone=UTC0; else mask=002 zone=JST-9; fi
  if ! (umask $mask; TZ=$zone build_in "$base/$clone"); then
    keep=1
    echo "reproducible: the build in $base/$clone failed; its log: $base/$clone.log" >&2
    exit 1
  fi
done

status=0
for file in "${artefacts[@]}"; do
  a=$(sha256sum <"$base/one/$file" | cut -d' ' -f1)
  b=$(sha256sum <"$base/second-clone/$file" | cut -d' ' -f1)
  if [ "$a" = "$b" ]; then verdict=same; else verdict=DIFFERENT; status=1; fi
  printf '%s\n  %s  one\n  %s  second-clone\n  %s\n' "$file" "$a" "$b" "$verdict"
done
# Neither clone's folder may show in what it built (UTF-16 too, as Windows strings are).
for clone in one second-clone; do
  hack=$(mktemp -d "$base/hack.XXXXXX")
  dpkg-deb -x "$base/$clone/${artefacts[0]}" "$hack"
  dpkg-deb -x "$base/$clone/${artefacts[1]}" "$hack"
  for file in "$hack/usr/libexec/xscreensaver/gyrolith" "$hack/usr/bin/gyrolith-wayland" \
              "$base/$clone/build/win32/gyrolith.scr" "$base/$clone/build/win64/gyrolith.scr" \
              "$base/$clone/${artefacts[5]}" "$base/$clone/${artefacts[6]}"; do
    # grep reads to the end (no -q), so that strings never dies of a closed pipe.
    if { strings -a "$file"; strings -a -el "$file"; } | grep -F "$base" >/dev/null; then
      echo "reproducible: $file names its build folder" >&2
      status=1
    fi
  done
done
if [ $status != 0 ]; then
  keep=1
  echo "reproducible: the clones are kept in $base (diffoscope shows where files differ)" >&2
else
  echo "reproducible: both clones built the same bytes ($((SECONDS - start)) s)"
fi
exit $status
