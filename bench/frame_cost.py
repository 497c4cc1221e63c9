"""Frame cost in wall time, beside the instruction counts (counts.py): each frame's interval
against a clear-only frame on the same system, in the same repetition. Natively frame_run (a
GLUT window, the fake clock) and its clear-only mode; under Wine the measuring saver `/s` of
both builds against the same saver drawing no pass, its own clear and swap: the only frame
figure of the Windows builds. The frame's interval as the program notes it, the median over a
run; the runs shuffled anew in each repetition, each ratio taken within its repetition, so
that a change of the machine's load meets every case alike. It follows the neighbours as much
as the code.
"""

import random
import statistics

from plumbing import (BENCH_SEED, BUILDS, FRAME_RUN, QUICK, loader, note, run, saver_of, say,
                      spread, table)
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
        saver = [loader(env), saver_of(b), "/s"]
        steering = {"GYROLITH_BENCH_DETAIL": 2, "GYROLITH_BENCH_ATMOSPHERE": "night",
                    "GYROLITH_BENCH_SEED": BENCH_SEED}
        kinds["wine" + b] = {YARDSTICK: case(saver, env, dict(steering, GYROLITH_BENCH_NOTHING=1),
                                             windows=True)}
        kinds["wine" + b].update({full_name(d, a): case(saver, env, dict(
            steering, GYROLITH_BENCH_DETAIL=d, GYROLITH_BENCH_ATMOSPHERE=a), windows=True)
            for d in DETAILS for a in ATMOSPHERES})
    return kinds


def measure(kinds):
    """{kind: {case: [record, ...]}}, one record a repetition."""
    results = {k: {c: [] for c in cases} for k, cases in kinds.items()}
    order = random.Random(2026)
    for repetition in range(REPETITIONS):
        runs = [(k, c) for k, cases in kinds.items() for c in cases]
        order.shuffle(runs)
        for i, (k, c) in enumerate(runs):
            note("wall time %d, %d/%d: %s, %s" % (repetition + 1, i + 1, len(runs), k, c))
            results[k][c].append(kinds[k][c]())
    return results


def frame_table(results):
    say("### Wall time per frame")
    say()
    say("%d x %d. The clear-only frame in ms (under Wine the saver's own, drawing no pass), the "
        "median interval of a run of %d frames after %d; then each frame over it, the median of "
        "%d repetitions, lowest and highest, (!) where those lie more than %d %% apart. It "
        "follows the neighbours as much as the code: a rough guide beside the instructions." %
        (SIZE[0], SIZE[1], FRAMES, WARMUP, REPETITIONS, round(100 * plumbing.TRUSTED_SPREAD)))
    say()

    def ms(kind, case):
        return [r["frame_ms_median"] for r in results[kind][case]]

    table(["frame"] + list(KIND_NAMES.values()),
          [[YARDSTICK + ", ms"] + ["%.2f" % statistics.median(ms(k, YARDSTICK))
                                   for k in KIND_NAMES]] +
          [[full_name(d, a)] + [spread([f / y for f, y in zip(ms(k, full_name(d, a)),
                                                              ms(k, YARDSTICK))])
                                for k in KIND_NAMES] for d in DETAILS for a in ATMOSPHERES])


def peak_resident(results, kind, case):
    return statistics.median(r["peak_resident"] for r in results[kind][case])

