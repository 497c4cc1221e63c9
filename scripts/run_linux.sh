#!/usr/bin/env bash
# make run-linux: the Linux hack in a window of its own (arguments go to it, LINUX_ARGS from
# make). Without a display it runs on an Xvfb of its own for a few seconds and leaves a
# screenshot of its window in build/screenshot-linux.png.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
hack="$top/build/linux/gyrolith"
shot="$top/build/screenshot-linux.png"

if [ ! -x "$hack" ]; then
  echo "run-linux: $hack is missing; run make build" >&2
  exit 1
fi
if [ -n "${DISPLAY:-}" ]; then
  exec "$hack" "$@"
fi

source "$top/scripts/xvfb.sh"
hack_pid=""
cleanup() {
  if [ -n "$hack_pid" ] && kill -0 "$hack_pid" 2>/dev/null; then
    kill "$hack_pid" 2>/dev/null || true
    wait "$hack_pid" 2>/dev/null || true
  fi
  stop_xvfb
}
trap cleanup EXIT
# A screen larger than the hack's own window (1280 x 720), so that the window lies on it whole.
if ! start_xvfb 1920x1080x24; then
  echo "run-linux: could not start Xvfb" >&2
  exit 1
fi
echo "run-linux: no display; running the hack on Xvfb $DISPLAY"

# llvmpipe would otherwise start a thread per core.
LP_NUM_THREADS="${LP_NUM_THREADS:-4}" "$hack" "$@" </dev/null &
hack_pid=$!
window=""
for waited in $(seq 1 100); do
  kill -0 "$hack_pid" 2>/dev/null || break
  window=$(xwininfo -name gyrolith 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p' || true)
  if [ -n "$window" ]; then
    break
  fi
  sleep 0.1
done
sleep 3
if ! kill -0 "$hack_pid" 2>/dev/null; then
  wait "$hack_pid" && status=0 || status=$?
  hack_pid=""
  echo "run-linux: the hack ended (status $status) before the picture" >&2
  exit 1
fi

# The picture is the hack's window; with --root or --window-id it has none and the screen is
# taken.
if [ -n "$window" ]; then
  xwd -id "$window" -silent | convert xwd:- "png:$shot"
else
  xwd -root -silent | convert xwd:- "png:$shot"
fi
echo "run-linux: screenshot in $shot"
