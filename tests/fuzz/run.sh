#!/usr/bin/env bash
# Builds the grammar's fuzz target with clang's libFuzzer and gives it a short run.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
out="$top/build/fuzz"
mkdir -p "$out/corpus"
clang++ -std=c++17 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I"$top" "$top/tests/fuzz/command_line_fuzz.cpp" "$top/hosts/win32/rules/command_line.cpp" \
  -o "$out/command_line_fuzz"
for seed in 'saver.scr /s' 'saver.scr /p 1234' '"C:\a b\saver.scr" /c:99' 'x -L: :7' 'x /a 4294967297'; do
  printf '%s' "$seed" >"$out/corpus/$(printf '%s' "$seed" | md5sum | cut -c1-12)"
done
"$out/command_line_fuzz" -runs="${FUZZ_RUNS:-200000}" -max_len=64 "$out/corpus" 2>&1 | tail -n 2
