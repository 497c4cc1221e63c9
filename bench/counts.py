"""Instructions per frame, counted by callgrind over the whole process: the program, Mesa and
the code llvmpipe generates (which callgrind counts as code without a file), the rasteriser on
the calling thread (LP_NUM_THREADS=0) and the shader disk cache off, so that every run of a case
counts alike on a loaded machine. The frame log zeroes the count when the warm-up ends and dumps
it when the run ends (bench/common/frame_log.cpp), so the count holds the measured frames and
nothing of the start or the end. The X server's copy of each presented picture runs in the
server and is not counted.

The cases: natively (frame_run, the fake clock, so every run draws the same frames) the clear-
only frame and the full frame for each detail and atmosphere, at 1920 x 1080 and 152 x 112, and
detail 2 by night with each pass left out (the run's pass mask); the Linux hack's own binary on
a 1920 x 1080 root window. Repetitions run side by side; a figure whose repetitions lie more
than MAX_SPREAD apart fails the bench. Goals are read from bench/RESULTS.md.
"""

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
HACK_DETAILS = ["low", "middle", "high"]
REPETITIONS = 1 if QUICK else 3
WARMUP = 2
MAX_SPREAD = 0.005   # of the median, between the repetitions' lowest and highest count
GOAL_MARGIN = 0.01   # a figure above its goal by more than this is "above its goal"
RESULTS = os.path.join(TOP, "bench", "RESULTS.md")
PREVIOUS = os.path.join(WORK, "counts.json")
ENV = {"PATH": "/usr/bin:/bin", "LP_NUM_THREADS": "0", "MESA_SHADER_CACHE_DISABLE": "true"}
HACK_NAME = "the Linux hack, --detail high, night"


def counted_frames(width, clear=False):
    """Enough frames that a case counts about a billion instructions or more."""
    if QUICK:
        return 2
    return (100 if width > 1000 else 300) if clear else (10 if width > 1000 else 50)


def size_name(size):
    return "%d x %d" % size


def frame_name(detail, atmosphere, part=None):
    name = "detail %d, %s" % (detail, atmosphere)
    return name + (", without the %s pass" % part if part else "")


def cases(native_display):
    """[(size name, frame name, command, environment, frames)]"""
    found = []
    for size in SIZES:
        env = dict(ENV, DISPLAY=native_display)
        dims = "%dx%d" % size
        found.append((size_name(size), "clear only", [FRAME_RUN, "clear", dims], env,
                      counted_frames(size[0], clear=True)))
        frames = counted_frames(size[0])
        for d in DETAILS:
            for a in ATMOSPHERES:
                found.append((size_name(size), frame_name(d, a),
                              [FRAME_RUN, "full", dims, str(d), a], env, frames))
        for part in PASSES:
            found.append((size_name(size), frame_name(2, "night", part),
                          [FRAME_RUN, "full", dims, "2", "night", part], env, frames))
    return found


def hack_case(display):
    env = dict(ENV, DISPLAY=display, GYROLITH_BENCH_SEED=str(BENCH_SEED),
               GYROLITH_BENCH_ATMOSPHERE="night")
    return (size_name(SIZES[0]), HACK_NAME,
            [HACK_BENCH, "--root", "--delay", "0", "--detail", HACK_DETAILS[2]], env,
            counted_frames(SIZES[0][0]))


def dumped_count(path):
    """The instructions of a callgrind dump (its "totals:" or "summary:" line)."""
    with open(path) as f:
        for line in f:
            match = re.match(r"(?:totals|summary): (\d+)", line)
            if match:
                return int(match.group(1))
    raise RuntimeError("no count in %s" % path)


