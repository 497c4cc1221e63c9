"""Instructions per frame, counted by callgrind over the whole process (the program, Mesa and
llvmpipe's generated code), the rasteriser on the calling thread, the shader disk cache off, so
that a run counts alike however loaded the machine: natively (frame_run, the fake clock), the
Linux hack's own binary and the Wayland program's, the repetitions side by side. The frame log
starts the count when the warm-up ends (before it nothing is instrumented) and dumps it at the
end. The display server's copy of each picture is not counted. Each case is counted at points
of the camera's path, the same points every run (POINTS): a stretch of frames after each, the
frames between stepped over undrawn; a figure is the mean over the points, with the lowest and
highest. Goals from bench/RESULTS.md. tests/counts/ holds a few of these counts to goals of its
own in make test, counted by count_points here."""

import concurrent.futures
import json
import os
import re
import statistics

from plumbing import (BENCH_SEED, FRAME_RUN, HACK_BENCH, QUICK, TOP, WAYLAND_BENCH, WORK, note,
                      run, say, start_sway, start_xvfb, table)

SIZES = [(1920, 1080), (152, 112)]
DETAILS = [0, 1, 2]
ATMOSPHERES = ["day", "night"]
PASSES = ["floor", "stage", "shadow", "instrument"]
REPETITIONS = 1 if QUICK else 3
WARMUP = 2
STEPS_A_SECOND = 60  # a frame of the measuring programs is one step of the scene
# The frames after which a counted stretch starts: every 2 s of the first 12 s of the path.
POINTS = [0] if QUICK else [2 * STEPS_A_SECOND * i for i in range(7)]
MAX_SPREAD = 0.005   # of the median, between the repetitions' lowest and highest count
GOAL_MARGIN = 0.01   # a figure above its goal by more than this is "above its goal"
RESULTS = os.path.join(TOP, "bench", "RESULTS.md")
PREVIOUS = os.path.join(WORK, "counts.json")
ENV = {"PATH": "/usr/bin:/bin", "LP_NUM_THREADS": "0", "MESA_SHADER_CACHE_DISABLE": "true"}
HACK_NAME = "the Linux hack at its defaults (detail high), night"
WAYLAND_NAME = "the Wayland program at its defaults (detail high), night"


def counted_frames(width, clear=False):
    """Frames counted at each point: for the clear-only frame, which has no path and is counted
    at the start alone, enough that it counts about a billion instructions or more."""
    return 2 if QUICK else [[6, 300], [2, 100]][width > 1000][clear]


def points_of(name):
    return [0] if name == "clear only" else POINTS


def seconds_of(point):
    return point / STEPS_A_SECOND


def size_name(size):
    return "%d x %d" % size


def frame_name(detail, atmosphere, part=None):
    return "detail %d, %s" % (detail, atmosphere) + (
        ", without the %s pass" % part if part else "")


def cases(native_display, hack_display, wayland_env):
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
    steering = {"GYROLITH_BENCH_SEED": str(BENCH_SEED), "GYROLITH_BENCH_ATMOSPHERE": "night"}
    hack_env = dict(ENV, DISPLAY=hack_display, **steering)
    # The same frames as the hack's, through EGL on a headless compositor's output of its size.
    wayland_env = dict(ENV, **wayland_env, **steering)
    return found + [(size_name(SIZES[0]), HACK_NAME, [HACK_BENCH, "--root", "--delay", "0"],
                     hack_env, counted_frames(SIZES[0][0])),
                    (size_name(SIZES[0]), WAYLAND_NAME, [WAYLAND_BENCH], wayland_env,
                     counted_frames(SIZES[0][0]))]


def dumped_count(path):
    """The instructions of a callgrind dump (its "totals:" or "summary:" line)."""
    with open(path) as f:
        found = re.search(r"^(?:totals|summary): (\d+)", f.read(), re.M)
    if not found:
        raise RuntimeError("no count in %s" % path)
    return int(found.group(1))


def count_points(command, env, frames, points, out):
    """[instructions a frame at each of `points`]: the program (a path relative to WORK's
    callgrind folder, where it runs) under callgrind, a stretch of WARMUP + `frames` frames after
    each point, the last `frames` counted; `out` names its dumps, relative to that folder too.
    Nothing it is given names the checkout's path, so that the counts do not move with it."""
    folder = os.path.join(WORK, "callgrind")
    os.makedirs(folder, exist_ok=True)
    run(command, dict(env, GYROLITH_BENCH_POINTS=",".join(str(p) for p in points)),
        frames=WARMUP + frames, warmup=WARMUP, cwd=folder,
        prefix=["valgrind", "--tool=callgrind", "--instr-atstart=no",
                "--callgrind-out-file=" + out])
    counted = []
    for i in range(len(points)):
        dump = os.path.join(folder, "%s.%d" % (out, i + 1))
        counted.append(dumped_count(dump) / frames)
        os.unlink(dump)
    os.unlink(os.path.join(folder, out))
    return counted


def relative_to_counts(program):
    return os.path.relpath(program, os.path.join(WORK, "callgrind"))


def count_one(job):
    (size, name, command, env, frames), repetition = job
    out = ("%s-%s-%d" % (size, name, repetition)).replace(" ", "_").replace(",", "")
    return (size, name), count_points([relative_to_counts(command[0])] + command[1:], env,
                                      frames, points_of(name), out)


