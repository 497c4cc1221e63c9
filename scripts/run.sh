#!/usr/bin/env bash
# make run: the built saver under Wine, in the user's own prefix (WINEPREFIX, else ~/.wine)
# so that its settings persist as they would on Windows. Arguments go to the saver (/s when
# none). Without a display it runs on an Xvfb of its own for a few seconds and leaves a
# screenshot in build/screenshot.png.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
saver="$top/build/win32/gyrolith.scr"
driver="$top/build/win32/gyrolith_driver.exe"
shot="$top/build/screenshot.png"

if [ $# -eq 0 ]; then
  set -- /s
fi
if [ ! -f "$saver" ]; then
  echo "run: $saver is missing; run make build" >&2
  exit 1
fi

export WINEPREFIX="${WINEPREFIX:-$HOME/.wine}"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

if [ -n "${DISPLAY:-}" ]; then
  # Wine, its messages silenced, would start the saver without a display, and the saver
  # would end with 0 having shown nothing.
  if ! xdpyinfo >/dev/null 2>&1 </dev/null; then
    echo "run: cannot open display \"$DISPLAY\"" >&2
    exit 1
  fi
  exec wine "$saver" "$@"
fi

# Headless: a display of our own, a few seconds of the saver, a picture of the screen.
xvfb_pid=""
saver_pid=""
cleanup() {
  if [ -n "$saver_pid" ] && kill -0 "$saver_pid" 2>/dev/null; then
    kill "$saver_pid" 2>/dev/null || true
    wait "$saver_pid" 2>/dev/null || true
  fi
  # The prefix's server ends by itself once its programs are gone; it must not outlive the
  # display it was started on.
  timeout 15 wineserver -w </dev/null >/dev/null 2>&1 || true
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT

source "$top/scripts/xvfb.sh"
if ! start_xvfb; then
  echo "run: could not start Xvfb" >&2
  exit 1
fi
echo "run: no display; running the saver on Xvfb $DISPLAY in $WINEPREFIX"

wine "$saver" "$@" </dev/null >/dev/null 2>&1 &
saver_pid=$!

# A new prefix boots first, which takes a while, and shows Wine's own box meanwhile: the
# picture waits for the saver's window. The full-screen saver's is then taken of its first
# drawn frame; another mode's a few seconds later (or once the mode has ended).
# The window is waited for up to 180 s (a new prefix's boot takes most of it on two cores),
# the first frame up to 60 s more.
window_shown() {
  local deadline=$((SECONDS + 180))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$saver_pid" 2>/dev/null || return 1
    if wine "$driver" find OpenGL SaverWindow timeout=1000 </dev/null >/dev/null 2>&1; then
      return 0
    fi
  done
  return 1
}

mode=$(printf '%s' "$1" | tr 'A-Z-' 'a-z/' | cut -c1-2)
if [ "$mode" = /s ]; then
  if [ ! -f "$driver" ]; then
    echo "run: $driver is missing; run make build" >&2
    exit 1
  fi
  if ! window_shown; then
    if kill -0 "$saver_pid" 2>/dev/null; then
      echo "run: the saver showed no window in 180 s" >&2
    else
      echo "run: the saver ended before it showed a window" >&2
    fi
    exit 1
  fi
  if ! PYTHONDONTWRITEBYTECODE=1 python3 - "$top" "$saver_pid" "$shot.ppm" <<'EOF_PY'
import os, sys, time
sys.path.insert(0, os.path.join(sys.argv[1], "tests", "wine"))
import harness as h

pid, path = int(sys.argv[2]), sys.argv[3]
deadline = time.monotonic() + 60
while time.monotonic() < deadline:
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        sys.exit("run: the saver ended before it drew a frame")
    shot = h.screenshot()
    if h.first_frame(shot):
        with open(path, "wb") as out:
            out.write(b"P6 %d %d 255\n" % (shot.width, shot.height) + shot.data)
        sys.exit(0)
    time.sleep(0.2)
sys.exit("run: the saver drew no frame in 60 s")
EOF_PY
  then
    exit 1
  fi
  convert "$shot.ppm" "png:$shot"
  rm -f "$shot.ppm"
else
  if [ -f "$driver" ]; then
    window_shown || true
  fi
  sleep 4
  xwd -root -silent | convert xwd:- "png:$shot"
fi
echo "run: screenshot in $shot"

# A key ends the full-screen saver as it would for a user; whatever is left is stopped.
xdotool key Escape 2>/dev/null || true
for waited in $(seq 1 50); do
  kill -0 "$saver_pid" 2>/dev/null || break
  sleep 0.1
done
