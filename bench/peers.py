"""The Linux hack beside XScreenSaver's stock GL hacks, each at its defaults on one root window,
in interleaved rounds: its processor time (all its threads) per second shown, its frames a
second (counted alike for all by bench/linux/swap_count.cpp, preloaded), and per frame."""

import os
import statistics
import subprocess
import time

from plumbing import (HACK, QUICK, SWAP_COUNT, WORK, note, processor_seconds, say, stop_process,
                      table)

PROGRAMS = [("gyrolith", HACK)] + [(p, "/usr/libexec/xscreensaver/" + p) for p in
                                   ("gears", "superquadrics", "moebiusgears", "pipes")]
ROUNDS = 1 if QUICK else 3
SETTLE = 2.0  # seconds after the first frame before the sample
WATCH = 2.0 if QUICK else 6.0


def swaps(path):
    try:
        with open(path) as f:
            return int(f.read())
    except (OSError, ValueError):  # not yet written
        return 0


def sample(path, display):
    """(processors, frames a second) of one run of the program at `path`."""
    count = os.path.join(WORK, "swaps.txt")
    if os.path.exists(count):
        os.unlink(count)
    env = dict(os.environ, DISPLAY=display, LD_PRELOAD=SWAP_COUNT, GYROLITH_SWAP_COUNT=count)
    process = subprocess.Popen([path, "-root"], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        deadline = time.monotonic() + 60
        while swaps(count) == 0:  # its first frame is on the screen
            if process.poll() is not None or time.monotonic() > deadline:
                raise RuntimeError("%s presented no frame" % path)
            time.sleep(0.05)
        time.sleep(SETTLE)
        frames, busy, start = swaps(count), processor_seconds(process.pid), time.monotonic()
        time.sleep(WATCH)
        seconds = time.monotonic() - start
        return ((processor_seconds(process.pid) - busy) / seconds,
                (swaps(count) - frames) / seconds)
    finally:
        stop_process(process)


def measure(display):
    """{name: [(processors, frames a second), one a round]}"""
    results = {name: [] for name, _ in PROGRAMS}
    for r in range(ROUNDS):
        for name, path in PROGRAMS[r:] + PROGRAMS[:r]:
            note("peers, round %d: %s" % (r + 1, name))
            results[name].append(sample(path, display))
    return results


def peers_table(results):
    say("### Beside its peers")
    say()
    say("Each hack at its defaults on the root window of a 1920 x 1080 screen, Mesa's rasteriser "
        "threads as it sets them, one at a time, %d interleaved rounds of %.0f s after %.0f s: "
        "the processors it keeps busy, its frames a second and processor time a frame, the "
        "median, lowest and highest round. Wall-clock figures: they follow the neighbours. "
        "gyrolith is the shipped hack, the others XScreenSaver's own." % (ROUNDS, WATCH, SETTLE))
    say()

    def cell(values, digits):
        return "%.*f [%.*f-%.*f]" % (digits, statistics.median(values), digits, min(values),
                                     digits, max(values))

    table(["hack", "processors", "frames a second", "processor ms a frame"],
          [[name, cell([s[0] for s in samples], 2), cell([s[1] for s in samples], 1),
            cell([1000 * s[0] / max(s[1], 1e-9) for s in samples], 1)]
           for name, samples in results.items()])
