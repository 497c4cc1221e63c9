"""Memory: the peak resident memory of a /s run under Wine against minimal_gl.exe's (from the
frame-cost runs), and its growth over a long run: natively from frame 1,000 on (frame_run
memory), and under Wine over a shorter run of the measuring saver.
"""

import statistics
import subprocess
import time
import os

from plumbing import (BENCH_SEED, BUILDS, FRAME_RUN, QUICK, RUN_TIMEOUT, mib, note,
                      run_windows, saver_of, say, signed_kib, table)

# 100,000 frames took six minutes here; 20,000 show growth as well within the bench's budget.
NATIVE_MEMORY_FRAMES = 3000 if QUICK else 20000
NATIVE_MEMORY_MARKS = [1000, 2000, 3000] if QUICK else [1000, 5000, 10000, 20000]
WINE_MEMORY_FRAMES = 1500 if QUICK else 3000


def native_memory(display):
    note("native memory run, %d frames" % NATIVE_MEMORY_FRAMES)
    env = dict(os.environ, DISPLAY=display)
    begin = time.time()
    result = subprocess.run([FRAME_RUN, "memory", "320x240", str(NATIVE_MEMORY_FRAMES),
                             ",".join(str(m) for m in NATIVE_MEMORY_MARKS)],
                            env=env, capture_output=True, text=True, check=True,
                            timeout=3 * RUN_TIMEOUT)
    marks = {}
    for line in result.stdout.splitlines():
        if line.startswith("mark="):
            frame, resident, peak, heap = (int(v) for v in line[5:].split())
            marks[frame] = (resident, peak, heap)
    return marks, time.time() - begin


def wine_growth_run(envs):
    growth = {}
    for b in BUILDS:
        note("Wine memory run, %s-bit, %d frames" % (b, WINE_MEMORY_FRAMES))
        growth[b] = run_windows(envs[b], saver_of(b), WINE_MEMORY_FRAMES, detail=2,
                                atmosphere="night", seed=BENCH_SEED,
                                marks=[1000, WINE_MEMORY_FRAMES])
    return growth


def memory_table(wine_big, wine_growth, native_marks, native_seconds, size):
    say("### 5. Memory")
    say()
    say("Peak resident memory (peak working set under Wine, which counts Wine's own and Mesa's "
        "pages too) at %d x %d, medians of the frame-cost runs:" % size)
    say()
    rows = []
    for b in BUILDS:
        detail_two = [pair for (build, name), pairs in wine_big.items()
                      if build == b and "/detail:2/" in name for pair in pairs]
        saver_peak = statistics.median(s["peak_working_set"] for s, _ in detail_two)
        minimal_peak = statistics.median(m["peak_working_set"] for _, m in detail_two)
        rows += [["%s-bit gyrolith /s, detail 2" % b, mib(saver_peak)],
                 ["%s-bit minimal_gl.exe" % b, mib(minimal_peak)],
                 ["%s-bit ratio" % b, "%.2f" % (saver_peak / minimal_peak)],
                 ["%s-bit difference" % b, mib(saver_peak - minimal_peak)]]
    table(["program", "peak resident"], rows)
    first, last = NATIVE_MEMORY_MARKS[0], NATIVE_MEMORY_MARKS[-1]
    wine_minutes = wine_growth["32"]["frame_ms_mean"] * 100000 / 60000.0
    say("Growth, native, 320 x 240, detail 2, night (100,000 frames of the saver under Wine "
        "would take about %.0f minutes here, at its %.1f ms a frame): resident memory and the "
        "heap in use (malloc) at each mark, %s frames in %.0f s." %
        (wine_minutes, wine_growth["32"]["frame_ms_mean"], "{:,}".format(NATIVE_MEMORY_FRAMES),
         native_seconds))
    say()
    rows = [["frame %s" % "{:,}".format(frame), mib(native_marks[frame][0]),
             mib(native_marks[frame][1]), mib(native_marks[frame][2])]
            for frame in NATIVE_MEMORY_MARKS]
    before_last = NATIVE_MEMORY_MARKS[-2]
    for a, b in ((first, last), (before_last, last)):
        rows.append(["growth %s to %s" % ("{:,}".format(a), "{:,}".format(b)),
                     signed_kib(native_marks[b][0] - native_marks[a][0]),
                     signed_kib(native_marks[b][1] - native_marks[a][1]),
                     signed_kib(native_marks[b][2] - native_marks[a][2])])
    table(["when", "resident", "peak resident", "heap in use"], rows)
    for b in BUILDS:
        marks = {m[0]: m for m in wine_growth[b]["marks"]}
        w_first, w_last = min(marks), max(marks)
        say("Growth under Wine, the %s-bit measuring saver at 320 x 240, detail 2: working set "
            "%s at frame %s, %s at frame %s (%s); paging-file bytes %s." %
            (b, mib(marks[w_first][1]), "{:,}".format(w_first), mib(marks[w_last][1]),
             "{:,}".format(w_last), signed_kib(marks[w_last][1] - marks[w_first][1]),
             signed_kib(marks[w_last][4] - marks[w_first][4])))
        say()
