"""The scene's pace under Wine, both builds, as the shipped saver draws (the measuring saver with
GYROLITH_BENCH_PACED=1, so that it draws at the scene's pace and logs each frame's steps):
frames and scene steps per second of real time of `/s` on a 1024 x 768 screen and of the
`/p` preview in a parent of 152 x 112, and the processor time the preview takes while it is
seen, while its parent is hidden and while the display is off (the display-state notice sent
as Windows sends it, through the test driver). Processor time is the saver process's own, all
its threads, read from /proc between two moments. And the slow full screen: `/s` at 3840 x 2160
with one rasteriser thread, a large screen on a weak card, whose frames come far below 60 a
second while the scene must keep its 60 steps.

Run alone (`python3 bench/pace.py`, after the measuring programs are built as bench/run.sh
builds them) it measures and prints these tables only.
"""

import os
import select
import subprocess
import tempfile
import time

from plumbing import (BUILDS, MOTION_TABLE, QUICK, WORK, Wines, driver_of, loader, note, processor_seconds,
                      run, saver_of, say, table, windows_path)

SECONDS = 3 if QUICK else 10     # of paced frames in each rate run
WATCH = 2 if QUICK else 6        # seconds of each processor-time sample
SETTLE = 1.0                     # seconds after a change before its sample starts
SLOW_SCREEN = (3840, 2160)       # the slow full screen, drawn by one rasteriser thread
SLOW_THREADS = 1


class Driver:
    """The Wine test driver's command loop: one command a line, "ok" or "err ..." ends each."""

    def __init__(self, env, build):
        self.process = subprocess.Popen([loader(env), driver_of(build), "serve"], env=env,
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL)
        self.pending = b""

    def __call__(self, command, timeout=60):
        self.process.stdin.write(command.encode() + b"\n")
        self.process.stdin.flush()
        lines = []
        deadline = time.monotonic() + timeout
        while True:
            while b"\n" not in self.pending:
                left = deadline - time.monotonic()
                if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                    raise RuntimeError("the driver gave no answer to %r" % command)
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    raise RuntimeError("the driver ended during %r" % command)
                self.pending += chunk
            line, _, self.pending = self.pending.partition(b"\n")
            line = line.decode("latin-1").strip()
            if line == "ok":
                return lines
            if line.startswith("err"):
                raise RuntimeError("driver: %r: %s" % (command, line))
            lines.append(line)

    def field(self, lines, tag, key):
        for words in (line.split() for line in lines):
            values = dict(w.partition("=")[::2] for w in words[1:] if words[:1] == [tag])
            if key in values:
                return values[key]
        raise RuntimeError("no %s %s in %r" % (tag, key, lines))

    def close(self):
        try:
            self("kill")
            self.process.stdin.close()
        except (RuntimeError, BrokenPipeError, ValueError):
            pass
        try:
            self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


def saver_pid(name):
    """The Unix process of the running program whose command line names `name`."""
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                if name.encode() in f.read():
                    return int(entry)
        except OSError:
            continue
    return None


def cpu_share(pid, seconds):
    """Processors the process kept busy over the next `seconds`."""
    before, start = processor_seconds(pid), time.monotonic()
    time.sleep(seconds)
    return (processor_seconds(pid) - before) / (time.monotonic() - start)


def rates(record):
    seconds = record["seconds"]
    return (record["frames"] - 1) / seconds, record["timed_steps"] / seconds


def preview(env, build):
    """(record of a preview run of SECONDS, processor share seen, hidden, display off)."""
    out = tempfile.NamedTemporaryFile(dir=WORK, prefix="preview-", suffix=".txt", delete=False)
    out.close()
    os.unlink(out.name)
    driver = Driver(env, build)
    try:
        driver("parent-open 152 112")
        driver("setenv GYROLITH_BENCH_PACED 1")
        driver("setenv GYROLITH_BENCH_OUT %s" % windows_path(out.name))
        driver("setenv GYROLITH_BENCH_WARMUP 0")
        driver("setenv GYROLITH_BENCH_SECONDS %d" % SECONDS)
        driver('start "%s" /p %%parent%%' % windows_path(saver_of(build)))
        driver("wait-exit timeout=%d" % ((SECONDS + 60) * 1000))
        with open(out.name) as f:
            record = {k: float(v) for k, _, v in (line.strip().partition("=") for line in f)
                      if k in ("frames", "seconds", "timed_steps")}
        os.unlink(out.name)

        # A run that never ends by itself, for the processor time in each state.
        driver("setenv GYROLITH_BENCH_SECONDS")
        driver("setenv GYROLITH_BENCH_OUT")
        driver('start "%s" /p %%parent%%' % windows_path(saver_of(build)))
        window = driver.field(driver("find OpenGL SaverWindow pid=child timeout=30000"),
                              "window", "hwnd")
        pid = None
        deadline = time.monotonic() + 30
        while pid is None and time.monotonic() < deadline:
            pid = saver_pid(os.path.basename(saver_of(build)))
        if pid is None:
            raise RuntimeError("no process of the preview found")
        time.sleep(SETTLE)
        seen = cpu_share(pid, WATCH)
        driver("parent-show 0")
        time.sleep(SETTLE)
        hidden = cpu_share(pid, WATCH)
        driver("parent-show 1")
        driver("display-state %s 0" % window)
        time.sleep(SETTLE)
        off = cpu_share(pid, WATCH)
        driver("display-state %s 1" % window)
        return record, seen, hidden, off
    finally:
        driver.close()


