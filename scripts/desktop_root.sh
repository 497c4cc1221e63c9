#!/usr/bin/env bash
# desktop_root.sh ROOT.tar FOLDER DEB_FOLDER: the two packages (gyrolith_*.deb and
# gyrolith-wayland_*.deb in DEB_FOLDER) on a desktop in a fresh Debian root (as root), as a user
# meets them: what gyrolith-wayland alone pulls in; then, with the network cut, man gyrolith and
# man gyrolith-wayland, the XScreenSaver daemon running the hack (as nobody) and drawing it,
# xscreensaver-settings and mate-screensaver-preferences listing it. Their pictures go to
# FOLDER/*.png. Everything it says goes to stdout; it fails at the first step that fails.
set -euo pipefail
if [ "${1:-}" = --inside ]; then
  r=$2 step=$3
  mount -t proc proc "$r/proc"
  mount --rbind /dev "$r/dev"
  mount -t tmpfs -o mode=1777 tmpfs "$r/dev/shm"
  mount -t tmpfs -o mode=1777 tmpfs "$r/tmp"
  exec chroot "$r" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/sbin:/usr/bin:/sbin:/bin bash /demo/inside.sh "$step" </dev/null
fi

tarball=$(realpath "$1") folder=$(realpath -m "$2") debs=$(realpath "$3")
root="$folder/root"
rm -rf "$root" && mkdir -p "$root/demo/debs"
tar -xf "$tarball" -C "$root"
cp "$debs"/gyrolith_*.deb "$debs"/gyrolith-wayland_*.deb "$root/demo/debs/"

cat >"$root/demo/shot.py" <<'PY'
"""shot.py DISPLAY OUT.png: the root window as a PNG; prints how many colours it has."""
import struct, subprocess, sys, zlib
data = subprocess.run(["xwd", "-root", "-silent", "-display", sys.argv[1]],
                      capture_output=True, check=True).stdout
h = struct.unpack(">25I", data[:100])
size, width, height, line, colours = h[0], h[4], h[5], h[12], h[19]
pixels = data[size + colours * 12:]
rows, seen = [], set()
for y in range(height):
    row = bytearray(b"\0")
    for x in range(width):
        b, g, r = pixels[y * line + x * 4:y * line + x * 4 + 3]
        row += bytes((r, g, b))
        seen.add((r, g, b))
    rows.append(bytes(row))
def chunk(kind, body):
    return (struct.pack(">I", len(body)) + kind + body +
            struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff))
with open(sys.argv[2], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n" +
            chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b""))
print(len(seen))
PY

cat >"$root/demo/inside.sh" <<'SH'
set -euo pipefail
cd /demo
if [ "$1" = online ]; then
  apt-get update -q >/dev/null
  wayland=$(ls debs/gyrolith-wayland_*.deb)
  echo "== what apt install of gyrolith-wayland alone installs in a fresh root:"
  apt-get install -s -q "./$wayland" | sed -n 's/^Inst \([^ ]*\) .*/\1/p' | sort >wayland.txt
  tr '\n' ' ' <wayland.txt; echo "($(wc -l <wayland.txt) packages)"
  apt-get install -y -q "./$wayland" >/dev/null
  echo "== of them X client libraries, and what depends on them:"
  for p in $(grep -E '^lib(x11|xcb|xau|xdmcp|xshmfence)' wayland.txt); do
    echo "  $p <- $(apt-cache rdepends --installed "$p" | sed '1,2d' | tr -d ' ' | sort -u | paste -sd' ')"
  done
  echo "== gyrolith-wayland's own Depends: $(dpkg-query -W -f '${Depends}' gyrolith-wayland)"
  apt-get install -y -q --no-install-recommends xscreensaver mate-screensaver xvfb x11-apps \
    python3 man-db dbus libglib2.0-bin dconf-gsettings-backend libgl1-mesa-dri >/dev/null 2>&1
  apt-get install -y -q --no-install-recommends ./debs/gyrolith_*.deb >/dev/null
  echo "installed xscreensaver $(dpkg-query -W -f '${Version}' xscreensaver), mate-screensaver $(dpkg-query -W -f '${Version}' mate-screensaver)"
  exit 0
