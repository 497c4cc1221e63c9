#!/usr/bin/env bash
# make run-linux: the Linux hack in a window of its own (arguments go to it, LINUX_ARGS from
# make). Without a display it runs on an Xvfb of its own for a few seconds and leaves a
# screenshot in build/screenshot-linux.png.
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
if ! start_xvfb; then
  echo "run-linux: could not start Xvfb" >&2
  exit 1
fi
echo "run-linux: no display; running the hack on Xvfb $DISPLAY"

# llvmpipe would otherwise start a thread per core.
LP_NUM_THREADS="${LP_NUM_THREADS:-4}" "$hack" "$@" </dev/null &
hack_pid=$!
for waited in $(seq 1 100); do
  kill -0 "$hack_pid" 2>/dev/null || break
  if xwininfo -name gyrolith >/dev/null 2>&1; then
    break
  fi
  sleep 0.1
done
sleep 3

xwd -root -silent | convert xwd:- "png:$shot"
echo "run-linux: screenshot in $shot"
