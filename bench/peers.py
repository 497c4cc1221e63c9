"""The Linux hack beside its peers, XScreenSaver's stock GL hacks, each at its defaults on the
root window of one 1920 x 1080 screen, with the rasteriser's threads as Mesa sets them: the
processors each keeps busy per second shown (its process's own time, all its threads, from
/proc), the frames it presents a second (counted alike for all by bench/linux/swap_count.cpp,
preloaded) and the processor time per frame. One at a time, in interleaved rounds, so that the
machine's load meets each alike.
"""

import os
import statistics
import subprocess
import time

from plumbing import HACK, QUICK, SWAP_COUNT, WORK, note, say, stop_process, table

PEERS = ["gears", "superquadrics", "moebiusgears", "pipes"]
XSCREENSAVER = "/usr/libexec/xscreensaver"
ROUNDS = 1 if QUICK else 3
SETTLE = 2.0                 # seconds after the start before the sample
WATCH = 2.0 if QUICK else 6.0


def programs():
    return [("gyrolith", HACK)] + [(p, os.path.join(XSCREENSAVER, p)) for p in PEERS]


def available():
    missing = [path for _, path in programs() if not os.path.exists(path)]
    return not missing, missing


def swaps(path):
    try:
        with open(path) as f:
            return int(f.read().strip() or 0)
    except (OSError, ValueError):
        return 0


def processor_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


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
    results = {name: [] for name, _ in programs()}
    order = programs()
    for r in range(ROUNDS):
        for name, path in order:
            note("peers, round %d: %s" % (r + 1, name))
            results[name].append(sample(path, display))
        order = order[1:] + order[:1]
    return results


def peers_table(results):
    say("### Beside its peers")
    say()
    say("Each hack at its defaults on the root window of a 1920 x 1080 screen, one at a time, "
        "%d interleaved rounds of %.0f s after %.0f s: the processors it keeps busy (its "
        "process's own time per second shown), its frames a second and the processor time a "
        "frame, each the median with the lowest and highest round. Wall-clock figures on a "
        "shared machine: they follow the neighbours. gyrolith is the shipped hack "
        "(build/linux/gyrolith); the others are XScreenSaver's own." % (ROUNDS, WATCH, SETTLE))
    say()
    rows = []

    def cell(values, digits):
        return "%.*f [%.*f-%.*f]" % (digits, statistics.median(values), digits, min(values),
                                     digits, max(values))

    for name, samples in results.items():
        busy = [s[0] for s in samples]
        rates = [s[1] for s in samples]
        per_frame = [1000 * s[0] / s[1] for s in samples if s[1] > 0]
        rows.append([name, cell(busy, 2), cell(rates, 1),
                     cell(per_frame, 1) if per_frame else "-"])
    table(["hack", "processors", "frames a second", "processor ms a frame"], rows)
