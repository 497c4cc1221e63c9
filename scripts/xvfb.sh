# Sourced by the scripts that need a display of their own. start_xvfb starts Xvfb on a random
# free display number, so that other servers on the machine (other test runs, xvfb-run -a) are
# left alone, and sets DISPLAY and xvfb_pid; it returns 1 when no server would start.
# -noreset: without it the server resets each time its last client leaves, which puts the
# pointer back in the middle of the screen (and drops the RandR monitors a test made).
# An optional argument gives the screen, e.g. 1824x1024x24; the default is 1024x768x24.

# A number is free when no lock names it, or when its lock names a process that is gone: a server
# killed outright leaves its lock and socket behind, which are then removed, so that a socket that
# shows up afterwards is the new server's.
display_free() {
  local lock="/tmp/.X$1-lock" socket="/tmp/.X11-unix/X$1" pid
  if [ ! -e "$lock" ]; then
    [ ! -e "$socket" ]
    return
  fi
  pid=$(tr -dc '0-9' <"$lock" 2>/dev/null)
  # /proc, not kill -0, which another user's live server would refuse.
  if [ -z "$pid" ] || [ -d "/proc/$pid" ]; then
    return 1
  fi
  rm -f "$lock" "$socket"
}

start_xvfb() {
  local attempt number waited screen=${1:-1024x768x24}
  for attempt in $(seq 1 20); do
    number=$((100 + RANDOM % 300))
    if ! display_free "$number"; then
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
