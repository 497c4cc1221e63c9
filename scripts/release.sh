# Sourced by the scripts that make packages: the release's version and its time, as every
# package takes them. TOP is the tree's root.

# The one version of the tree, from CMakeLists.txt (the .scr files' version resource carries it).
project_version() {
  sed -n 's/^project(gyrolith VERSION \([0-9.]*\).*/\1/p' "$1/CMakeLists.txt"
}

# SOURCE_DATE_EPOCH when set, else the last commit's time; fails outside a git checkout.
source_date_epoch() {
  if [ -n "${SOURCE_DATE_EPOCH:-}" ]; then
    echo "$SOURCE_DATE_EPOCH"
  elif ! git -C "$1" log -1 --format=%ct 2>/dev/null; then
    echo "not a git checkout; set SOURCE_DATE_EPOCH to the release's time" >&2
    return 1
  fi
}
