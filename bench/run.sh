#!/usr/bin/env bash
# make bench: builds the measuring targets (a native build of its own without sanitizers, and
# the measuring Windows programs of both builds beside the shipped savers), checks the result
# readers and that the frame the parts are measured on is the saver's own, and runs
# bench/benchmarks.py.
set -euo pipefail
cd "$(dirname "$0")/.."

# RelWithDebInfo: optimised like a release, with the line tables callgrind attributes by.
cmake -S . -B build/bench/native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGYROLITH_SANITIZE=OFF \
  >/dev/null
cmake --build build/bench/native -j2 --target frame_bench frame_run gyrolith_hack_bench minimal_glx
for build in win32 win64; do
  cmake --preset $build >/dev/null
  cmake --build build/$build -j2 --target gyrolith_bench gyrolith_parts gyrolith_changes minimal_gl
done

# The changes' core must reach none of the wrapped GL functions through opengl32's imports: a
# call that did would draw the saver's own frame and pass for a change that gains nothing.
wrapped='(Enable|Disable|EnableClientState|DisableClientState|VertexPointer|NormalPointer'
wrapped+='|TexCoordPointer|DrawArrays)'
for build in win32 win64; do
  if x86_64-w64-mingw32-nm -u build/$build/libgyrolith_core_undoable.a |
    grep -E "__imp__?gl$wrapped(@[0-9]+)?\$"; then
    echo "bench: build/$build's undoable core calls the GL functions above past their wrappers" >&2
    exit 1
  fi
done

export PYTHONDONTWRITEBYTECODE=1 # no __pycache__ in the source tree
python3 -m unittest discover -s bench -p "test_*.py" -q
xvfb-run -a -s "-screen 0 640x480x24" build/bench/native/frame_run same 320x240 40
python3 bench/benchmarks.py
