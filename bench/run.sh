#!/usr/bin/env bash
# make bench: builds the measuring targets (a native build of its own without sanitizers, the
# measuring saver of both Windows builds), checks the result readers, runs bench/bench.py.
set -euo pipefail
cd "$(dirname "$0")/.."

# Optimised like a release, with symbols for a look with callgrind_annotate.
cmake -S . -B build/bench/native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYROLITH_SANITIZE=OFF \
  >/dev/null
cmake --build build/bench/native -j"$(nproc)" --target frame_run gyrolith_hack_bench \
  gyrolith_wayland_bench swap_count
for build in win32 win64; do
  cmake --preset $build >/dev/null
  cmake --build build/$build -j"$(nproc)" --target gyrolith_bench gyrolith_driver
done

export PYTHONDONTWRITEBYTECODE=1 # no __pycache__ in the source tree
python3 -m unittest discover -s bench -p "test_*.py" -q
python3 bench/bench.py
