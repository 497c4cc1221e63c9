#!/usr/bin/env bash
# The Wine test layer: one Xvfb and one fresh Wine prefix for the whole run, the win32 unit
# tests under Wine, then the end-to-end tests of the shipped saver. Exits non-zero when any
# test fails. Needs `make build` first; works without a terminal and as root.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)
build="$top/build/win32"
prefix="$top/build/wine-test-prefix"
# Several monitors need a wide screen and a prefix of their own (see test_monitors.py).
monitors_prefix="$top/build/wine-test-monitors-prefix"

for tool in wine wineboot wineserver Xvfb xdotool xwd convert xrandr python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "wine tests: $tool is missing; run make deps" >&2
    exit 1
  fi
done
for built in gyrolith.scr gyrolith_driver.exe fixtures/PASSWORD.CPL fixtures/MPR.DLL \
             fixtures/library_probe.exe; do
  if [ ! -f "$build/$built" ]; then
    echo "wine tests: build/win32/$built is missing; run make build" >&2
    exit 1
  fi
done

xvfb_pid=""
monitors_xvfb_pid=""
monitors_boot_pid=""
server_started=0

cleanup() {
  if [ -n "$monitors_boot_pid" ]; then
    kill "$monitors_boot_pid" 2>/dev/null
    wait "$monitors_boot_pid" 2>/dev/null
  fi
  if [ $server_started -eq 1 ]; then
    wineserver -k >/dev/null 2>&1 </dev/null
    timeout 20 wineserver -w >/dev/null 2>&1 </dev/null
    WINEPREFIX="$monitors_prefix" wineserver -k >/dev/null 2>&1 </dev/null
    WINEPREFIX="$monitors_prefix" timeout 20 wineserver -w >/dev/null 2>&1 </dev/null
  fi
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

export WINEPREFIX="$prefix"
export WINEARCH=win32
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export GYROLITH_WIN32_BUILD="$build"
export GYROLITH_TEST_PREFIX="$prefix"
export PYTHONDONTWRITEBYTECODE=1

rm -rf "$prefix" "$monitors_prefix"
mkdir -p "$(dirname "$prefix")"
echo "wine tests: making a fresh prefix in $prefix"
server_started=1
# The second prefix boots while the main tests run.
(DISPLAY="$monitors_display" WINEPREFIX="$monitors_prefix" wineboot -i </dev/null >/dev/null 2>&1) &
monitors_boot_pid=$!
if ! wineboot -i </dev/null >/dev/null 2>&1; then
  echo "wine tests: wineboot failed" >&2
  exit 1
fi
# One server for the whole run, so that each program starts without booting the prefix again.
wineserver -p </dev/null

status=0

if [ -f "$build/win32_tests.exe" ]; then
  echo "wine tests: win32 unit tests"
  if ! (cd "$top" && wine "$build/win32_tests.exe" </dev/null); then
    echo "wine tests: win32 unit tests FAILED" >&2
    status=1
  fi
fi

echo "wine tests: end-to-end tests"
if ! (cd "$top/tests/wine" && python3 -m unittest discover -s . -p 'test_*.py' -v </dev/null); then
  echo "wine tests: end-to-end tests FAILED" >&2
  status=1
fi

echo "wine tests: several monitors"
boot_status=0
wait "$monitors_boot_pid" || boot_status=$?
monitors_boot_pid=""
if [ $boot_status -ne 0 ]; then
  echo "wine tests: wineboot of $monitors_prefix failed" >&2
  status=1
elif ! (cd "$top/tests/wine" && DISPLAY="$monitors_display" WINEPREFIX="$monitors_prefix" \
        GYROLITH_TEST_PREFIX="$monitors_prefix" GYROLITH_MONITORS=1 \
        python3 -m unittest test_monitors -v </dev/null); then
  echo "wine tests: several-monitor tests FAILED" >&2
  status=1
fi

exit $status
