#!/usr/bin/env bash
# make test in a fresh Debian 12 root made for this run alone, so that every package the tests
# need must come from the project's own install step (make deps), never from this machine.
# Tests the committed HEAD. Needs root for the chroot and its mounts (asks sudo otherwise).
#
# The run lives in private mount and PID namespaces: its mounts, and any process it leaves,
# end with it however it ends. The root is then removed; GYROLITH_KEEP_ROOT=1 keeps it.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
say() { echo "test-fresh: $*" >&2; }

if [ "$(id -u)" != 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    say "needs root (chroot and mounts), and sudo is missing"
    exit 1
  fi
  exec sudo --preserve-env=CI,GYROLITH_KEEP_ROOT,TMPDIR bash "$0" "$@"
fi

for tool in git unshare chroot mount; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    say "$tool is missing"
    exit 1
  fi
done
if ! command -v mmdebstrap >/dev/null 2>&1; then
  say "installing mmdebstrap, which makes the root"
  if ! { apt-get update -q && DEBIAN_FRONTEND=noninteractive \
           apt-get install -y -q --no-install-recommends mmdebstrap; } </dev/null >&2; then
    say "could not install mmdebstrap"
    exit 1
  fi
fi

commit=$(git -C "$top" rev-parse HEAD)
if [ -n "$(git -C "$top" status --porcelain --untracked-files=no)" ]; then
  say "uncommitted changes in $top are not tested; testing $commit"
fi

base=${TMPDIR:-/var/tmp}
root=$(mktemp -d "$base/gyrolith-fresh.XXXXXX")
# mktemp makes the folder private; the root's / must be readable by every user (the hack tests
# run the daemon as nobody).
chmod 755 "$root"
runner=""

cleanup() {
  local status=$?
  trap - EXIT INT TERM HUP
  if [ -n "$runner" ] && kill -0 "$runner" 2>/dev/null; then
    # unshare takes the PID namespace's first process with it, and so every other.
    kill -TERM "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
  fi
  local failures="$root/work/gyrolith/build/wine-failures"
  if [ $status -ne 0 ] && [ -d "$failures" ]; then
    rm -rf "$top/build/fresh-wine-failures"
    mkdir -p "$top/build"
    cp -r "$failures" "$top/build/fresh-wine-failures" &&
      say "the failures' screenshots are in build/fresh-wine-failures"
  fi
  if [ "${GYROLITH_KEEP_ROOT:-}" = 1 ]; then
    say "the root stays in $root"
  elif grep -q " $root/" /proc/self/mounts; then
    say "a mount is left under $root; not removing it"
    status=1
  else
    rm -rf --one-file-system "$root"
  fi
  exit $status
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

started=$(date +%s)
say "making a Debian 12 root in $root"
if ! mmdebstrap --variant=apt --quiet bookworm "$root" </dev/null >&2; then
  say "could not make the root (mmdebstrap failed)"
  exit 1
fi
say "root made in $(($(date +%s) - started)) s; cloning $commit"
mkdir -p "$root/work"
git clone --quiet --no-hardlinks "$top" "$root/work/gyrolith"
git -C "$root/work/gyrolith" checkout --quiet --detach "$commit"

say "make test in the root"
unshare --mount --propagation private --pid --fork --kill-child \
  bash "$top/scripts/fresh_root_run.sh" "$root" &
runner=$!
status=0
wait "$runner" || status=$?
runner=""
minutes=$(( ($(date +%s) - started + 30) / 60 ))
if [ $status -ne 0 ]; then
  say "make test FAILED in the fresh root (status $status, $minutes min in all)"
  exit $status
fi
say "make test passed in a fresh Debian 12 root ($minutes min in all)"
