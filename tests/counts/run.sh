#!/usr/bin/env bash
# make counts: builds the native frame runner as make bench does (optimised, no sanitizers,
# build/bench/native), then holds its counts to their goals (run.py).
set -euo pipefail
cd "$(dirname "$0")/../.."
cmake -S . -B build/bench/native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYROLITH_SANITIZE=OFF \
  >/dev/null
cmake --build build/bench/native -j"$(nproc)" --target frame_run
PYTHONDONTWRITEBYTECODE=1 python3 tests/counts/run.py