fi

links=$(tail -n +3 /proc/net/dev | cut -d: -f1 | tr -d ' ' | paste -sd' ')
[ "$links" = lo ] || { echo "network links: $links" >&2; exit 1; }
echo "== offline (network links: $links)"
echo "== man gyrolith"; MANWIDTH=80 man gyrolith 2>/dev/null | sed -n '1,6p'
echo "== man gyrolith-wayland"; MANWIDTH=80 man gyrolith-wayland 2>/dev/null | sed -n '1,4p'

u=/tmp/user
mkdir -p $u && chown nobody:nogroup $u
as() { setpriv --reuid=nobody --regid=nogroup --clear-groups env -i PATH="$PATH" HOME=$u DISPLAY=:5 XDG_RUNTIME_DIR=$u "$@"; }
# poll COMMAND WHAT: COMMAND until it succeeds, 120 s at most.
poll() { for _ in $(seq 600); do if eval "$1"; then return 0; fi; sleep 0.2; done; echo "no $2 within 120 s" >&2; exit 1; }
Xvfb :5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
poll 'xwd -root -silent -display :5 >/dev/null 2>&1' "X server"
printf 'mode: one\nselected: 0\nprograms: GL: "QUINTAROS no.5" gyrolith --root \\n\n' >$u/.xscreensaver
chown nobody:nogroup $u/.xscreensaver
echo "== ~/.xscreensaver:"; cat $u/.xscreensaver
as xscreensaver -no-splash >$u/daemon.log 2>&1 &
daemon=$!
poll 'as xscreensaver-command -version >/dev/null 2>&1' "xscreensaver daemon"
as xscreensaver-command -activate
poll '[ "$(python3 shot.py :5 xscreensaver-running.png)" -gt 1000 ]' "scene drawn by the daemon's hack"
echo "the daemon runs: $(ps -o user=,args= -C gyrolith)"
echo "the screen has $(python3 shot.py :5 xscreensaver-running.png) colours"
as xscreensaver-command -deactivate >/dev/null
kill $daemon; wait $daemon 2>/dev/null || true

as xscreensaver-settings >$u/settings.log 2>&1 &
settings=$!
poll '[ "$(python3 shot.py :5 xscreensaver-settings.png)" -gt 1500 ]' "settings window with its preview"
sleep 3  # the preview's frames go on; a later picture shows the window settled
python3 shot.py :5 xscreensaver-settings.png >/dev/null
kill $settings; wait $settings 2>/dev/null || true

# A new server, so that nothing of the settings window is left on the picture.
kill $xvfb; wait $xvfb 2>/dev/null || true
Xvfb :5 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
poll 'xwd -root -silent -display :5 >/dev/null 2>&1' "X server"
# MATE's preferences with the saver chosen, so that its row is in view and its preview draws.
as dbus-run-session -- sh -c 'gsettings set org.mate.screensaver mode single &&
  gsettings set org.mate.screensaver themes "[\"screensavers-gyrolith\"]" &&
  exec mate-screensaver-preferences' >$u/mate.log 2>&1 &
mate=$!
poll '[ "$(python3 shot.py :5 mate-screensaver-preferences.png)" -gt 1500 ]' "MATE preferences with the preview"
sleep 3
python3 shot.py :5 mate-screensaver-preferences.png >/dev/null
echo "== mate-screensaver's menu lists: $(grep -l 'Categories=Screensaver' /usr/share/applications/screensavers/*.desktop | grep -c .) desktop entries, ours: $(ls /usr/share/applications/screensavers/gyrolith.desktop)"
kill $mate 2>/dev/null || true
echo "pictures: $(ls /demo/*.png | paste -sd' ')"
kill $xvfb
SH

unshare --mount bash "$(realpath "$0")" --inside "$root" online
unshare --mount --net --pid --fork bash "$(realpath "$0")" --inside "$root" offline
cp "$root"/demo/*.png "$folder/"
