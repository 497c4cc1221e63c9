#!/usr/bin/env bash
# The Wayland host's test layer: the shipped build/linux/gyrolith-wayland and its test builds
# under headless sway (as nobody when the tests run as root), weston's headless compositor and
# swayidle, each output's picture against the X11 hack's on Xvfb. Needs `make build` first;
# works without a terminal and as root. tests/wayland/debian13.sh runs it again on Debian 13's
# compositors (GYROLITH_DEBIAN=13).
set -uo pipefail

top=$(cd "$(dirname "$0")/../.." && pwd)

# In the Debian 13 root (tests/wayland/debian13.sh) labwc stands where weston does here.
if [ "${GYROLITH_DEBIAN:-12}" = 13 ]; then
  compositors="labwc wlr-randr"
else
  compositors="weston"
fi
for tool in sway swaymsg swayidle $compositors grim wtype Xvfb import convert setpriv python3; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "wayland tests: $tool is missing; run make deps" >&2
    exit 1
  fi
done
for program in build/linux/gyrolith-wayland build/native/gyrolith_wayland_fixed_clock \
               build/native/gyrolith_x11_fixed_clock build/native/virtual_pointer; do
  if [ ! -x "$top/$program" ]; then
    echo "wayland tests: $program is missing; run make build" >&2
    exit 1
  fi
done

# A few rasterizer threads per client, so that llvmpipe does not start one per core.
export LP_NUM_THREADS=2
cd "$top/tests/wayland" && PYTHONDONTWRITEBYTECODE=1 python3 -m unittest -v test_wayland </dev/null