def pace(wines):
    """Both builds' rates and the preview's processor time, on `wines` of 1024 x 768."""
    results = {}
    for build in BUILDS:
        env = wines.envs[build]
        note("pace: %s-bit /s for %d s" % (build, SECONDS))
        full = run([loader(env), saver_of(build), "/s"], env, seconds=SECONDS, warmup=0,
                   windows=True, extra={"GYROLITH_BENCH_PACED": 1, "GYROLITH_BENCH_DETAIL": 2})
        note("pace: %s-bit /p in a 152 x 112 parent" % build)
        results[build] = (full, preview(env, build))
    return results


def slow_pace():
    """Both builds' `/s` rates on the slow full screen, on Wines of their own of that size."""
    wines = Wines(*SLOW_SCREEN)
    try:
        results = {}
        for build in BUILDS:
            note("pace: %s-bit /s at %d x %d, %d rasteriser thread" %
                 ((build,) + SLOW_SCREEN + (SLOW_THREADS,)))
            env = dict(wines.envs[build], LP_NUM_THREADS=str(SLOW_THREADS))
            results[build] = run([loader(env), saver_of(build), "/s"], env, seconds=SECONDS,
                                 warmup=0, windows=True,
                                 extra={"GYROLITH_BENCH_PACED": 1, "GYROLITH_BENCH_DETAIL": 2})
        return results
    finally:
        wines.stop()


def slow_table(results):
    say("The slow full screen: `/s` at %d x %d with %d rasteriser thread (LP_NUM_THREADS), "
        "over %d s of frames. The frames come far below 60 a second; the scene's steps must "
        "stay within 2 %% of 60." % (SLOW_SCREEN + (SLOW_THREADS, SECONDS)))
    say()
    rows = []
    for build, full in results.items():
        fps, steps = rates(full)
        rows.append(["%s-bit" % build, "%.1f" % fps, "%.1f" % steps,
                     "%.1f" % (100.0 * steps / 60.0)])
    table(["build", "/s frames/s", "/s steps/s", "steps, % of 60"], rows)


def motion_table():
    say("The motion on displays of other refreshes: the pace on a simulated display clock "
        "(frames of 2 ms, each shown at the first refresh after it is drawn, hosts woken 60 us "
        "late), frames from 2 s to 11.5 s. The step pace draws a frame only when a step is due, "
        "each of whole steps; the cadence draws at the refresh over the least divisor within "
        "90 frames a second, each frame between the steps around its moment. Spread: the "
        "scene's advance per displayed refresh, most less least over the mean.")
    say()
    out = subprocess.run([MOTION_TABLE], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        say(line)
    say()


def pace_table(results):
    say("### The scene's pace")
    say()
    say("Under Wine, as the shipped saver draws: frames and scene steps per second of real "
        "time over %d s of frames, `/s` on a 1024 x 768 screen and `/p` in a 152 x 112 "
        "parent; and the processors the preview keeps busy (its process's own time over %d s) "
        "while seen, while its parent is hidden and while the display is off. Wine ignores the "
        "swap interval here, so the pace is the saver's own." % (SECONDS, WATCH))
    say()
    rows = []
    for build, (full, (record, seen, hidden, off)) in results.items():
        fps, steps = rates(full)
        pfps, psteps = rates(record)
        rows.append(["%s-bit" % build, "%.1f" % fps, "%.1f" % steps, "%.1f" % pfps,
                     "%.1f" % psteps, "%.2f" % seen, "%.3f" % hidden, "%.3f" % off])
    table(["build", "/s frames/s", "/s steps/s", "/p frames/s", "/p steps/s",
           "/p processors, seen", "hidden", "display off"], rows)


if __name__ == "__main__":
    import plumbing
    os.makedirs(WORK, exist_ok=True)
    try:
        wines = Wines(1024, 768)
        try:
            paces = pace(wines)
        finally:
            wines.stop()
        slow = slow_pace()
        pace_table(paces)
        motion_table()
        slow_table(slow)
    finally:
        for process in list(plumbing.started):
            plumbing.stop_process(process)
