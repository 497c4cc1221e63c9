#!/usr/bin/env bash
# deb_src.sh APT_DIR OUT_DIR: derives deb-src entries from the apt sources under APT_DIR
# (normally /etc/apt: the classic sources.list and sources.list.d/*.list, the deb822
# sources.list.d/*.sources, alone or together) and writes them to OUT_DIR as
# gyrolith-src.list and gyrolith-src.sources, each only where there is something to put in it.
# Derived, so that no registry is named in the project. Fails, saying so, when APT_DIR holds
# no source at all.
set -euo pipefail
apt=$1
out=$2

# Unmatched globs vanish instead of reaching grep or sed as literal names.
shopt -s nullglob
deb822=("$apt"/sources.list.d/*.sources)
classic=()
for f in "$apt/sources.list" "$apt"/sources.list.d/*.list; do
  if [ -f "$f" ]; then
    classic+=("$f")
  fi
done

if [ ${#deb822[@]} -gt 0 ]; then
  for f in "${deb822[@]}"; do
    sed -e 's/^Types:.*/Types: deb-src/' "$f"
    echo
  done >"$out/gyrolith-src.sources"
fi
if [ ${#classic[@]} -gt 0 ]; then
  { grep -hE '^[[:space:]]*deb[[:space:]]' "${classic[@]}" || true; } |
    sed -e 's/^\([[:space:]]*\)deb[[:space:]]/\1deb-src /' >"$out/gyrolith-src.list"
  if [ ! -s "$out/gyrolith-src.list" ]; then
    rm -f "$out/gyrolith-src.list"
  fi
fi
if [ ! -e "$out/gyrolith-src.list" ] && [ ! -e "$out/gyrolith-src.sources" ]; then
  echo "deps: no apt source to derive a deb-src entry from in $apt" >&2
  exit 1
fi
