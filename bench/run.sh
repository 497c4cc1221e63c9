#!/usr/bin/env bash
# make bench: builds the measuring targets (a native build of its own without sanitizers, and
# the measuring Windows programs beside the shipped saver), checks the result readers, and runs
# bench/benchmarks.py.
set -euo pipefail
cd "$(dirname "$0")/.."

# RelWithDebInfo: optimised like a release, with the line tables callgrind attributes by.
cmake -S . -B build/bench/native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYROLITH_SANITIZE=OFF \
  >/dev/null
cmake --build build/bench/native -j2 --target frame_bench frame_run gyrolith_hack_bench minimal_glx
cmake --preset win32 >/dev/null
cmake --build build/win32 -j2 --target gyrolith_bench minimal_gl

export PYTHONDONTWRITEBYTECODE=1 # no __pycache__ in the source tree
python3 -m unittest discover -s bench -p "test_*.py" -q
python3 bench/benchmarks.py