def measure(native_display, workers):
    """{(size, frame): [[instructions per frame at each point], one a repetition]}, the runs
    side by side; the hack on a screen of its own in each repetition, since it draws on the root
    window, and the Wayland program on a compositor of its own."""
    jobs = [(c, r) for r in range(REPETITIONS)
            for c in cases(native_display, start_xvfb(*SIZES[0])[0], start_sway(*SIZES[0]))]
    # The longest first, so that none is left running alone at the end.
    jobs.sort(key=lambda job: -(job[0][4] + WARMUP) * len(points_of(job[0][1])) *
              (20 if job[0][0] == size_name(SIZES[0]) else 1))
    note("instructions: %d runs under callgrind, %d side by side" % (len(jobs), workers))
    results = {}
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for key, count in pool.map(count_one, jobs):
            results.setdefault(key, []).append(count)
    return results


def spread_of(values):
    return (max(values) - min(values)) / statistics.median(values)


def at_points(repetitions):
    """The median over the repetitions at each point."""
    return [statistics.median(r[i] for r in repetitions) for i in range(len(repetitions[0]))]


def widest_spread(repetitions):
    """The largest spread of the repetitions at any one point."""
    return max(spread_of([r[i] for r in repetitions]) for i in range(len(repetitions[0])))


def path_cell(values, digits=0, scale=1.0):
    """The mean over the points, with the lowest and highest."""
    if len(values) == 1:
        return "{:,.{d}f}".format(values[0] / scale, d=digits)
    return "{:,.{d}f} [{:,.{d}f}-{:,.{d}f}]".format(
        statistics.mean(values) / scale, min(values) / scale, max(values) / scale, d=digits)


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
    points = {k: at_points(v) for k, v in results.items()}
    means = {k: statistics.mean(v) for k, v in points.items()}
    previous = {}
    if os.path.exists(PREVIOUS):
        with open(PREVIOUS) as f:
            previous = {tuple(k.split(" | ")): v for k, v in json.load(f).items()}
    with open(PREVIOUS, "w") as f:
        json.dump({" | ".join(k): v for k, v in means.items()}, f, indent=1)
    spreads = {k: widest_spread(v) for k, v in results.items()}
    wide = [k for k in results if spreads[k] > MAX_SPREAD]
    goals = read_goals()
    above = [k for k, g in goals.items() if k in means and means[k] > g * (1 + GOAL_MARGIN)]

    def change(k, base):
        return "%+.2f %%" % (100 * (means[k] / base[k] - 1)) if k in base else "-"

    say("### Instructions per frame")
    say()
    say("Counted by callgrind over the whole process, the rasteriser on the calling thread, the "
        "shader disk cache off, at %d points of the camera's path, after frames %s (%s s): at "
        "each, %d frames after %d at 1920 x 1080, %d at 152 x 112; the clear-only frame, which "
        "has no path, %d and %d frames at the start. The mean over the points, [the lowest-the "
        "highest point], each point the median of %d repetitions run side by side; the widest "
        "spread of those at a point (highest less lowest, over the median), which fails the "
        "bench beyond %.1f %%; the mean's change from the previous run this checkout kept "
        "(build/bench/counts.json); the goal (bench/RESULTS.md), above which by more than %d %% "
        "a figure is above its goal." %
        (len(POINTS), ", ".join(str(p) for p in POINTS),
         ", ".join("%g" % seconds_of(p) for p in POINTS), counted_frames(1920), WARMUP,
         counted_frames(152), counted_frames(1920, True), counted_frames(152, True), REPETITIONS,
         100 * MAX_SPREAD, round(100 * GOAL_MARGIN)))
    say()
    table(["size", "frame", "instructions over the path", "spread",
           "against the previous run", "goal", "against the goal"],
          [[k[0], k[1], path_cell(points[k]),
            "%.2f %%%s" % (100 * spreads[k], " FAILED" if k in wide else ""),
            change(k, previous), "{:,}".format(goals[k]) if k in goals else "-",
            change(k, goals) + (" above its goal" if k in above else "")]
           for k in sorted(results, key=lambda k: (-int(k[0].split()[0]), "without" in k[1],
                                                   k[1]))])

    along = [k for k in sorted(results, key=lambda k: -int(k[0].split()[0]))
             if k[1] in (frame_name(2, "night"), HACK_NAME) or k[1].startswith("the Wayland")]
    if len(POINTS) > 1:
        say("Along the path, detail 2 by night: each point's count in millions of instructions "
            "a frame (the median of the repetitions; their spread in brackets), then the point "
            "against the mean over the path.")
        say()
        table(["point, frame (s)"] + ["%s, %s" % k for k in along],
              [["%d (%g)" % (p, seconds_of(p))] +
               ["{:,.2f} ({:.2f} %) {:+.1f} %".format(
                   points[k][i] / 1e6, 100 * spread_of([r[i] for r in results[k]]),
                   100 * (points[k][i] / means[k] - 1)) for k in along]
               for i, p in enumerate(POINTS)])

    say("Where the frame goes, detail 2 by night, millions of instructions, the mean over the "
        "path [its lowest-highest point]: each pass is the frame less the frame with that pass "
        "left out (the run's pass mask; its state calls still made), point by point; the rest "
        "is the clear, the client's side of the swap, camera and lights.")
    say()
    whole = [points[(size_name(s), frame_name(2, "night"))] for s in SIZES]
    parts = [[[w - o for w, o in zip(whole[i], points[(size_name(s),
                                                         frame_name(2, "night", p))])]
              for i, s in enumerate(SIZES)] for p in PASSES]
    parts.append([[w - sum(p[i][j] for p in parts) for j, w in enumerate(whole[i])]
                  for i in range(len(SIZES))])
    parts.append(whole)
    table(["part"] + [c for s in SIZES for c in (size_name(s), "share")],
          [[name] + [c for i, cost in enumerate(costs)
                     for c in (path_cell(cost, 2, 1e6),
                               "%.0f %%" % (100 * statistics.mean(cost) /
                                            statistics.mean(whole[i])))]
           for name, costs in zip(PASSES + ["rest", "whole frame"], parts)])
    return wide, above
