"""Memory: the peak resident memory of a `/s` run under Wine, against the same saver drawing no
pass (from the wall-time runs), and its growth over a long run, natively (frame_run, resident
memory and the heap at marked frames) and under Wine (the saver's working set at marked frames).
"""

from plumbing import BENCH_SEED, BUILDS, FRAME_RUN, QUICK, loader, note, run, saver_of, say, table

NATIVE_FRAMES = 3000 if QUICK else 10000
NATIVE_MARKS = [1000, 2000, 3000] if QUICK else [1000, 2500, 5000, 10000]
WINE_FRAMES = 1500 if QUICK else 2000


def mib(value):
    return "%.1f MiB" % (value / 1048576.0)


def kib(value):  # a change
    return "%+.0f KiB" % (value / 1024.0)


def native_growth(display):
    note("memory: native run of %d frames" % NATIVE_FRAMES)
    return run([FRAME_RUN, "full", "320x240", "2", "night"], {"DISPLAY": display},
               frames=NATIVE_FRAMES, extra={"GYROLITH_BENCH_MARKS": ",".join(map(str,
                                                                                NATIVE_MARKS))})


def wine_growth(wines):
    note("memory: Wine runs of %d frames" % WINE_FRAMES)
    return {b: run([loader(wines.envs[b]), saver_of(b), "/s"], wines.envs[b], frames=WINE_FRAMES,
                   windows=True, extra={"GYROLITH_BENCH_DETAIL": 2,
                                        "GYROLITH_BENCH_ATMOSPHERE": "night",
                                        "GYROLITH_BENCH_SEED": BENCH_SEED,
                                        "GYROLITH_BENCH_MARKS": "1000,%d" % WINE_FRAMES})
            for b in BUILDS}


def memory_tables(peaks, native, wine):
    say("### Memory")
    say()
    say("Peak resident memory at 1920 x 1080 under Wine (the peak working set, Wine's and Mesa's "
        "pages too), medians of the wall-time runs: the saver at detail 2 by night, and drawing "
        "no pass after its first frame (the start and the first frame alike in both, so their "
        "peaks show what the later frames add):")
    say()
    table(["build", "gyrolith /s", "drawing no pass", "difference"],
          [["%s-bit" % b, mib(s), mib(m), mib(s - m)] for b, (s, m) in peaks.items()])
    marks = {m[0]: m for m in native["marks"]}
    first, last = NATIVE_MARKS[0], NATIVE_MARKS[-1]
    say("Growth, natively at 320 x 240, detail 2, night: resident memory and the heap in use "
        "(malloc) at marked frames of one run of {:,} frames.".format(NATIVE_FRAMES))
    say()
    table(["when", "resident", "heap in use"],
          [["frame {:,}".format(f), mib(marks[f][1]), mib(marks[f][3])] for f in NATIVE_MARKS] +
          [["growth {:,} to {:,}".format(first, last), kib(marks[last][1] - marks[first][1]),
            kib(marks[last][3] - marks[first][3])]])
    for b in BUILDS:
        w = {m[0]: m for m in wine[b]["marks"]}
        say("Growth under Wine, the %s-bit measuring saver at 1024 x 768, detail 2, night: "
            "working set %s at frame 1,000 and %s at frame {:,} (%s).".format(WINE_FRAMES) %
            (b, mib(w[1000][1]), mib(w[WINE_FRAMES][1]), kib(w[WINE_FRAMES][1] - w[1000][1])))
        say()
