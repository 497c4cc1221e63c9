#!/usr/bin/env bash
# source_package_root.sh ROOT.tar FOLDER DSC_FOLDER [OLD_DEB]: the source package proved in a
# fresh Debian root (as root): the root unpacked in FOLDER/root, the build dependencies and the
# tests' packages installed from the archive, then with the network cut: dpkg-source -x and
# dpkg-buildpackage twice (different folders, umasks and time zones), the two builds compared
# byte for byte, lintian --pedantic over the source and both binaries, the autopkgtests with the
# null runner, and, where OLD_DEB (a gyrolith 1.0.0 package) is given, the upgrade from it.
# Everything it says goes to stdout; it fails at the first step that fails.
set -euo pipefail
if [ "${1:-}" = --inside ]; then
  shift
  r=$1 dsc=$2 old=${3:-}
  mount -t proc proc "$r/proc"
  mount -t sysfs sysfs "$r/sys"
  mount --rbind /dev "$r/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"
  mount -t tmpfs -o mode=1777 tmpfs "$r/tmp"
  in_root() {
    chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive \
      PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin bash -euo pipefail -c "$1" </dev/null
  }
  offline() { unshare --net bash -c "ip link set lo up 2>/dev/null || true; $(declare -f in_root); r=$r; in_root \"\$1\"" _ "$1"; }
  step() { echo; echo "== $*"; }

  mkdir -p "$r/src"
  cp "$dsc"/* "$r/src/"
  [ -z "$old" ] || cp "$old" "$r/src/old.deb"
  step "$(in_root 'cat /etc/debian_version') : build dependencies and the tests' packages (network)"
  in_root "apt-get update -q >/dev/null && apt-get build-dep -y -q /src/gyrolith_*.dsc >/dev/null &&
    apt-get install -y -q --no-install-recommends grim libegl-mesa0 libgl1-mesa-dri python3 sway swayidle x11-apps xvfb >/dev/null &&
    echo installed"

  step "offline: dpkg-source -x, dpkg-buildpackage -us -uc, twice"
  offline "links=\$(tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' ' | paste -sd' '); [ \"\$links\" = lo ] || { echo network links: \$links >&2; exit 1; }
    echo network links: \$links
    for b in a b; do
      mkdir -p /build/\$b && cd /build/\$b
      if [ \$b = a ]; then umask 022; export TZ=UTC; else umask 002; export TZ=Asia/Tokyo; fi
      dpkg-source -x /src/gyrolith_*.dsc gyrolith-src-\$b >/dev/null
      (cd gyrolith-src-\$b && dpkg-buildpackage -us -uc >../build.log 2>&1) || { tail -40 build.log; exit 1; }
      ls *.deb *.dsc *.changes
    done
    cd /build && for f in a/*.deb; do
      n=\$(basename \$f); sha256sum a/\$n b/\$n
      cmp a/\$n b/\$n || exit 1
    done
    echo the binary packages of the two builds are byte-identical"

  step "offline: lintian --pedantic (source, both binaries)"
  offline "lintian --version; cd /build/a && { lintian --pedantic gyrolith_*_amd64.changes 2>&1 || true; } | grep -v '^running with root privileges is not recommended' >lintian.txt || true
    cat lintian.txt; [ ! -s lintian.txt ] && echo lintian: silent"

  step "offline: the packages"
  offline "cd /build/a && for d in *.deb; do echo \$d; dpkg-deb -f \$d Depends Recommends Suggests Breaks Replaces Static-Built-Using Homepage | sed 's/^/  /'; done"

  step "offline: autopkgtest (null runner)"
  offline "cd /build/a && autopkgtest gyrolith_*_amd64.changes -- null >autopkgtest.log 2>&1; status=\$?
    sed -n '/^autopkgtest .*: @@@@@@@@@@@@@@@@@@@@ summary/,/^autopkgtest .*Binaries/p' autopkgtest.log | grep -v Binaries; [ \$status = 0 ] || { tail -60 autopkgtest.log; exit 1; }"

  if [ -n "$old" ]; then
    step "offline: the upgrade from $(dpkg-deb -f "$old" Package Version | paste -sd' ')"
    offline "apt-get remove -y -q --purge gyrolith gyrolith-wayland >/dev/null 2>&1 || true
      dpkg -i /src/old.deb >/dev/null 2>&1 || apt-get install -y -q /src/old.deb >/dev/null
      dpkg -L gyrolith | sort >/tmp/old.files
      cd /build/a && apt-get install -y -q /build/a/gyrolith_*_amd64.deb /build/a/gyrolith-wayland_*_amd64.deb >/tmp/upgrade.log 2>&1 || { cat /tmp/upgrade.log; exit 1; }
      dpkg-query -W -f '\${Package} \${Version} \${db:Status-Abbrev}\n' gyrolith gyrolith-wayland
      for f in \$(grep -v '/\$' /tmp/old.files); do
        [ -d \$f ] && continue
        owner=\$(dpkg -S \$f 2>/dev/null | cut -d: -f1 || true)
        if [ -e \$f ]; then echo \"kept \$f (\${owner:-no package})\"; else echo \"gone \$f\"; fi
      done | sort | uniq -c | sed -n '1,40p'
      test -x /usr/libexec/xscreensaver/gyrolith && test -x /usr/bin/gyrolith-wayland
      dpkg --audit && echo dpkg: nothing half-installed
      apt-get purge -y -q gyrolith gyrolith-wayland >/dev/null
      left=\$(for f in \$(cat /tmp/old.files); do if [ -f \$f ]; then echo \$f; fi; done); [ -z \"\$left\" ] && echo purged: no file of theirs left || { echo left: \$left; exit 1; }"
  fi
  exit 0
fi

tarball=$(realpath "$1") folder=$(realpath -m "$2") dsc=$(realpath "$3") old=${4:+$(realpath "$4")}
rm -rf "$folder/root" && mkdir -p "$folder/root"
tar -xf "$tarball" -C "$folder/root"
unshare --mount --pid --fork bash "$(realpath "$0")" --inside "$folder/root" "$dsc" "$old"
