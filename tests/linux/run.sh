#!/usr/bin/env bash
# The Linux hack's test layer: the shipped build/linux/gyrolith on an Xvfb of its own, run by a
# real xscreensaver daemon, as a preview inside another client's window and in a window of its
# own, and its package. Needs `make build` first; works without a terminal and as root.
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)

for tool in Xvfb xscreensaver xscreensaver-command xlogo xwininfo xdotool xwd convert \
            dpkg-deb python3 setpriv; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "hack tests: $tool is missing; run make deps" >&2
    exit 1
  fi
done
if [ ! -x "$top/build/linux/gyrolith" ]; then
  echo "hack tests: build/linux/gyrolith is missing; run make build" >&2
  exit 1
fi

source "$top/scripts/xvfb.sh"
trap stop_xvfb EXIT
trap 'exit 130' INT TERM HUP
if ! start_xvfb; then
  echo "hack tests: could not start Xvfb" >&2
  exit 1
fi

# A few rasterizer threads per hack, so that llvmpipe does not start one per core.
export LP_NUM_THREADS=2
cd "$top/tests/linux" && python3 -m unittest -v test_hack </dev/null
