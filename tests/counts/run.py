#!/usr/bin/env python3
"""make counts: the frame's cost held on every change. Instructions a frame of the native frame
(bench/native/frame_run, detail 2 by night) at a small and a full-screen size, at points of the
camera's path, counted as make bench counts them (bench/counts.py: callgrind over the whole
process, the rasteriser on the calling thread, the shader disk cache off, nothing of the start),
each held to its goal in goals.txt beside this file: more than 1 % above fails, and so does more
than 1 % below, so that each goal holds today's cost and a gain cannot be lost unseen. A count
is a count of this machine's Mesa, valgrind and processor (llvmpipe generates code for it): on
another the goals are not checked, and the layer says so.
"""

import concurrent.futures
import os
import re
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(HERE)), "bench"))
import counts  # noqa: E402
import plumbing  # noqa: E402

GOALS = os.path.join(HERE, "goals.txt")
GOALS_NAME = "tests/counts/goals.txt"
MARGIN = 0.01
FRAMES = 2  # counted at each point, after counts.WARMUP
# llvmpipe's code generation follows these; the model name alone may hide them.
FEATURES = ["sse4_1", "sse4_2", "avx", "avx2", "f16c", "fma", "avx512f", "avx512bw"]


def machine():
    """What a count belongs to: the processor, Mesa's and valgrind's versions."""
    with open("/proc/cpuinfo") as f:
        info = f.read()
    model = re.search(r"^model name\s*:\s*(.*)$", info, re.M)
    flags = re.search(r"^flags\s*:\s*(.*)$", info, re.M)
    flags = flags.group(1).split() if flags else []

    def output(*command):
        try:
            return subprocess.run(command, capture_output=True, text=True).stdout.strip()
        except OSError:
            return "none"

    return "%s (%s) | Mesa %s | %s" % (
        model.group(1).strip() if model else "unknown", " ".join(f for f in FEATURES
                                                                if f in flags),
        output("dpkg-query", "-W", "-f=${Version}", "libgl1-mesa-dri:amd64"),
        output("valgrind", "--version"))


def read_goals(path=GOALS):
    """(machine, {(width, height, point): instructions}) from lines "machine: ..." and
    "1920x1080 240 164,800,000"; # starts a comment."""
    found, goals = None, {}
    with open(path) as f:
        for number, line in enumerate(f, 1):
            line = line.split("#", 1)[0].strip()
            if line.startswith("machine:"):
                found = line.split(":", 1)[1].strip()
                continue
            if not line:
                continue
            cells = re.fullmatch(r"(\d+)x(\d+)\s+(\d+)\s+([\d,]+)", line)
            if not cells:
                raise ValueError("%s:%d: not a goal: %r" % (path, number, line))
            goals[tuple(int(c) for c in cells.groups()[:3])] = int(cells.group(4).replace(",",
                                                                                          ""))
    return found, goals


def frame_range(point):
    first = point + counts.WARMUP + 1
    return "frames %d-%d (%g s along the path)" % (first, first + FRAMES - 1,
                                                  counts.seconds_of(point))


def verdict(key, count, goal):
    """None when `count` holds to `goal`, else the failure's message."""
    width, height, point = key
    change = count / goal - 1
    if abs(change) <= MARGIN:
        return None
    line = "%dx%d %d %s" % (width, height, point, "{:,}".format(int(round(count, -3))))
    what = "%d x %d, detail 2 by night, %s: %s instructions a frame, %.1f %% %s its goal of %s" % (
        width, height, frame_range(point), "{:,.0f}".format(count), 100 * abs(change),
        "above" if change > 0 else "below", "{:,}".format(goal))
    if change > 0:
        return ("%s. If the change is meant to cost more, set the goal in %s to today's count "
                "(the line `%s`) and give the reason in the commit." % (what, GOALS_NAME, line))
    return ("%s: the frame costs less now. Lower the goal in %s to today's count (the line "
            "`%s`), so that the gain is held." % (what, GOALS_NAME, line))


def count_one(job):
    (width, height, point), display = job
    env = dict(counts.ENV, DISPLAY=display)
    command = [counts.relative_to_counts(plumbing.FRAME_RUN), "full",
               "%dx%d" % (width, height), "2", "night"]
    out = "held-%dx%d-%d" % (width, height, point)
    return (width, height, point), counts.count_points(command, env, FRAMES, [point], out)[0]


def main():
    if not os.path.exists(plumbing.FRAME_RUN):
        sys.exit("counts: %s is missing (tests/counts/run.sh builds it)" % plumbing.FRAME_RUN)
    wanted, goals = read_goals()
    here = machine()
    if wanted != here:
        print("counts: NOT CHECKED: the goals in %s are for %s; this machine is %s. Counts "
              "of one machine hold on it alone." % (GOALS_NAME, wanted, here))
        return 0
    begin = time.time()
    display, server = plumbing.start_xvfb(1920, 1080)
    try:
        workers = max(1, min(len(goals), len(os.sched_getaffinity(0))))
        with concurrent.futures.ThreadPoolExecutor(workers) as pool:
            # The full-screen ones first: the longest.
            keys = sorted(goals, key=lambda k: -k[0] * k[1])
            counted = dict(pool.map(count_one, [(k, display) for k in keys]))
    finally:
        plumbing.stop_process(server)
    failed = []
    for key in sorted(goals, key=lambda k: (k[0] * k[1], k[2])):
        message = verdict(key, counted[key], goals[key])
        print("counts: %d x %d at frame %d: %s a frame, %+.2f %% against its goal%s" % (
            key[0], key[1], key[2], "{:,.0f}".format(counted[key]),
            100 * (counted[key] / goals[key] - 1), "" if message is None else " FAILED"))
        if message:
            failed.append(message)
    print("counts: %d counts in %.0f s" % (len(goals), time.time() - begin))
    for message in failed:
        print("counts: FAILED: " + message, file=sys.stderr)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
