#!/usr/bin/env bash
# make msi: the Windows Installer packages from packaging/msi/gyrolith.wxs, built with wixl:
# build/gyrolith-<version>-x64.msi (both builds, each in its system folder, for 64-bit Windows)
# and build/gyrolith-<version>-x86.msi (the 32-bit build, for 32-bit Windows).
#
# The same commit gives the same bytes. wixl draws the product and package codes at random and
# dates the package and its cabinet by the clock and the files' times, so: the product code is
# a name-based UUID of the upgrade code, the version and the architecture; the inputs are
# copied and dated SOURCE_DATE_EPOCH (by default the last commit's time); wixl runs at that
# time in UTC under faketime; and the package code is set last to a name-based UUID of the
# package's own hash.
#
# Usage: make_msi.sh [--version X.Y.Z] [--out DIR]
# --version builds packages of another version from the same inputs (the tests' upgrade and
# downgrade); what ships takes the version in CMakeLists.txt.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/release.sh"
project=$(project_version "$top")
version=$project
out="$top/build"
while [ $# -gt 0 ]; do
  case $1 in
    --version) version=${2:?}; shift 2 ;;
    --out) out=${2:?}; shift 2 ;;
    *) echo "usage: make_msi.sh [--version X.Y.Z] [--out DIR]" >&2; exit 2 ;;
  esac
done
# Windows Installer reads a product version as major.minor.build, at most 255.255.65535.
if ! [[ $version =~ ^([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] || [ "${BASH_REMATCH[1]}" -gt 255 ] ||
   [ "${BASH_REMATCH[2]}" -gt 255 ] || [ "${BASH_REMATCH[3]}" -gt 65535 ]; then
  echo "msi: version $version is not major.minor.build within 255.255.65535" >&2
  exit 1
fi
for tool in wixl msibuild msiinfo faketime wrestool python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "msi: $tool is missing; run make deps" >&2
    exit 1
  fi
done
epoch=$(source_date_epoch "$top" 2>&1) || { echo "msi: $epoch" >&2; exit 1; }

# The home page and contact address the builds were configured with: the programs list links
# to what the dialog opens.
configured() {
  sed -n "s/^$1:[A-Z]*=//p" "$top/build/$2/CMakeCache.txt" 2>/dev/null
}
homepage=$(configured GYROLITH_HOMEPAGE win32)
contact=$(configured GYROLITH_CONTACT win32)
if [ -z "$homepage" ] || [ -z "$contact" ] || [ "$homepage" != "$(configured GYROLITH_HOMEPAGE win64)" ] ||
   [ "$contact" != "$(configured GYROLITH_CONTACT win64)" ]; then
  echo "msi: build/win32 and build/win64 are not configured with one home page and contact;" \
       "run make win32 win64" >&2
  exit 1
fi

upgrade_code=$(sed -n 's/.*UpgradeCode="\([0-9A-Fa-f-]*\)".*/\1/p' \
               "$top/packaging/msi/gyrolith.wxs")
# A name-based UUID in the upgrade code's space, in the braces and capitals Windows Installer uses.
name_uuid() {
  python3 -c 'import sys, uuid
print("{%s}" % str(uuid.uuid5(uuid.UUID(sys.argv[1]), sys.argv[2])).upper())' "$upgrade_code" "$1"
}

# The file version of each build, read from its version resource: a package built from a stale
# .scr would install an older saver under a newer name.
file_version() {
  wrestool -x --raw -t 16 "$1" | python3 -c '
import struct, sys
data = sys.stdin.buffer.read()
at = data.find(struct.pack("<I", 0xFEEF04BD))
if at < 0:
    sys.exit("no fixed file information")
ms, ls = struct.unpack_from("<II", data, at + 8)
print("%d.%d.%d.%d" % (ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF))'
}
for build in win32 win64; do
  scr="$top/build/$build/gyrolith.scr"
  if [ ! -f "$scr" ]; then
    echo "msi: build/$build/gyrolith.scr is missing; run make $build" >&2
    exit 1
  fi
  carried=$(file_version "$scr")
  if [ "$carried" != "$project.0" ]; then
    echo "msi: build/$build/gyrolith.scr is version $carried, the tree's is $project;" \
         "run make $build" >&2
    exit 1
  fi
done

mkdir -p "$out"
work=$(mktemp -d "$out/msi.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/win32" "$work/win64"
cp "$top/packaging/msi/gyrolith.wxs" "$top/resources/gyrolith.ico" "$work/"
cp "$top/build/win32/gyrolith.scr" "$work/win32/"
cp "$top/build/win64/gyrolith.scr" "$work/win64/"
find "$work" -type f -exec chmod 644 {} + -exec touch --date="@$epoch" {} +

for arch in x64 x86; do
  if [ $arch = x64 ]; then
    for_what="64-bit Windows: the 64-bit and the 32-bit build"
  else
    for_what="32-bit Windows: the 32-bit build"
  fi
  package="$work/gyrolith-$arch.msi"
  # fatal-warnings: wixl drops attributes it does not know with no more than a warning.
  (cd "$work" &&
   TZ=UTC G_DEBUG=fatal-warnings faketime "@$epoch" \
     wixl -a $arch -D Arch=$arch -D Version="$version" \
          -D ProductCode="$(name_uuid "product $version $arch")" \
          -D Comments="gyrolith $version, a screen saver for $for_what." \
          -D Homepage="$homepage" -D Contact="$contact" \
          -o "$package" gyrolith.wxs)
  # wixl fills no file version, which leaves the saver an unversioned file to Windows
  # Installer; a versioned file needs no hash. The package code wixl drew at random is made a
  # fixed one first, so that the hash the last one is named by depends on the inputs alone.
  # wixl writes no file name into RemoveFile: the rows that delete a loose copy before the
  # package's own is installed (InstallMode 1, on install) are added here.
  removals=(-q "INSERT INTO RemoveFile (FileKey, Component_, FileName, DirProperty, InstallMode)
                VALUES ('LooseSaver32', 'Saver32', 'gyrolith.scr', 'SystemFolder', 1)")
  if [ $arch = x64 ]; then
    removals+=(-q "INSERT INTO RemoveFile (FileKey, Component_, FileName, DirProperty, InstallMode)
                   VALUES ('LooseSaver64', 'Saver64', 'gyrolith.scr', 'System64Folder', 1)")
  fi
  msibuild "$package" "${removals[@]}"
  template=$(msiinfo suminfo "$package" | sed -n 's/^Template: //p')
  summary=("gyrolith screen saver" "the gyrolith authors" "$template")
  msibuild "$package" -q "UPDATE File SET Version='$project.0', Language='1033'" \
           -q "DROP TABLE MsiFileHash" -s "${summary[@]}" "{00000000-0000-0000-0000-000000000000}"
  hash=$(sha256sum <"$package" | cut -d' ' -f1)
  msibuild "$package" -s "${summary[@]}" "$(name_uuid "package $hash")"
  mv "$package" "$out/gyrolith-$version-$arch.msi"
  echo "msi: $out/gyrolith-$version-$arch.msi"
done