def count_one(job):
    (size, name, command, env, frames), repetition = job
    out = os.path.join(WORK, "callgrind", "%s-%s-%d" % (size, name, repetition)).replace(" ", "_")
    run(command, env, frames=WARMUP + frames, warmup=WARMUP,
        prefix=["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out])
    count = dumped_count(out + ".1")
    for path in (out, out + ".1"):
        os.unlink(path)
    return (size, name), count / frames


def measure(native_display, workers):
    """{(size, frame): [instructions per frame, one a repetition]}, the runs side by side."""
    os.makedirs(os.path.join(WORK, "callgrind"), exist_ok=True)
    hack_displays = [start_xvfb(*SIZES[0])[0] for _ in range(REPETITIONS)]
    jobs = [(c, r) for r in range(REPETITIONS) for c in cases(native_display)]
    jobs += [(hack_case(hack_displays[r]), r) for r in range(REPETITIONS)]
    # The largest first, so that none is left running alone at the end.
    jobs.sort(key=lambda job: -job[0][4] * (20 if job[0][0] == size_name(SIZES[0]) else 1))
    results = {}
    note("instructions: %d runs under callgrind, %d side by side" % (len(jobs), workers))
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        for i, (key, count) in enumerate(pool.map(count_one, jobs)):
            results.setdefault(key, []).append(count)
    return results


def spread_of(values):
    return (max(values) - min(values)) / statistics.median(values)


def read_goals(path=RESULTS):
    """{(size, frame): instructions} from the goals table of bench/RESULTS.md, whose rows read
    | 1920 x 1080 | detail 2, night | 165,000,000 |."""
    goals = {}
    with open(path) as f:
        text = f.read()
    section = text.split("## The goals", 1)[1] if "## The goals" in text else ""
    for line in section.splitlines():
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) >= 3 and re.fullmatch(r"[\d,]+", cells[2]):
            goals[(cells[0], cells[1])] = int(cells[2].replace(",", ""))
    return goals


def tables(results):
    """Writes the tables; returns the figures that failed (spread) and those above goal."""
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

    say("### Instructions per frame")
    say()
    say("Counted by callgrind over the whole process (the program, Mesa and llvmpipe's generated "
        "code), the rasteriser on the calling thread, the shader disk cache off; %d frames "
        "counted after %d at 1920 x 1080 (%d of the clear-only frame), %d at 152 x 112 (%d). "
        "The median of %d repetitions run side by side, and their spread (highest less lowest "
        "over the median), which fails the bench beyond %.1f %%. Natively the frames of "
        "frame_run; the Linux hack on the root window with its real clock. Against the "
        "previous run: this run's median over the last run's that this checkout kept "
        "(build/bench/counts.json)." %
        (counted_frames(1920), WARMUP, counted_frames(1920, True), counted_frames(152),
         counted_frames(152, True), REPETITIONS, 100 * MAX_SPREAD))
    say()
    rows = []
    for key in sorted(results, key=lambda k: (SIZES.index(tuple(
            int(v) for v in k[0].split(" x "))), "without" in k[1], k[1])):
        change = "%+.2f %%" % (100 * (medians[key] / previous[key] - 1)) if key in previous \
            else "-"
        rows.append([key[0], key[1], "{:,.0f}".format(medians[key]),
                     "%.2f %%%s" % (100 * spread_of(results[key]),
                                    " (over %.1f %%)" % (100 * MAX_SPREAD) if key in wide
                                    else ""), change])
    table(["size", "frame", "instructions", "spread", "against the previous run"], rows)

    say("Where the frame goes, detail 2 by night: each pass is the whole frame less the frame "
        "with that pass left out (its drawing skipped through the run's pass mask, its state "
        "calls still made); the rest is the clear, the swap's share on the client's side, the "
        "camera, the lights and what the driver does once a frame.")
    say()
    rows = []
    whole = {s: medians.get((size_name(s), frame_name(2, "night"))) for s in SIZES}
    rest = dict(whole)
    for part in PASSES + [None]:
        row = [part or "rest"]
        for s in SIZES:
            left = medians.get((size_name(s), frame_name(2, "night", part)))
            if whole[s] is None or (part and left is None):
                row += ["-", "-"]
                continue
            cost = whole[s] - left if part else rest[s]
            rest[s] -= cost
            row += ["{:,.2f}".format(cost / 1e6), "%.0f %%" % (100 * cost / whole[s])]
        rows.append(row)
    rows.append(["whole frame"] + [c for s in SIZES for c in (
        "{:,.2f}".format(whole[s] / 1e6) if whole[s] else "-", "100 %")])
    table(["part"] + [c for s in SIZES for c in (size_name(s) + ", millions", "share")], rows)

    say("The goals (bench/RESULTS.md): a figure more than %d %% over its goal is above its goal."
        % round(100 * GOAL_MARGIN))
    say()
    rows = [[k[0], k[1], "{:,}".format(g), "{:,.0f}".format(medians[k]) if k in medians
             else "-", "%+.2f %%" % (100 * (medians[k] / g - 1)) if k in medians else "-",
             "above its goal" if k in above else ("met" if k in medians else "not measured")]
            for k, g in goals.items()]
    table(["size", "frame", "goal", "this run", "against the goal", ""], rows)
    return wide, above
