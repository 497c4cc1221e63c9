#!/usr/bin/env bash
# The Wine test layer: one Xvfb for the whole run and, for each build, one fresh Wine prefix:
# the win32 unit tests under Wine, then the end-to-end tests of the shipped saver (all of them
# on the 32-bit build, those that differ by build on the 64-bit one). Exits non-zero when any
# test fails. Needs `make build` first; works without a terminal and as root.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
prefix="$top/build/wine-test-prefix"
prefix64="$top/build/wine64-test-prefix"
# Several monitors need a wide screen and a prefix of their own (see test_monitors.py).
monitors_prefix="$top/build/wine-test-monitors-prefix"
# Debian's wine wrapper takes the 32-bit loader whenever it is installed, so the 64-bit build
# is started with the 64-bit loader itself.
wine64_loader=/usr/lib/wine/wine64

for tool in wine wineboot wineserver Xvfb xdotool xwd convert xrandr python3 "$wine64_loader"; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "wine tests: $tool is missing; run make deps" >&2
    exit 1
  fi
done
for name in win32 win64; do
  for built in gyrolith.scr gyrolith_driver.exe fixtures/PASSWORD.CPL fixtures/MPR.DLL \
               fixtures/library_probe.exe fixtures/gyrolith_faults.scr; do
    if [ ! -f "$top/build/$name/$built" ]; then
      echo "wine tests: build/$name/$built is missing; run make build" >&2
      exit 1
    fi
  done
done

xvfb_pid=""
monitors_xvfb_pid=""
monitors_boot_pid=""
started_prefixes=()

cleanup() {
  local started
  if [ -n "$monitors_boot_pid" ]; then
    kill "$monitors_boot_pid" 2>/dev/null
    wait "$monitors_boot_pid" 2>/dev/null
  fi
  for started in "${started_prefixes[@]}"; do
    WINEPREFIX="$started" wineserver -k >/dev/null 2>&1 </dev/null
    WINEPREFIX="$started" timeout 20 wineserver -w >/dev/null 2>&1 </dev/null
  done
  for pid in "$xvfb_pid" "$monitors_xvfb_pid"; do
    if [ -n "$pid" ]; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    fi
  done
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

source "$top/scripts/xvfb.sh"
# The wide screen first, so that DISPLAY ends up naming the main one.
if ! start_xvfb 1824x1024x24; then
  echo "wine tests: could not start the Xvfb of several monitors" >&2
  exit 1
fi
monitors_display=$DISPLAY
monitors_xvfb_pid=$xvfb_pid
xvfb_pid=""
if ! start_xvfb; then
  echo "wine tests: could not start Xvfb" >&2
  exit 1
fi
echo "wine tests: Xvfb on $DISPLAY, several monitors on $monitors_display"

export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export PYTHONDONTWRITEBYTECODE=1

status=0

# boot LOG COMMAND...: makes a prefix with COMMAND (a wineboot), its words in LOG. A boot that
# ends not 0 having printed nothing on its standard output is one that Wine failed to start:
# it is made again, at most five times, each retry logged as harness.py logs its own.
boot() {
  local log=$1 attempt rc out
  shift
  : >"$log"
  for attempt in 1 2 3 4 5; do
    rc=0
    out=$("$@" </dev/null 2>>"$log") || rc=$?
    printf '%s' "$out" >>"$log"
    if [ $rc -eq 0 ] || [ -n "$out" ] || [ $attempt -eq 5 ]; then
      return $rc
    fi
    echo "$(date +%T) wine retry: $*: status $rc, nothing printed (attempt $attempt of 5)" |
      tee -a "$retries_log" >&2
    sleep 1
  done
}

# run_build NAME WINEARCH LOADER PREFIX: both kinds of test of build/NAME in a fresh prefix.
run_build() {
  local name=$1 arch=$2 loader=$3 where=$4
  local build="$top/build/$name"
  (
    export WINEPREFIX="$where" WINEARCH="$arch"
    export GYROLITH_WIN32_BUILD="$build" GYROLITH_TEST_PREFIX="$where"
    if [ "$loader" = wine ]; then
      unset WINELOADER
    else
      export WINELOADER="$loader"
    fi
    echo "wine tests ($name): making a fresh prefix in $where"
    if ! boot "$where.boot.log" "$loader" wineboot.exe -i; then
      echo "wine tests ($name): wineboot failed; its last words:" >&2
      tail -n 20 "$where.boot.log" >&2
      exit 1
    fi
    # One server for the whole run, so that each program starts without booting the prefix again.
    wineserver -p </dev/null

    result=0
    if [ -f "$build/win32_tests.exe" ]; then
      echo "wine tests ($name): win32 unit tests"
      if ! (cd "$top" && "$loader" "$build/win32_tests.exe" </dev/null); then
        echo "wine tests ($name): win32 unit tests FAILED" >&2
        result=1
      fi
    fi

    echo "wine tests ($name): end-to-end tests"
    if ! (cd "$top/tests/wine" && python3 -m unittest discover -s . -p 'test_*.py' -v </dev/null); then
      echo "wine tests ($name): end-to-end tests FAILED" >&2
      result=1
    fi
    wineserver -k </dev/null >/dev/null 2>&1
    exit $result
  )
}

rm -rf "$prefix" "$prefix64" "$monitors_prefix"
mkdir -p "$top/build"
# Every start that Wine failed and the harness or the driver made again (harness.py).
retries_log="$top/build/wine-retries.log"
rm -f "$retries_log"
started_prefixes+=("$prefix" "$monitors_prefix")
# The prefix of several monitors boots while the main tests run.
(DISPLAY="$monitors_display" WINEPREFIX="$monitors_prefix" WINEARCH=win32 \
  boot "$monitors_prefix.boot.log" wineboot -i) &
monitors_boot_pid=$!

run_build win32 win32 wine "$prefix" || status=1

echo "wine tests: several monitors"
boot_status=0
wait "$monitors_boot_pid" || boot_status=$?
monitors_boot_pid=""
if [ $boot_status -ne 0 ]; then
  echo "wine tests: wineboot of $monitors_prefix failed; its last words:" >&2
  tail -n 20 "$monitors_prefix.boot.log" >&2
  status=1
elif ! (cd "$top/tests/wine" && DISPLAY="$monitors_display" WINEPREFIX="$monitors_prefix" \
        WINEARCH=win32 GYROLITH_WIN32_BUILD="$top/build/win32" \
        GYROLITH_TEST_PREFIX="$monitors_prefix" GYROLITH_MONITORS=1 \
        python3 -m unittest test_monitors -v </dev/null); then
  echo "wine tests: several-monitor tests FAILED" >&2
  status=1
fi
WINEPREFIX="$monitors_prefix" wineserver -k </dev/null >/dev/null 2>&1

started_prefixes+=("$prefix64")
run_build win64 win64 "$wine64_loader" "$prefix64" || status=1

retries=0
if [ -f "$retries_log" ]; then
  retries=$(wc -l <"$retries_log")
fi
echo "wine tests: $retries Wine starts made again (build/wine-retries.log)"
exit $status
