"""Instructions per frame, counted by callgrind over the whole process (the program, Mesa and
llvmpipe's generated code), the rasteriser on the calling thread, the shader disk cache off, so
that a run counts alike however loaded the machine: natively (frame_run, the fake clock) and the
Linux hack's own binary, the repetitions side by side. The frame log starts the count when the
warm-up ends (before it nothing is instrumented) and dumps it at the end. The X server's copy of
each picture is not counted. Goals from bench/RESULTS.md."""

import concurrent.futures
import json
import os
import re
import statistics

from plumbing import (BENCH_SEED, FRAME_RUN, HACK_BENCH, QUICK, TOP, WORK, note, run, say,
                      start_xvfb, table)

SIZES = [(1920, 1080), (152, 112)]
DETAILS = [0, 1, 2]
ATMOSPHERES = ["day", "night"]
PASSES = ["floor", "stage", "shadow", "instrument"]
REPETITIONS = 1 if QUICK else 3
WARMUP = 2
MAX_SPREAD = 0.005   # of the median, between the repetitions' lowest and highest count
GOAL_MARGIN = 0.01   # a figure above its goal by more than this is "above its goal"
RESULTS = os.path.join(TOP, "bench", "RESULTS.md")
PREVIOUS = os.path.join(WORK, "counts.json")
ENV = {"PATH": "/usr/bin:/bin", "LP_NUM_THREADS": "0", "MESA_SHADER_CACHE_DISABLE": "true"}
HACK_NAME = "the Linux hack at its defaults (detail high), night"


def counted_frames(width, clear=False):
    """Enough frames that a case counts about a billion instructions or more."""
    return 2 if QUICK else [[50, 300], [10, 100]][width > 1000][clear]


def size_name(size):
    return "%d x %d" % size


def frame_name(detail, atmosphere, part=None):
    return "detail %d, %s" % (detail, atmosphere) + (
        ", without the %s pass" % part if part else "")


def cases(native_display, hack_display):
    """[(size name, frame name, command, environment, frames)]"""
    env = dict(ENV, DISPLAY=native_display)
    found = []
    for size in SIZES:
        dims = "%dx%d" % size
        found += [(size_name(size), name, [FRAME_RUN] + args, env,
                   counted_frames(size[0], args[0] == "clear")) for name, args in
                  [("clear only", ["clear", dims])] +
                  [(frame_name(d, a), ["full", dims, str(d), a]) for d in DETAILS
                   for a in ATMOSPHERES] +
                  [(frame_name(2, "night", p), ["full", dims, "2", "night", p]) for p in PASSES]]
    hack_env = dict(ENV, DISPLAY=hack_display, GYROLITH_BENCH_SEED=str(BENCH_SEED),
                    GYROLITH_BENCH_ATMOSPHERE="night")
    return found + [(size_name(SIZES[0]), HACK_NAME, [HACK_BENCH, "--root", "--delay", "0"],
                     hack_env, counted_frames(SIZES[0][0]))]


def dumped_count(path):
    """The instructions of a callgrind dump (its "totals:" or "summary:" line)."""
    with open(path) as f:
        found = re.search(r"^(?:totals|summary): (\d+)", f.read(), re.M)
    if not found:
        raise RuntimeError("no count in %s" % path)
    return int(found.group(1))


def count_one(job):
    (size, name, command, env, frames), repetition = job
    out = os.path.join(WORK, "callgrind", "%s-%s-%d" % (size, name, repetition)).replace(" ", "_")
    run(command, env, frames=WARMUP + frames, warmup=WARMUP,
        prefix=["valgrind", "--tool=callgrind", "--instr-atstart=no",
                "--callgrind-out-file=" + out])
    count = dumped_count(out + ".1")
    os.unlink(out)
    os.unlink(out + ".1")
    return (size, name), count / frames


