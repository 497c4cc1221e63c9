#!/usr/bin/env bash
# The installer layer: the checks over both Windows Installer packages' tables, then the life
# cycle of each package under Wine (tests/msi/test_life_cycle.py), the two side by side, each on
# an Xvfb and a fresh prefix of its own bitness, with test packages of a higher and a lower
# version built from the same inputs. Needs make msi first; exits non-zero when a test fails.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/release.sh"
source "$top/scripts/xvfb.sh"
version=$(project_version "$top")
work="$top/build/msi-test"
wine64_loader=/usr/lib/wine/wine64

for tool in wine wineboot wineserver Xvfb xdotool xwd convert python3 msiinfo msibuild gcab \
            "$wine64_loader"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "installer tests: $tool is missing; run make deps" >&2
    exit 1
  fi
done
for built in "gyrolith-$version-x64.msi" "gyrolith-$version-x86.msi" win32/gyrolith_driver.exe \
             win64/gyrolith_driver.exe; do
  if [ ! -f "$top/build/$built" ]; then
    echo "installer tests: build/$built is missing; run make build" >&2
    exit 1
  fi
done

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export PYTHONDONTWRITEBYTECODE=1
status=0
start=$SECONDS

echo "installer tests: make_msi.sh and the package checks"
(cd "$top/tests/msi" && python3 -m unittest -v test_make_msi test_package_checks test_prefix_state \
   </dev/null) ||
  status=1

# The test packages: one version above the project's and one below it.
IFS=. read -r major minor build <<<"$version"
higher="$major.$minor.$((build + 1))"
if [ "$build" -gt 0 ]; then lower="$major.$minor.$((build - 1))"
elif [ "$minor" -gt 0 ]; then lower="$major.$((minor - 1)).0"
elif [ "$major" -gt 0 ]; then lower="$((major - 1)).0.0"
else
  echo "installer tests: no version lies below $version" >&2
  exit 1
fi
rm -rf "$work"
mkdir -p "$work/packages"
for test_version in "$higher" "$lower"; do
  if ! bash "$top/scripts/make_msi.sh" --version "$test_version" --out "$work/packages" \
       >"$work/packages/make_msi-$test_version.log" 2>&1; then
    echo "installer tests: the $test_version packages failed to build:" >&2
    cat "$work/packages/make_msi-$test_version.log" >&2
    exit 1
  fi
done

# life_cycle ARCH WINEARCH LOADER: one package's life cycle on an Xvfb and a prefix of its own.
life_cycle() {
  # Not local: the traps read them once the function has returned.
  arch=$1 winearch=$2 loader=$3
  prefix="$work/prefix-$arch"
  xvfb_pid=""
  tests=""
  trap 'WINEPREFIX="$prefix" wineserver -k >/dev/null 2>&1 </dev/null; stop_xvfb' EXIT
  trap '[ -z "$tests" ] || kill $tests 2>/dev/null; exit 130' INT TERM HUP
  if ! start_xvfb; then
    echo "installer tests ($arch): could not start Xvfb" >&2
    exit 1
  fi
  export GYROLITH_MSI_ARCH=$arch GYROLITH_MSI_PACKAGES="$work/packages"
  export WINEPREFIX="$prefix" WINEARCH=$winearch GYROLITH_TEST_PREFIX="$prefix"
  if [ "$loader" = wine ]; then
    unset WINELOADER
    export GYROLITH_WIN32_BUILD="$top/build/win32"
  else
    export WINELOADER="$loader" GYROLITH_WIN32_BUILD="$top/build/win64"
  fi
  # In the background, so that a signal reaches this shell's trap while the tests run.
  (cd "$top/tests/msi" && exec python3 -m unittest -v test_life_cycle </dev/null) &
  tests=$!
  wait $tests
}

echo "installer tests: the life cycle of both packages under Wine, side by side"
(life_cycle x64 win64 "$wine64_loader") >"$work/life-cycle-x64.log" 2>&1 &
x64_pid=$!
(life_cycle x86 win32 wine) >"$work/life-cycle-x86.log" 2>&1 &
x86_pid=$!
trap 'kill $x64_pid $x86_pid 2>/dev/null; wait $x64_pid $x86_pid 2>/dev/null; exit 130' INT TERM HUP
for arch in x64 x86; do
  pid_var="${arch}_pid"
  arch_status=0
  wait "${!pid_var}" || arch_status=$?
  cat "$work/life-cycle-$arch.log"
  if [ $arch_status -ne 0 ]; then
    echo "installer tests ($arch): the life cycle FAILED" >&2
    status=1
  fi
done
echo "installer tests: $((SECONDS - start)) s"
exit $status
