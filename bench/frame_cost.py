"""Frame cost: each case's frame against the frame of the least program that only clears and
swaps on the same system, measured the same way in the same repetition.

Every case runs twice under `perf stat`, for SHORT and for SHORT + TIMED frames; the difference
of the two runs' counts over TIMED is one frame's instructions and cycles in user space (the
process and all its threads: Mesa's rasterizer threads, and under Wine Wine's own), with
nothing of the start or the end in it. Wall time beside it: the median interval between the
long run's presented frames, as the program notes it. The runs of every case and yardstick
are shuffled anew in each repetition, and each ratio is taken within its repetition, so that
a change of the machine's load meets every case alike.

The cases: natively (bench/native/frame_run.cpp, a GLUT window, the fake clock) the full frame
at 1920 x 1080 for each detail and atmosphere, the frame with each pass left out (detail 2,
night), and two monitors side by side against one; the Linux hack on the root window; the
measuring saver of both Windows builds under Wine, and the 32-bit one with each pass left out.
"""

import random
import statistics

from plumbing import (BENCH_SEED, BUILDS, FRAME_RUN, HACK_BENCH, MINIMAL_GLX,
                      QUICK, loader, median_or_none, minimal_of, note, per_frame, run, saver_of,
                      say, spread, table)
import plumbing

SIZE = (1920, 1080)
DETAILS = [0, 1, 2]
ATMOSPHERES = ["day", "night"]
PASSES = ["floor", "stage", "shadow", "instrument"]
HACK_DETAILS = ["low", "middle", "high"]

def repetitions():
    """Counted runs vary little and need a short run beside each long one; wall time alone
    varies more, and takes one run a case."""
    return 1 if QUICK else (2 if plumbing.COUNTERS else 3)


SHORT = 10 if QUICK else 20
TIMED = 10 if QUICK else 100
METRICS = [("instructions", "instructions:u"), ("cycles", "cycles:u")]
YARDSTICK = "clear only"


def full_name(detail, atmosphere):
    return "detail %d, %s" % (detail, atmosphere)


def without_name(part):
    return "detail 2, night, without the %s pass" % part


class Case:
    def __init__(self, command, env, extra=None, windows=False):
        self.command, self.env, self.extra, self.windows = command, env, extra or {}, windows

    def run(self, frames):
        return run(self.command, self.env, frames=frames, warmup=SHORT - 1, extra=self.extra,
                   windows=self.windows)


def native_kind(display):
    env = {"DISPLAY": display, "PATH": "/usr/bin:/bin"}
    size = "%dx%d" % SIZE
    cases = {YARDSTICK: Case([FRAME_RUN, "clear", size], env)}
    for d in DETAILS:
        for a in ATMOSPHERES:
            cases[full_name(d, a)] = Case([FRAME_RUN, "full", size, str(d), a], env)
    for part in PASSES:
        cases[without_name(part)] = Case([FRAME_RUN, "full", size, "2", "night", part], env)
    for a in ATMOSPHERES:
        cases["one monitor 1024 x 768, " + a] = Case([FRAME_RUN, "full", "1024x768", "2", a],
                                                     env)
        cases["two monitors, " + a] = Case([FRAME_RUN, "views", "2", a], env)
    return cases


def hack_kind(display):
    env = {"DISPLAY": display, "PATH": "/usr/bin:/bin", "GYROLITH_BENCH_SEED": str(BENCH_SEED)}
    cases = {YARDSTICK: Case([MINIMAL_GLX], env)}
    for d in DETAILS:
        for a in ATMOSPHERES:
            cases[full_name(d, a)] = Case(
                [HACK_BENCH, "--root", "--delay", "0", "--detail", HACK_DETAILS[d]], env,
                {"GYROLITH_BENCH_ATMOSPHERE": a})
    return cases


def wine_kind(wines, build, parts):
    env = wines.envs[build]
    cases = {YARDSTICK: Case([loader(env), minimal_of(build)], env, windows=True)}
    saver = [loader(env), saver_of(build), "/s"]

    def steering(detail, atmosphere):
        return {"GYROLITH_BENCH_DETAIL": detail, "GYROLITH_BENCH_ATMOSPHERE": atmosphere,
                "GYROLITH_BENCH_SEED": BENCH_SEED}

    for d in DETAILS:
        for a in ATMOSPHERES:
            cases[full_name(d, a)] = Case(saver, env, steering(d, a), windows=True)
    if parts:
        for part in PASSES:
            extra = dict(steering(2, "night"), GYROLITH_BENCH_LEAVE_OUT=part)
            cases[without_name(part)] = Case(saver, env, extra, windows=True)
    return cases


def measure(kinds):
    """{kind: {case: [{"instructions", "cycles", "wall", "long"}, ...]}}, one entry a
    repetition; every run of a repetition, short and long, in a shuffled order."""
    results = {k: {c: [] for c in cases} for k, cases in kinds.items()}
    order = random.Random(2026)
    lengths = (SHORT, SHORT + TIMED) if plumbing.COUNTERS else (SHORT + TIMED,)
    for repetition in range(repetitions()):
        runs = [(k, c, frames) for k, cases in kinds.items() for c in cases for frames in lengths]
        order.shuffle(runs)
        records = {}
        for i, (k, c, frames) in enumerate(runs):
            note("frames, repetition %d, %d/%d: %s, %s, %d frames" %
                 (repetition + 1, i + 1, len(runs), k, c, frames))
            records[(k, c, frames)] = kinds[k][c].run(frames)
        for k, cases in kinds.items():
            for c in cases:
                long = records[(k, c, SHORT + TIMED)]
                short = records.get((k, c, SHORT))
                entry = {name: per_frame(short, long, event) if short else None
                         for name, event in METRICS}
                entry["wall"] = long["frame_ms_median"]
                entry["long"] = long
                results[k][c].append(entry)
    return results