def measure(native_display, workers):
    """{(size, frame): [instructions per frame, one a repetition]}, the runs side by side; the
    hack on a screen of its own in each repetition, since it draws on the root window."""
    os.makedirs(os.path.join(WORK, "callgrind"), exist_ok=True)
    jobs = [(c, r) for r in range(REPETITIONS)
            for c in cases(native_display, start_xvfb(*SIZES[0])[0])]
    # The longest first, so that none is left running alone at the end.
    jobs.sort(key=lambda job: -job[0][4] * (20 if job[0][0] == size_name(SIZES[0]) else 1))
    note("instructions: %d runs under callgrind, %d side by side" % (len(jobs), workers))
    results = {}
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for key, count in pool.map(count_one, jobs):
            results.setdefault(key, []).append(count)
    return results


def spread_of(values):
    return (max(values) - min(values)) / statistics.median(values)


def read_goals(path=RESULTS):
    """{(size, frame): instructions} from the goals table of bench/RESULTS.md, whose rows read
    | 1920 x 1080 | detail 2, night | 165,000,000 |."""
    goals = {}
    with open(path) as f:
        section = (f.read().split("## The goals", 1) + [""])[1]
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) >= 3 and re.fullmatch(r"[\d,]+", cells[2]):
            goals[(cells[0], cells[1])] = int(cells[2].replace(",", ""))
    return goals


def tables(results):
    """Writes the tables; returns the figures that failed (spread) and those above their goal."""
    medians = {k: statistics.median(v) for k, v in results.items()}
    previous = {}
    if os.path.exists(PREVIOUS):
        with open(PREVIOUS) as f:
            previous = {tuple(k.split(" | ")): v for k, v in json.load(f).items()}
    with open(PREVIOUS, "w") as f:
        json.dump({" | ".join(k): v for k, v in medians.items()}, f, indent=1)
    wide = [k for k, v in results.items() if spread_of(v) > MAX_SPREAD]
    goals = read_goals()
    above = [k for k, g in goals.items() if k in medians and medians[k] > g * (1 + GOAL_MARGIN)]

    def change(k, base):
        return "%+.2f %%" % (100 * (medians[k] / base[k] - 1)) if k in base else "-"

    say("### Instructions per frame")
    say()
    say("Counted by callgrind over the whole process, the rasteriser on the calling thread, the "
        "shader disk cache off: %d frames after %d at 1920 x 1080 (%d of the clear-only frame), "
        "%d at 152 x 112 (%d). The median of %d repetitions run side by side; their spread "
        "(highest less lowest, over the median), which fails the bench beyond %.1f %%; the "
        "change from the previous run this checkout kept (build/bench/counts.json); the goal "
        "(bench/RESULTS.md), above which by more than %d %% a figure is above its goal." %
        (counted_frames(1920), WARMUP, counted_frames(1920, True), counted_frames(152),
         counted_frames(152, True), REPETITIONS, 100 * MAX_SPREAD, round(100 * GOAL_MARGIN)))
    say()
    table(["size", "frame", "instructions", "spread", "against the previous run", "goal",
           "against the goal"],
          [[k[0], k[1], "{:,.0f}".format(medians[k]),
            "%.2f %%%s" % (100 * spread_of(results[k]), " FAILED" if k in wide else ""),
            change(k, previous), "{:,}".format(goals[k]) if k in goals else "-",
            change(k, goals) + (" above its goal" if k in above else "")]
           for k in sorted(results, key=lambda k: (-int(k[0].split()[0]), "without" in k[1],
                                                   k[1]))])

    say("Where the frame goes, detail 2 by night, millions of instructions: each pass is the "
        "frame less the frame with that pass left out (the run's pass mask; its state calls "
        "still made); the rest is the clear, the client's side of the swap, camera and lights.")
    say()
    whole = [medians[(size_name(s), frame_name(2, "night"))] for s in SIZES]
    parts = [[whole[i] - medians[(size_name(s), frame_name(2, "night", p))]
              for i, s in enumerate(SIZES)] for p in PASSES]
    parts.append([w - sum(p[i] for p in parts) for i, w in enumerate(whole)])
    parts.append(whole)
    table(["part"] + [c for s in SIZES for c in (size_name(s), "share")],
          [[name] + [c for i, cost in enumerate(costs)
                     for c in ("{:,.2f}".format(cost / 1e6), "%.0f %%" % (100 * cost / whole[i]))]
           for name, costs in zip(PASSES + ["rest", "whole frame"], parts)])
    return wide, above
