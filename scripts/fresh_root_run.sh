#!/usr/bin/env bash
# Run by scripts/test_fresh.sh as the first process of fresh mount and PID namespaces: mounts
# what a build and the tests need in the root ROOT; installs what the project needs with the
# network (scripts/deps.sh, which brings make itself, then make deps); then runs make test
# (whose own make deps finds everything) in a network namespace of its own, where the X
# servers' abstract sockets cannot meet those of another run on the machine. Being the first
# process, it reaps the orphans of the tests while it waits.
set -eu
r=$1

mount -t proc proc "$r/proc"
mount -t sysfs sysfs "$r/sys"
mount --rbind /dev "$r/dev"
mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"

# in_root COMMAND: COMMAND in the project's clone in the root, in a clean environment.
in_root() {
  chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb CI="${CI:-}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -c "cd /work/gyrolith && $1" </dev/null
}

if [ "${2:-}" = --offline ]; then
  ip link set lo up 2>/dev/null || true
  in_root "make test" &
  wait $!
  exit
fi

# A new machine may not have make yet: the install step runs without it, as the README says.
in_root "bash scripts/deps.sh && make deps" &
wait $!
unshare --net bash "$0" "$r" --offline &
wait $!
