#!/usr/bin/env python3
"""make bench: each figure's method in a file of its own (counts.py, frame_cost.py, memory.py,
pace.py, peers.py), what they share in plumbing.py. bench/run.sh builds what this needs.
BENCH_QUICK=1 only shows that every step works. Writes build/bench/results.md; ends with status
1 when an instruction figure's repetitions lie too far apart to hold.
"""

import concurrent.futures
import os
import shutil
import signal
import subprocess
import sys
import time

import counts
import frame_cost
import memory
import pace
import peers
import plumbing
from plumbing import (BUILDS, FRAME_RUN, HACK, HACK_BENCH, QUICK, SWAP_COUNT, WAYLAND_BENCH,
                      WORK, Wines, driver_of, note, report, saver_of, say, start_xvfb, started,
                      stop_process)


def machine_line():
    with open("/proc/cpuinfo") as f:
        cpu = next((line.split(":", 1)[1].strip() for line in f
                    if line.startswith("model name")), "")

    def output(*command):
        return subprocess.run(command, capture_output=True, text=True).stdout.strip()

    return "%d cores (%s), load %.1f at the start, Mesa llvmpipe %s, %s, %s." % (
        os.cpu_count(), cpu, os.getloadavg()[0],
        output("dpkg-query", "-W", "-f=${Version}", "libgl1-mesa-dri:amd64"),
        output("wine", "--version"), output("valgrind", "--version"))


def cpu_times():
    """(busy, stolen) jiffies of the whole machine so far."""
    with open("/proc/stat") as f:
        fields = [int(v) for v in f.readline().split()[1:]]
    user, nice, system, _, _, irq, softirq, steal = fields[:8]
    return user + nice + system + irq + softirq, steal


def main():
    needed = [FRAME_RUN, HACK_BENCH, WAYLAND_BENCH, SWAP_COUNT, HACK] + [
        f(b) for b in BUILDS for f in (saver_of, driver_of)]
    missing = [p for p in needed if not os.path.exists(p)]
    if missing:
        sys.exit("missing %s: run make bench (bench/run.sh builds it)" % " ".join(missing))
    missing = [p for _, p in peers.PROGRAMS[1:] if not os.path.exists(p)]
    if missing or not shutil.which("valgrind"):
        sys.exit("missing %s: run make deps" % " ".join(missing or ["valgrind"]))
    os.makedirs(WORK, exist_ok=True)
    begin = time.time()
    busy_before, stolen_before = cpu_times()
    say(machine_line() + (" QUICK RUN: the figures mean little." if QUICK else ""))
    say()

    native_display, _ = start_xvfb(*frame_cost.SIZE)
    workers = max(1, min(12, os.cpu_count() - 3))
    # The counts hold whatever else runs, and so do the memory figures: side by side.
    with concurrent.futures.ThreadPoolExecutor(1) as background:
        counting = background.submit(counts.measure, native_display, workers)
        native_growth = memory.native_growth(native_display)
        wines = Wines(1024, 768)
        try:
            wine_growth = memory.wine_growth(wines)
            counted = counting.result()
            note("%.0f s so far" % (time.time() - begin))
            paces = pace.pace(wines)
        finally:
            wines.stop()
    wines = Wines(*frame_cost.SIZE)
    try:
        frames = frame_cost.measure(frame_cost.all_kinds(native_display, wines))
    finally:
        wines.stop()
    note("%.0f s so far" % (time.time() - begin))
    slow_paces = pace.slow_pace()
    beside = peers.measure(start_xvfb(*frame_cost.SIZE)[0])

    wide, above = counts.tables(counted)
    frame_cost.frame_table(frames)
    peaks = {b: [frame_cost.peak_resident(frames, "wine" + b, c)
                 for c in (frame_cost.full_name(2, "night"), frame_cost.YARDSTICK)]
             for b in BUILDS}
    memory.memory_tables(peaks, native_growth, wine_growth)
    pace.pace_table(paces)
    pace.slow_table(slow_paces)
    peers.peers_table(beside)
    busy, stolen = (now - before for now, before in zip(cpu_times(), (busy_before,
                                                                       stolen_before)))
    say("The whole run took %.0f s. The hypervisor kept %.0f %% of the processor time the "
        "machine asked for during it (steal time, /proc/stat)." %
        (time.time() - begin, 100.0 * stolen / max(1, busy + stolen)))
    for key in above:
        say("Above its goal: %s, %s." % key)
    for key in wide:
        say("FAILED: %s, %s: its repetitions lie too far apart to hold." % key)
    with open(os.path.join(WORK, "results.md"), "w") as f:
        f.write("\n".join(report) + "\n")
    note("results also in build/bench/results.md")
    if wide:
        sys.exit(1)


def stop_everything():
    for process in list(started):
        stop_process(process)
    plumbing.remove_sway_folders()
    for b in BUILDS:
        subprocess.run(["wineserver", "-k"], env=plumbing.wine_environment("", b),
                       stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        main()
    finally:
        stop_everything()
