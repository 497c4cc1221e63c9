"""Frame cost in wall time, beside the instruction counts (counts.py): each frame's interval
against the clear-only frame of the least program on the same system, in the same repetition.
Natively bench/native/frame_run.cpp (a GLUT window, the fake clock); under Wine the measuring
saver `/s` of both builds against minimal_gl.exe, whose wall time is the only frame figure of
the Windows builds (Wine under valgrind is not measured). The frame's interval as the program
notes it, the median over a run; the runs of every case shuffled anew in each repetition, and
each ratio taken within its repetition, so that a change of the machine's load meets every case
alike. On a shared machine it follows the neighbours as much as the code.
"""

import random
import statistics

from plumbing import (BENCH_SEED, BUILDS, FRAME_RUN, QUICK, loader, minimal_of, note, run,
                      saver_of, say, spread, table)
import plumbing

SIZE = (1920, 1080)
DETAILS = [0, 1, 2]
ATMOSPHERES = ["day", "night"]
REPETITIONS = 1 if QUICK else 3
FRAMES = 30 if QUICK else 120
WARMUP = 10 if QUICK else 20
YARDSTICK = "clear only"
KIND_NAMES = {"native": "native", "wine32": "Wine 32", "wine64": "Wine 64"}


def full_name(detail, atmosphere):
    return "detail %d, %s" % (detail, atmosphere)


def case(command, env, extra=None, windows=False):
    return lambda: run(command, env, frames=FRAMES, warmup=WARMUP, extra=extra, windows=windows)


def all_kinds(native_display, wines):
    """{kind: {case: a function that runs it once}}"""
    size = "%dx%d" % SIZE
    native = {"DISPLAY": native_display, "PATH": "/usr/bin:/bin"}
    kinds = {"native": {YARDSTICK: case([FRAME_RUN, "clear", size], native)}}
    kinds["native"].update({full_name(d, a): case([FRAME_RUN, "full", size, str(d), a], native)
                            for d in DETAILS for a in ATMOSPHERES})
    for b in BUILDS:
        env = wines.envs[b]
        kinds["wine" + b] = {YARDSTICK: case([loader(env), minimal_of(b)], env, windows=True)}
        kinds["wine" + b].update({full_name(d, a): case(
            [loader(env), saver_of(b), "/s"], env, {"GYROLITH_BENCH_DETAIL": d,
                                                     "GYROLITH_BENCH_ATMOSPHERE": a,
                                                     "GYROLITH_BENCH_SEED": BENCH_SEED},
            windows=True) for d in DETAILS for a in ATMOSPHERES})
    return kinds


def measure(kinds):
    """{kind: {case: [record, ...]}}, one record a repetition."""
    results = {k: {c: [] for c in cases} for k, cases in kinds.items()}
    order = random.Random(2026)
    for repetition in range(REPETITIONS):
        runs = [(k, c) for k, cases in kinds.items() for c in cases]
        order.shuffle(runs)
        for i, (k, c) in enumerate(runs):
            note("wall time, repetition %d, %d/%d: %s, %s" % (repetition + 1, i + 1, len(runs),
                                                              k, c))
            results[k][c].append(kinds[k][c]())
    return results


def frame_table(results):
    say("### Wall time per frame")
    say()
    say("%d x %d. The clear-only frame in ms (the median interval between the presented frames "
        "of a run of %d after %d), then each frame over it, the median of %d repetitions with "
        "their minimum and maximum in brackets, (!) where those lie more than %d %% of the "
        "median apart. Wall time on a shared machine follows its neighbours as much as the "
        "code: read it as a rough guide, and the instructions above as the figure." %
        (SIZE[0], SIZE[1], FRAMES, WARMUP, REPETITIONS, round(100 * plumbing.TRUSTED_SPREAD)))
    say()
    kinds = [k for k in KIND_NAMES if k in results]
    rows = [[YARDSTICK + ", ms"] + ["%.2f" % statistics.median(
        r["frame_ms_median"] for r in results[k][YARDSTICK]) for k in kinds]]
    for d in DETAILS:
        for a in ATMOSPHERES:
            rows.append([full_name(d, a)] + [spread([
                f["frame_ms_median"] / y["frame_ms_median"]
                for f, y in zip(results[k][full_name(d, a)], results[k][YARDSTICK])])
                for k in kinds])
    table(["frame"] + [KIND_NAMES[k] for k in kinds], rows)


def peak_resident(results, kind, case):
    return statistics.median(r["peak_resident"] for r in results[kind][case])

