# Sourced by the scripts that need a display of their own. start_xvfb starts Xvfb on a random
# free display number, so that other servers on the machine (other test runs, xvfb-run -a) are
# left alone, and sets DISPLAY and xvfb_pid; it returns 1 when no server would start.
# -noreset: without it the server resets each time its last client leaves, which puts the
# pointer back in the middle of the screen (and drops the RandR monitors a test made).
# An optional argument gives the screen, e.g. 1824x1024x24; the default is 1024x768x24.
start_xvfb() {
  local attempt number waited screen=${1:-1024x768x24}
  for attempt in $(seq 1 20); do
    number=$((100 + RANDOM % 300))
    if [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; then
      continue
    fi
    Xvfb ":$number" -screen 0 "$screen" -nolisten tcp -noreset </dev/null >/dev/null 2>&1 &
    xvfb_pid=$!
    for waited in $(seq 1 100); do
      if [ -S "/tmp/.X11-unix/X$number" ]; then
        export DISPLAY=":$number"
        return 0
      fi
      if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        break
      fi
      sleep 0.1
    done
    kill "$xvfb_pid" 2>/dev/null
    wait "$xvfb_pid" 2>/dev/null
    xvfb_pid=""
  done
  return 1
}

# stop_xvfb ends the server that start_xvfb started, if any.
stop_xvfb() {
  if [ -n "${xvfb_pid:-}" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
  fi
}
