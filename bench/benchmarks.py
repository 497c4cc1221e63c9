#!/usr/bin/env python3
"""The benchmarks of make bench, each figure beside its yardstick in the same run, each figure's
method in a file of its own and the shared plumbing in plumbing.py:

1. frame cost (frame_cost.py): the full frame against a frame that only clears and swaps,
   natively and under Wine (the 32-bit and the 64-bit build side by side), at 1920 x 1080 and 800 x 600, each detail level, day and night,
   natively a frame over two monitors against one; and the Linux hack's frame against the
   least GLX program (linux_hack.py);
2. where the frame goes (parts.py): each part's cost as a multiple of the clear-only frame,
   natively and under Wine, and the GL calls per frame; and what each speed change of the
   frame gained, natively (changes.py);
3. the program's own instructions per frame and freeglut's (instructions.py, callgrind);
4. start-up (startup.py): process start to the first presented frame of /s, against
   minimal_gl.exe;
5. memory (memory.py): peak resident memory of a /s run, and its growth over a long run.

bench/run.sh builds what this needs. It uses Xvfb displays and a Wine prefix of its own for
each Windows build (build/bench/wineprefix, and build/bench/wineprefix64 for the 64-bit one) and
stops everything it started. BENCH_QUICK=1 runs a short version
that only shows that every step works; its figures mean little.
"""

import os
import signal
import subprocess
import sys
import time

import changes
import frame_cost
import instructions
import linux_hack
import memory
import parts
import startup
from plumbing import (BUILDS, FRAME_BENCH, FRAME_RUN, QUICK, SIZES, WORK, changes_of, minimal_of,
                      note, parts_of, report, saver_of, say, start_wines, start_xvfb, started,
                      stop_wines, stop_xvfb, wine_environment)


def machine_line():
    cpu = ""
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    load = os.getloadavg()[0]
    return "%d cores (%s), load %.1f at the start, Mesa llvmpipe, %s." % (
        os.cpu_count(), cpu, load, subprocess.run(["wine", "--version"], capture_output=True,
                                                  text=True).stdout.strip())


def cpu_times():
    """(busy, stolen) jiffies of the whole machine so far: what its processes ran and what the
    hypervisor kept from it while they wanted to."""
    with open("/proc/stat") as f:
        fields = [int(v) for v in f.readline().split()[1:]]
    user, nice, system, _, _, irq, softirq, steal = fields[:8]
    return user + nice + system + irq + softirq, steal


def main():
    for path in [FRAME_BENCH, FRAME_RUN, linux_hack.HACK_BENCH, linux_hack.MINIMAL_GLX] + \
            [f(b) for b in BUILDS for f in (saver_of, parts_of, changes_of, minimal_of)]:
        if not os.path.exists(path):
            sys.exit("missing %s: run make bench (bench/run.sh builds it)" % path)
    os.makedirs(WORK, exist_ok=True)
    if os.path.exists(os.path.join(WORK, "frame_bench.log")):
        os.unlink(os.path.join(WORK, "frame_bench.log"))
    begin = time.time()
    busy_before, stolen_before = cpu_times()

    def progress():
        note("%.0f s so far" % (time.time() - begin))

    say("## Benchmarks")
    say()
    say(machine_line() + (" QUICK RUN: the figures mean little." if QUICK else ""))
    say()

    big_display, big_server = start_xvfb(*SIZES[0])
    note("native frames (frame_bench)")
    native = frame_cost.native(big_display)
    progress()
    native_parts = parts.native(big_display)
    progress()
    native_changes = changes.native(big_display)
    progress()
    wines = start_wines(big_display, SIZES[0])
    wine = {SIZES[0]: frame_cost.wine(wines[0], SIZES[0])}
    progress()
    wine_parts = parts.wine(wines[0])
    progress()
    wine_changes = changes.wine(wines[0])
    progress()
    startup_runs = startup.startup(wines[0])
    stop_wines(wines)
    progress()
    linux = linux_hack.linux_frame_cost(big_display)
    progress()
    profiles = instructions.profile_costs(big_display)
    progress()
    phases = startup.native_phases(big_display, SIZES[0])
    stop_xvfb(big_server)

    for size in SIZES[1:]:
        display, server = start_xvfb(*size)
        wines = start_wines(display, size)
        wine[size] = frame_cost.wine(wines[0], size)
        stop_wines(wines)
        stop_xvfb(server)

    progress()
    small_display, small_server = start_xvfb(320, 240)
    wines = start_wines(small_display, (320, 240))
    wine_growth = memory.wine_growth_run(wines[0])
    stop_wines(wines)
    native_marks, native_seconds = memory.native_memory(small_display)
    stop_xvfb(small_server)

    frame_cost.frame_cost_table(native, wine)
    frame_cost.monitors_table(native)
    linux_hack.linux_frame_table(linux, wine[SIZES[0]])
    parts.parts_table(native_parts, wine_parts, instructions.calls_per_frame(profiles))
    changes.changes_table(native_changes, wine_changes)
    instructions.profile_table(profiles)
    startup.startup_table(startup_runs, SIZES[0])
    startup.wine_phases_table(startup_runs)
    startup.phases_table(phases, SIZES[0])
    memory.memory_table(wine[SIZES[0]], wine_growth, native_marks, native_seconds, SIZES[0])
    busy, stolen = cpu_times()
    busy -= busy_before
    stolen -= stolen_before
    say("The whole run took %.0f s. The hypervisor kept %.0f %% of the processor time the "
        "machine asked for during it (steal time, /proc/stat): the higher, the more the "
        "figures say of the machines beside this one rather than of the saver." %
        (time.time() - begin, 100.0 * stolen / max(1, busy + stolen)))
    with open(os.path.join(WORK, "results.md"), "w") as f:
        f.write("\n".join(report) + "\n")
    note("results also in build/bench/results.md")


def stop_everything(*_):
    for _, process in started:
        if process.poll() is None:
            process.terminate()
    for b in BUILDS:
        env = wine_environment(os.environ.get("DISPLAY", ""), b)
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        main()
    finally:
        stop_everything()