def ratios(results, kind, case, metric, over=YARDSTICK):
    """The case's figure over `over`'s in each repetition."""
    pairs = zip(results[kind][case], results[kind][over])
    return [a[metric] / b[metric] if a[metric] and b[metric] else None for a, b in pairs]


def figure(results, kind, case, metric):
    return median_or_none(e[metric] for e in results[kind][case])


def frame_tables(results, kind_names):
    say("### Frame cost")
    say()
    say("1920 x 1080. Each figure is the frame's over the clear-only frame of the least program "
        "on the same system, the median of %d repetitions with their minimum and maximum in "
        "brackets, (!) where those lie more than %d %% of the median apart. Natively: "
        "frame_run; Linux hack: `--root --delay 0` against minimal_glx; Wine: the measuring "
        "saver `/s` against minimal_gl.exe." % (repetitions(),
                                                round(100 * plumbing.TRUSTED_SPREAD)))
    if plumbing.COUNTERS:
        say("Counted per frame: the difference of a run of %d frames and one of %d, over %d."
            % (SHORT + TIMED, SHORT, TIMED))
    say()
    kinds = [k for k in kind_names if k in results]
    cases = [full_name(d, a) for d in DETAILS for a in ATMOSPHERES]
    metrics = ([m for m, _ in METRICS] if plumbing.COUNTERS else []) + ["wall"]
    if not plumbing.COUNTERS:
        say("No hardware counters on this machine: %s. The instruction and cycle figures are "
            "left out; only wall time is measured." % plumbing.COUNTERS_WHY)
        say()
    for metric in metrics:
        if metric == "wall":
            say("Wall time per frame (ms, the median interval between the presented frames "
                "of a run of %d) and its ratio. On a shared machine it follows the hypervisor's "
                "steal time and the neighbours' load as much as the code: read it as a rough "
                "guide%s." % (SHORT + TIMED, ", the counters above as the figure"
                              if plumbing.COUNTERS else ""))
        else:
            say("User-space %s per frame (millions) and the ratio." % metric)
        say()
        scale = 1.0 if metric == "wall" else 1e-6
        rows = [[YARDSTICK] + ["%.2f" % (figure(results, k, YARDSTICK, metric) * scale)
                               if figure(results, k, YARDSTICK, metric) else "-" for k in kinds]]
        for case in cases:
            rows.append([case] + [spread(ratios(results, k, case, metric)) for k in kinds])
        table(["frame"] + [kind_names[k] for k in kinds], rows)


def parts_table(results):
    say("### Where the frame goes")
    say()
    say("Detail 2, night, 1920 x 1080: each pass's cost is the whole frame less the frame with "
        "that pass left out (its drawing skipped by the core's own frame, `SaverRun::passes`; its "
        "state calls still made), over the clear-only frame; the rest is the camera, the "
        "lights and what the driver does once a frame however little is drawn.")
    say()
    kinds = [k for k in ("native", "wine32") if k in results]
    metrics = ([m for m, _ in METRICS] if plumbing.COUNTERS else []) + ["wall"]
    header = ["part"] + ["%s, %s" % (k, m) for k in kinds for m in metrics]
    whole = {(k, m): median_or_none(ratios(results, k, full_name(2, "night"), m))
             for k in kinds for m in metrics}
    rows = [["whole frame"] + ["%.2f" % whole[(k, m)] if whole[(k, m)] else "-"
                               for k in kinds for m in metrics]]
    rest = dict(whole)
    for part in PASSES:
        row = [part]
        for k in kinds:
            for m in metrics:
                left = median_or_none(ratios(results, k, without_name(part), m))
                if whole[(k, m)] is None or left is None:
                    row.append("-")
                    continue
                row.append("%.2f" % (whole[(k, m)] - left))
                rest[(k, m)] -= whole[(k, m)] - left
        rows.append(row)
    rows.append(["clear and swap"] + ["1.00" for _ in kinds for _ in metrics])
    rows.append(["rest"] + ["%.2f" % (rest[(k, m)] - 1.0) if rest[(k, m)] else "-"
                            for k in kinds for m in metrics])
    table(header, rows)


def monitors_table(results):
    say("Two monitors side by side (1024 x 768 and 800 x 600, one window of 1824 x 768, a view "
        "each), natively, detail 2, against one 1024 x 768 monitor:")
    say()
    metrics = ([m for m, _ in METRICS] if plumbing.COUNTERS else []) + ["wall"]
    rows = []
    for a in ATMOSPHERES:
        rows.append([a] + [spread(ratios(results, "native", "two monitors, " + a, m,
                                         over="one monitor 1024 x 768, " + a))
                           for m in metrics])
    table(["atmosphere"] + ["two / one, %s" % m for m in metrics], rows)


def all_kinds(native_display, hack_display, wines):
    kinds = {"native": native_kind(native_display), "hack": hack_kind(hack_display)}
    for build in BUILDS:
        kinds["wine" + build] = wine_kind(wines, build, parts=(build == "32"))
    return kinds


KIND_NAMES = {"native": "native", "hack": "Linux hack", "wine32": "Wine 32", "wine64": "Wine 64"}


def peak_resident(results, kind, case):
    return statistics.median(e["long"]["peak_resident"] for e in results[kind][case])
