"""1. Frame cost: the full frame against a frame that only clears and swaps on the same
context, at 1920 x 1080 and 800 x 600, each detail level, by day and by night.

Both natively and under Wine the program draws, over and over, a block of the case's frames
and then a block of clear-only frames on the same context (natively frame_bench, under Wine the
measuring saver itself); the ratio of each repetition is the median of its blocks' own. A
yardstick drawn in another process or another minute moves with the machine on its own: under
Wine the ratios over a separate minimal_gl.exe run spread twice as wide. That run (the least
Win32 OpenGL program with the same window, pixel format and swap interval) still runs once a
repetition among the saver's runs, for its clear-only frame beside the saver's own and for the
memory figures.
Repetitions are interleaved in a random order, so that a change of the machine's load meets
every case alike.
"""

import statistics

from plumbing import (ATMOSPHERES, BUILDS, CLEAR_BLOCK, DETAILS, QUICK, SIZES, fps, ms,
                      run_frame_bench, say, spread, spread_note, table, wine_pairs)

NATIVE_REPETITIONS = 1 if QUICK else 7
# Seconds of the case's own frames per repetition: about 10 blocks at 1920 x 1080, enough for
# the median of their ratios to pass over a burst of load elsewhere.
NATIVE_MIN_TIME = 0.05 if QUICK else 0.5
WINE_REPETITIONS = {(1920, 1080): 1 if QUICK else 5, (800, 600): 1 if QUICK else 2}
WINE_WARMUP = 5 if QUICK else 20
WINE_TIMED = 16 if QUICK else 96  # 12 blocks of CLEAR_BLOCK frames


def case_name(size, detail, atmosphere):
    return "full/%dx%d/detail:%d/%s" % (size[0], size[1], detail, atmosphere)


def native(display):
    return run_frame_bench(display, "^(full|monitors)/", NATIVE_REPETITIONS, NATIVE_MIN_TIME)


def wine(envs, size):
    """{(build, case): pairs}, both builds' runs interleaved."""
    cases = {(b, case_name(size, d, a)): {"detail": d, "atmosphere": a}
             for b in BUILDS for d in DETAILS for a in ATMOSPHERES}
    return wine_pairs(envs, cases, WINE_REPETITIONS[size], WINE_WARMUP, WINE_TIMED)


def ratios_native(runs):
    return [ratio for _, _, ratio in runs]


def ratios_wine(pairs):
    """Each saver run's frame over the clear-only frames it drew itself."""
    return [s["block_ratio_median"] for s, _ in pairs]


def clear_ms_wine(pairs):
    """The clear-only frame, drawn in the saver runs' own windows and contexts."""
    return statistics.median(s["clear_ms_median"] for s, _ in pairs)


def minimal_ms_wine(pairs):
    return statistics.median(m["frame_ms_median"] for _, m in pairs)


def frame_cost_table(native_runs, wine_runs):
    say("### 1. Frame cost")
    say()
    say("Milliseconds per frame (median), frames per second, and the full frame over a frame "
        "that only clears and swaps, measured beside each case. Native: frame_bench, %d "
        "repetitions randomly interleaved, each a block of 8 of the case's frames and then 8 "
        "clear-only frames, over and over for %.1f s of the case, its ratio the median of the "
        "blocks' own. Wine: the measuring saver, %d frames timed after %d, after every %d of "
        "them %d clear-only frames in its own window, its ratio the median of the blocks' own; "
        "%d runs a case at 1920 x 1080 and %d at 800 x 600, both builds' runs interleaved, "
        "and among them one run of minimal_gl.exe a repetition, whose clear-only frame is the "
        "last row of each size, over the saver's own." %
        (NATIVE_REPETITIONS, NATIVE_MIN_TIME, WINE_TIMED, WINE_WARMUP, CLEAR_BLOCK, CLEAR_BLOCK,
         WINE_REPETITIONS[SIZES[0]], WINE_REPETITIONS[SIZES[1]]))
    say()
    spread_note()
    rows = []
    for size in SIZES:
        label = "%d x %d" % size
        clear_native = statistics.median(
            c for d in DETAILS for a in ATMOSPHERES
            for _, c, _ in native_runs[case_name(size, d, a)])
        row = [label, "clear only", ms(clear_native), fps(clear_native), "1.00"]
        minimal_row = [label, "clear only, minimal_gl.exe", "-", "-", "-"]
        for b in BUILDS:
            every = [pair for d in DETAILS for a in ATMOSPHERES
                     for pair in wine_runs[size][(b, case_name(size, d, a))]]
            row += [ms(clear_ms_wine(every)), "1.00"]
            minimal_row += [ms(minimal_ms_wine(every)),
                            "%.2f" % (minimal_ms_wine(every) / clear_ms_wine(every))]
        rows.append(row)
        for detail in DETAILS:
            for atmosphere in ATMOSPHERES:
                name = case_name(size, detail, atmosphere)
                n = native_runs[name]
                full_native = statistics.median(full for full, _, _ in n)
                row = [label, "detail %d, %s" % (detail, atmosphere), ms(full_native),
                       fps(full_native), spread(ratios_native(n))]
                for b in BUILDS:
                    w = wine_runs[size][(b, name)]
                    row += [ms(statistics.median(s["frame_ms_median"] for s, _ in w)),
                            spread(ratios_wine(w))]
                rows.append(row)
        rows.append(minimal_row)
    header = ["size", "frame", "native ms", "native fps", "native / clear"]
    for b in BUILDS:
        header += ["Wine %s ms" % b, "Wine %s / clear" % b]
    table(header, rows)


def monitors_table(native_runs):
    say("Several monitors, natively, detail 2: a frame over two monitors side by side "
        "(1024 x 768 and 800 x 600, one window of 1824 x 768, a view each and the strip below "
        "the smaller one cleared) against the frame of one 1024 x 768 monitor, and what the "
        "second monitor adds beside a whole 800 x 600 frame of its own.")
    say()

    def median(name):
        return statistics.median(frame for frame, _, _ in native_runs[name])

    rows = []
    for atmosphere in ATMOSPHERES:
        one = median("monitors/one/" + atmosphere)
        two = median("monitors/two/" + atmosphere)
        alone = median("full/800x600/detail:2/" + atmosphere)
        rows.append([atmosphere, ms(one), ms(two), "%.2f" % (two / one), ms(two - one),
                     ms(alone)])
    table(["atmosphere", "one monitor ms", "two monitors ms", "two / one",
           "second monitor adds ms", "800 x 600 frame alone ms"], rows)
