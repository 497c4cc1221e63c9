#!/usr/bin/env python3
"""The benchmarks of make bench, each figure beside its yardstick in the same run:

1. frame cost: the full frame against a frame that only clears and swaps on the same context,
   natively (Google Benchmark, frame_bench) and in the measuring saver under Wine (against
   minimal_gl.exe), the 32-bit and the 64-bit build side by side, at 1920 x 1080 and
   800 x 600, each detail level, by day and by night; and the Linux hack's frame on the root
   window of a 1920 x 1080 Xvfb against minimal_glx, the least GLX program that clears and
   swaps there, beside the Wine figures;
2. the program's own instructions per frame and freeglut's, with their share of the frame
   (callgrind, frame_run profile);
3. start-up: process start to the first presented frame of /s, against minimal_gl.exe, both
   builds;
4. memory: peak resident memory of a /s run, and its growth from frame 1,000 to 100,000.

bench/run.sh builds what this needs. It uses Xvfb displays and a Wine prefix of its own for
each build (build/bench/wineprefix, and build/bench/wineprefix64 for the 64-bit one) and stops
everything it started. BENCH_QUICK=1 runs a short version
that only shows that every step works; its figures mean little.
"""

import collections
import json
import os
import random
import re
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
NATIVE = os.path.join(TOP, "build", "bench", "native")
WORK = os.path.join(TOP, "build", "bench")
# The Windows builds, measured side by side, each in a prefix of its own. Debian's wine wrapper
# takes the 32-bit loader whenever it is installed, so the 64-bit build gets the 64-bit one.
BUILDS = collections.OrderedDict([
    ("32", {"folder": os.path.join(TOP, "build", "win32"), "loader": "wine",
            "prefix": os.path.join(WORK, "wineprefix"), "arch": "win32"}),
    ("64", {"folder": os.path.join(TOP, "build", "win64"), "loader": "/usr/lib/wine/wine64",
            "prefix": os.path.join(WORK, "wineprefix64"), "arch": "win64"}),
])


def saver_of(build):
    return os.path.join(BUILDS[build]["folder"], "gyrolith_bench.scr")


def minimal_of(build):
    return os.path.join(BUILDS[build]["folder"], "minimal_gl.exe")


FRAME_BENCH = os.path.join(NATIVE, "frame_bench")
FRAME_RUN = os.path.join(NATIVE, "frame_run")
HACK_BENCH = os.path.join(NATIVE, "gyrolith_hack_bench")
MINIMAL_GLX = os.path.join(NATIVE, "minimal_glx")

QUICK = os.environ.get("BENCH_QUICK") == "1"

# Lengths: short enough for a shared two-core machine, long enough for steady medians.
NATIVE_REPETITIONS = 1 if QUICK else 5
NATIVE_MIN_TIME = 0.05 if QUICK else 0.5  # seconds per repetition of each case
WINE_REPETITIONS = 1 if QUICK else 3
WINE_WARMUP = 5 if QUICK else 15
WINE_TIMED = {(1920, 1080): 10 if QUICK else 100, (800, 600): 10 if QUICK else 150}
STARTUP_RUNS = 2 if QUICK else 7
PROFILE_FRAMES = 3 if QUICK else 20
PROFILE_WARMUP = 2 if QUICK else 5
NATIVE_MEMORY_FRAMES = 3000 if QUICK else 100000
NATIVE_MEMORY_MARKS = [1000, 2000, 3000] if QUICK else [1000, 10000, 50000, 100000]
WINE_MEMORY_FRAMES = 1500 if QUICK else 5000
RUN_TIMEOUT = 600  # seconds for any one program run

SIZES = [(1920, 1080), (800, 600)]
BENCH_SEED = 1  # benchSeed of bench/native/bench_run.h: both follow one camera path
DETAILS = [0, 1, 2]
ATMOSPHERES = ["day", "night"]

started = []  # (name, Popen) of the servers this run started, stopped at the end
report = []   # markdown lines of the results, also written to build/bench/results.md


def say(text=""):
    print(text, flush=True)
    report.append(text)


def note(text):
    """Progress on stderr, kept out of the results."""
    print("  .. " + text, file=sys.stderr, flush=True)


# ---------------------------------------------------------------- displays and Wine

def free_display():
    numbers = list(range(400, 600))
    random.SystemRandom().shuffle(numbers)
    for n in numbers:
        if not os.path.exists("/tmp/.X%d-lock" % n) and \
                not os.path.exists("/tmp/.X11-unix/X%d" % n):
            return n
    raise RuntimeError("no free X display between 400 and 599")


def start_xvfb(width, height):
    for _ in range(5):
        n = free_display()
        process = subprocess.Popen(
            ["Xvfb", ":%d" % n, "-screen", "0", "%dx%dx24" % (width, height), "-nolisten",
             "tcp"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 10
        while time.time() < deadline:
            if process.poll() is not None:
                break  # lost a race for the number: try another
            if os.path.exists("/tmp/.X11-unix/X%d" % n):
                started.append(("Xvfb :%d" % n, process))
                return ":%d" % n, process
            time.sleep(0.05)
        if process.poll() is None:
            process.kill()
            process.wait()
    raise RuntimeError("Xvfb did not start")


def stop_xvfb(process):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    started[:] = [entry for entry in started if entry[1] is not process]


def wine_environment(display, build="32"):
    env = dict(os.environ)
    env.update({"WINEPREFIX": BUILDS[build]["prefix"], "WINEARCH": BUILDS[build]["arch"],
                "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml=", "DISPLAY": display})
    env.pop("WINELOADER", None)
    if BUILDS[build]["loader"] != "wine":
        env["WINELOADER"] = BUILDS[build]["loader"]
    return env


def loader(env):
    return env.get("WINELOADER") or "wine"


def start_wine(display, build="32"):
    """A persistent wineserver for this display, so that no measured run pays its start."""
    env = wine_environment(display, build)
    if not os.path.isdir(os.path.join(env["WINEPREFIX"], "drive_c")):
        note("creating the %s-bit Wine prefix (once, about 20 s)" % build)
        subprocess.run([loader(env), "wineboot.exe", "-i"], env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT)
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-p"], env=env, check=True)
    # The first program of a session starts the prefix's services; it is not measured.
    subprocess.run([loader(env), "cmd", "/c", "exit"], env=env, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT)
    return env


def start_wines(display, size):
    """Both builds' wineservers: the 32-bit one on `display`, the 64-bit one on an Xvfb of the
    same size of its own, so that the two prefixes' programs never share one screen's focus (a
    saver that loses it ends). Returns the environments and the servers."""
    envs = {"32": start_wine(display, "32")}
    servers = []
    for build in list(BUILDS)[1:]:
        own_display, server = start_xvfb(*size)
        servers.append(server)
        envs[build] = start_wine(own_display, build)
    return envs, servers


def stop_wines(wines):
    envs, servers = wines
    for env in envs.values():
        stop_wine(env)
    for server in servers:
        stop_xvfb(server)


def stop_wine(env):
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def run_windows(env, program, frames, warmup=0, marks=None, detail=None, atmosphere=None,
                seed=None):
    """Runs the measuring saver (/s) or minimal_gl.exe for `frames` presented frames and
    returns its record as a dict, with launch_unix_us, the moment just before the start."""
    out = tempfile.NamedTemporaryFile(dir=WORK, prefix="record-", suffix=".txt", delete=False)
    out.close()
    os.unlink(out.name)
    run_env = dict(env)
    run_env.update({"GYROLITH_BENCH_FRAMES": str(frames), "GYROLITH_BENCH_WARMUP": str(warmup),
                    "GYROLITH_BENCH_OUT": windows_path(out.name)})
    if marks:
        run_env["GYROLITH_BENCH_MARKS"] = ",".join(str(m) for m in marks)
    if detail is not None:
        run_env["GYROLITH_BENCH_DETAIL"] = str(detail)
    if atmosphere is not None:
        run_env["GYROLITH_BENCH_ATMOSPHERE"] = atmosphere
    if seed is not None:
        run_env["GYROLITH_BENCH_SEED"] = str(seed)
    launch = time.time_ns() // 1000
    ended = subprocess.run([loader(env), program, "/s"], env=run_env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT)
    record = {"launch_unix_us": launch, "marks": []}
    try:
        with open(out.name) as f:
            for line in f:
                key, _, value = line.strip().partition("=")
                if key == "mark":
                    record["marks"].append([int(v) for v in value.split()])
                elif key:
                    record[key] = float(value) if "." in value else int(value)
    except FileNotFoundError:
        raise RuntimeError("%s wrote no record (did it start?), exit status %d" %
                           (os.path.basename(program), ended.returncode))
    finally:
        if os.path.exists(out.name):
            os.unlink(out.name)
    if record.get("frames", 0) < frames:
        raise RuntimeError("%s presented %s of %d frames" %
                           (os.path.basename(program), record.get("frames"), frames))
    return record


# ---------------------------------------------------------------- formatting

def ms(value):
    return "%.2f" % value


def fps(milliseconds):
    return "%.0f" % (1000.0 / milliseconds) if milliseconds > 0 else "-"


def mib(value):
    return "%.1f MiB" % (value / 1048576.0)


def signed_kib(value):
    return "%+.0f KiB" % (value / 1024.0)


def table(header, rows):
    say("| " + " | ".join(header) + " |")
    say("|" + "|".join("---" for _ in header) + "|")
    for row in rows:
        say("| " + " | ".join(str(cell) for cell in row) + " |")
    say()


# ---------------------------------------------------------------- 1. frame cost

def native_frame_cost(display):
    note("native frame cost (Google Benchmark, %d repetitions)" % NATIVE_REPETITIONS)
    out = os.path.join(WORK, "frame_bench.json")
    log = os.path.join(WORK, "frame_bench.log")
    env = dict(os.environ, DISPLAY=display)
    with open(log, "w") as f:
        subprocess.run([FRAME_BENCH, "--benchmark_repetitions=%d" % NATIVE_REPETITIONS,
                        "--benchmark_enable_random_interleaving=true",
                        "--benchmark_min_time=%g" % NATIVE_MIN_TIME,
                        "--benchmark_out=" + out, "--benchmark_out_format=json"],
                       env=env, stdout=f, stderr=subprocess.STDOUT, check=True,
                       timeout=RUN_TIMEOUT)
    with open(out) as f:
        data = json.load(f)
    medians = {}
    for entry in data["benchmarks"]:
        name = entry["run_name"].replace("/real_time", "")
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[entry["time_unit"]]
        if NATIVE_REPETITIONS == 1 or entry.get("aggregate_name") == "median":
            medians[name] = entry["real_time"] * scale
    return medians


def wine_frame_cost(envs, size):
    """Records by (build, kind, detail, atmosphere); both builds' cases interleaved."""
    width, height = size
    timed = WINE_TIMED[size]
    cases = [(build, "minimal", None, None) for build in BUILDS] + \
        [(build, "saver", d, a) for build in BUILDS for d in DETAILS for a in ATMOSPHERES]
    results = collections.defaultdict(list)
    order = random.Random(2026)
    for repetition in range(WINE_REPETITIONS):
        shuffled = cases[:]
        order.shuffle(shuffled)
        for build, kind, detail, atmosphere in shuffled:
            note("Wine %dx%d, %s-bit: %s detail %s %s (repetition %d)" %
                 (width, height, build, kind, detail, atmosphere, repetition + 1))
            program = minimal_of(build) if kind == "minimal" else saver_of(build)
            record = run_windows(envs[build], program, WINE_WARMUP + timed,
                                 warmup=WINE_WARMUP, detail=detail, atmosphere=atmosphere,
                                 seed=None if kind == "minimal" else BENCH_SEED)
            results[(build, kind, detail, atmosphere)].append(record)
    return results


def frame_cost_table(native, wine):
    say("### 1. Frame cost")
    say()
    say("Milliseconds per frame (median), frames per second, and the full frame over a frame "
        "that only clears and swaps on the same context. Native: Google Benchmark, %d "
        "repetitions randomly interleaved. Wine 32 and Wine 64: the 32-bit and the 64-bit "
        "build of the measuring saver and of minimal_gl.exe, %d runs of each case, both "
        "builds' runs interleaved, %d frames timed after %d." %
        (NATIVE_REPETITIONS, WINE_REPETITIONS, WINE_TIMED[SIZES[0]], WINE_WARMUP))
    say()
    rows = []
    for width, height in SIZES:
        name = "%dx%d" % (width, height)
        clear_native = native["clear/" + name]

        def wine_ms(build, kind, detail, atmosphere):
            return statistics.median(r["frame_ms_median"] for r in
                                     wine[(width, height)][(build, kind, detail, atmosphere)])

        clear_wine = {build: wine_ms(build, "minimal", None, None) for build in BUILDS}
        row = ["%d x %d" % (width, height), "clear only", ms(clear_native), fps(clear_native),
               "1.00"]
        for build in BUILDS:
            row += [ms(clear_wine[build]), fps(clear_wine[build]), "1.00"]
        rows.append(row)
        for detail in DETAILS:
            for atmosphere in ATMOSPHERES:
                full_native = native["full/%s/detail:%d/%s" % (name, detail, atmosphere)]
                row = ["%d x %d" % (width, height), "detail %d, %s" % (detail, atmosphere),
                       ms(full_native), fps(full_native), "%.2f" % (full_native / clear_native)]
                for build in BUILDS:
                    full_wine = wine_ms(build, "saver", detail, atmosphere)
                    row += [ms(full_wine), fps(full_wine),
                            "%.2f" % (full_wine / clear_wine[build])]
                rows.append(row)
    header = ["size", "frame", "native ms", "native fps", "native / clear"]
    for build in BUILDS:
        header += ["Wine %s ms" % build, "Wine %s fps" % build, "Wine %s / clear" % build]
    table(header, rows)


def monitors_table(native):
    say("Several monitors, natively, detail 2: a frame over two monitors side by side "
        "(1024 x 768 and 800 x 600, one window of 1824 x 768, a view each and the strip below "
        "the smaller one cleared) against the frame of one 1024 x 768 monitor, and what the "
        "second monitor adds beside a whole 800 x 600 frame of its own.")
    say()
    rows = []
    for atmosphere in ATMOSPHERES:
        one = native["monitors/one/" + atmosphere]
        two = native["monitors/two/" + atmosphere]
        alone = native["full/800x600/detail:2/" + atmosphere]
        rows.append([atmosphere, ms(one), ms(two), "%.2f" % (two / one), ms(two - one),
                     ms(alone)])
    table(["atmosphere", "one monitor ms", "two monitors ms", "two / one",
           "second monitor adds ms", "800 x 600 frame alone ms"], rows)


# ---------------------------------------------------------------- 1b. the Linux hack

DETAIL_NAMES = ["low", "middle", "high"]
HACK_DEFAULT_DELAY_US = 16667


def run_linux(display, command, frames, warmup, seed=None, atmosphere=None):
    """Runs the measuring hack or minimal_glx for `frames` presented frames and returns its
    record (frames, frame_ms_median, frame_ms_mean)."""
    out = tempfile.NamedTemporaryFile(dir=WORK, prefix="record-", suffix=".txt", delete=False)
    out.close()
    os.unlink(out.name)
    env = dict(os.environ, DISPLAY=display, GYROLITH_BENCH_FRAMES=str(frames),
               GYROLITH_BENCH_WARMUP=str(warmup), GYROLITH_BENCH_OUT=out.name)
    if seed is not None:
        env["GYROLITH_BENCH_SEED"] = str(seed)
    if atmosphere is not None:
        env["GYROLITH_BENCH_ATMOSPHERE"] = atmosphere
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=RUN_TIMEOUT)
    record = {}
    try:
        with open(out.name) as f:
            for line in f:
                key, _, value = line.strip().partition("=")
                if key:
                    record[key] = float(value) if "." in value else int(value)
    except FileNotFoundError:
        raise RuntimeError("%s wrote no record (did it start?)" % os.path.basename(command[0]))
    finally:
        if os.path.exists(out.name):
            os.unlink(out.name)
    if record.get("frames", 0) < frames:
        raise RuntimeError("%s presented %s of %d frames" %
                           (os.path.basename(command[0]), record.get("frames"), frames))
    return record


def linux_frame_cost(display):
    """The hack with --root and no delay in every detail and atmosphere, minimal_glx, and the
    hack at its default delay, interleaved; on the display of the Wine figures."""
    timed = WINE_TIMED[SIZES[0]]
    cases = ([("clear", None, None, 0)] +
             [("hack", d, a, 0) for d in DETAILS for a in ATMOSPHERES] +
             [("hack", 2, "night", HACK_DEFAULT_DELAY_US)])
    results = collections.defaultdict(list)
    order = random.Random(2027)
    for repetition in range(WINE_REPETITIONS):
        shuffled = cases[:]
        order.shuffle(shuffled)
        for case in shuffled:
            kind, detail, atmosphere, delay = case
            note("Linux hack %s: %s detail %s %s delay %d (repetition %d)" %
                 ("x".join(map(str, SIZES[0])), kind, detail, atmosphere, delay, repetition + 1))
            if kind == "clear":
                command = [MINIMAL_GLX]
            else:
                command = [HACK_BENCH, "--root", "--delay", str(delay), "--detail",
                           DETAIL_NAMES[detail]]
            results[case].append(run_linux(display, command, WINE_WARMUP + timed, WINE_WARMUP,
                                           seed=None if kind == "clear" else BENCH_SEED,
                                           atmosphere=atmosphere))
    return results


def linux_frame_table(linux, wine_big):
    width, height = SIZES[0]
    say("### 1b. The Linux hack's frame")
    say()
    say("The measuring hack (`--root --delay 0`, the shipped hack's entry behind a frame hook) "
        "on the root window of a %d x %d Xvfb against minimal_glx, which only clears and swaps "
        "there with the same visual and swap interval; %d runs of each case interleaved, %d "
        "frames timed after %d, medians; beside the Wine figures of the same run." %
        (width, height, WINE_REPETITIONS, WINE_TIMED[SIZES[0]], WINE_WARMUP))
    say()

    def median(case):
        return statistics.median(r["frame_ms_median"] for r in linux[case])

    def wine_ms(build, kind, detail, atmosphere):
        return statistics.median(r["frame_ms_median"]
                                 for r in wine_big[(build, kind, detail, atmosphere)])

    clear_linux = median(("clear", None, None, 0))
    clear_wine = {build: wine_ms(build, "minimal", None, None) for build in BUILDS}
    row = ["clear only", ms(clear_linux), fps(clear_linux), "1.00"]
    for build in BUILDS:
        row += [ms(clear_wine[build]), "1.00"]
    rows = [row]
    for detail in DETAILS:
        for atmosphere in ATMOSPHERES:
            full_linux = median(("hack", detail, atmosphere, 0))
            row = ["detail %d, %s" % (detail, atmosphere), ms(full_linux), fps(full_linux),
                   "%.2f" % (full_linux / clear_linux)]
            for build in BUILDS:
                full_wine = wine_ms(build, "saver", detail, atmosphere)
                row += [ms(full_wine), "%.2f" % (full_wine / clear_wine[build])]
            rows.append(row)
    header = ["frame", "Linux ms", "Linux fps", "Linux / clear"]
    for build in BUILDS:
        header += ["Wine %s ms" % build, "Wine %s / clear" % build]
    table(header, rows)
    paced = median(("hack", 2, "night", HACK_DEFAULT_DELAY_US))
    say("At its default `--delay` of %d us (detail 2, night) the hack presents a frame every "
        "%s ms (%s frames a second), the pace at which the motion was meant to run." %
        (HACK_DEFAULT_DELAY_US, ms(paced), fps(paced)))
    say()


# ---------------------------------------------------------------- 2. instructions

class CallgrindProfile:
    """Self cost per (object, file) of one callgrind dump, the inclusive cost of calls from
    one object into another, and the number of calls per (object, file, called object)."""

    def __init__(self, path):
        self.self_cost = collections.Counter()
        self.calls = collections.Counter()
        self.call_counts = collections.Counter()
        self.total = 0
        self.trigger = ""
        names = collections.defaultdict(dict)

        def name(kind, text):
            match = re.match(r"\((\d+)\)(?: (.*))?$", text)
            if not match:
                return text
            if match.group(2) is not None:
                names[kind][match.group(1)] = match.group(2)
            return names[kind].get(match.group(1), "?")

        ob = fl = fn_file = None
        callee_ob = None
        in_call = False
        with open(path) as f:
            for line in f:
                line = line.rstrip("\n")
                if not line:
                    continue
                first = line[0]
                if first.isdigit() or first in "+-*":
                    fields = line.split()
                    cost = int(fields[1]) if len(fields) > 1 else 0
                    if in_call:
                        self.calls[(ob, callee_ob or ob)] += cost
                        in_call = False
                        callee_ob = None
                    else:
                        self.self_cost[(ob, fl)] += cost
                elif line.startswith("ob="):
                    ob = name("ob", line[3:])
                elif line.startswith("fl="):
                    fl = fn_file = name("fl", line[3:])
                elif line.startswith(("fi=", "fe=")):
                    fl = name("fl", line[3:])
                elif line.startswith("fn="):
                    fl = fn_file
                    name("fn", line[3:])
                elif line.startswith("cob="):
                    callee_ob = name("ob", line[4:])
                elif line.startswith(("cfi=", "cfl=")):
                    name("fl", line[4:])
                elif line.startswith("cfn="):
                    name("fn", line[4:])
                elif line.startswith("calls="):
                    in_call = True
                    count = int(line[6:].split()[0])
                    self.call_counts[(ob, fl, callee_ob or ob)] += count
                elif line.startswith("summary:") or line.startswith("totals:"):
                    self.total = int(line.split()[1])
                elif line.startswith("desc: Trigger:"):
                    self.trigger = line.split("Trigger:", 1)[1].strip()
        if not self.total:
            self.total = sum(self.self_cost.values())


def category(ob, fl):
    ob = ob or ""
    if ob == FRAME_RUN:
        if (fl or "").startswith(os.path.join(TOP, "bench") + "/"):
            return "harness"
        return "project"
    base = os.path.basename(ob)
    if base.startswith("libglut"):
        return "freeglut"
    if ob == "???":
        return "jit"
    if re.search(r"_dri\.so|libGL|glapi|gallium|LLVM", base):
        return "mesa"
    if re.search(r"libX11|libxcb|libXext|libxshmfence", base):
        return "x11"
    if re.match(r"(libc|libm|libgcc_s|libstdc\+\+|ld-linux)", base):
        return "runtime"
    return "other"


def maths_object(ob):
    # Its functions are leaves, so the inclusive cost of a call into it is its own work; the
    # C library's calls include __libc_start_main, which holds the whole run.
    return os.path.basename(ob or "").startswith("libm.so")


def own_work(profile):
    """Instructions by category; the project's and freeglut's include the maths library
    calls they make, which the maths library's own line then leaves out."""
    own = collections.Counter()
    for (ob, fl), cost in profile.self_cost.items():
        own[category(ob, fl)] += cost
    for (caller, callee), cost in profile.calls.items():
        if maths_object(callee):
            kind = category(caller, None)
            if kind in ("project", "freeglut"):
                own[kind] += cost
                own["runtime"] -= cost
    return own


def gl_calls(profile, kind):
    """Calls that code of `kind` makes into the GL (glvnd's generated entry points show as
    code of no object, like the driver's generated code)."""
    return sum(n for (ob, fl, callee), n in profile.call_counts.items()
               if category(ob, fl) == kind and category(callee, None) in ("mesa", "jit"))


def profile_costs(display):
    note("instructions per frame under callgrind (%d frames a case)" % PROFILE_FRAMES)
    out_dir = os.path.join(WORK, "callgrind")
    shutil.rmtree(out_dir, ignore_errors=True)
    os.makedirs(out_dir)
    # No rasterizer threads: every instruction of the frame runs where callgrind counts it.
    env = dict(os.environ, DISPLAY=display, LP_NUM_THREADS="0")
    subprocess.run(["valgrind", "--tool=callgrind",
                    "--callgrind-out-file=" + os.path.join(out_dir, "callgrind.out"),
                    FRAME_RUN, "profile", "320x240", str(PROFILE_FRAMES), str(PROFILE_WARMUP)],
                   env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True,
                   timeout=RUN_TIMEOUT)
    profiles = {}
    for entry in os.listdir(out_dir):
        if re.match(r"callgrind\.out\.\d+$", entry):
            p = CallgrindProfile(os.path.join(out_dir, entry))
            match = re.search(r"(full:\d|clear)", p.trigger)
            if match:
                profiles[match.group(1)] = p
    return profiles


def profile_table(profiles):
    say("### 2. The program's own work per frame")
    say()
    say("Instructions per frame counted by callgrind in a 320 x 240 window, night, %d frames "
        "a case after %d, rasterizer on the main thread (LP_NUM_THREADS=0). Own work: the "
        "object's own instructions plus those of the maths library calls it makes (sin, cos). "
        "The driver's share grows with the window; the program's and freeglut's do not." %
        (PROFILE_FRAMES, PROFILE_WARMUP))
    say()
    rows = []
    clear = profiles["clear"]
    clear_total = clear.total / PROFILE_FRAMES
    for detail in DETAILS:
        p = profiles["full:%d" % detail]
        own = own_work(p)
        total = p.total / PROFILE_FRAMES
        project = own["project"] / PROFILE_FRAMES
        glut = own["freeglut"] / PROFILE_FRAMES
        rows.append(["detail %d" % detail, "{:,.0f}".format(total),
                     "{:,.0f}".format(project), "%.2f %%" % (100.0 * project / total),
                     "{:,.0f}".format(gl_calls(p, "project") / PROFILE_FRAMES),
                     "{:,.0f}".format(glut), "%.2f %%" % (100.0 * glut / total),
                     "{:,.0f}".format(gl_calls(p, "freeglut") / PROFILE_FRAMES),
                     "%.1f %%" % (100.0 * (own["mesa"] + own["jit"]) / p.total),
                     "%.0f" % (total / clear_total)])
    table(["frame", "all instructions", "project code", "share", "its GL calls", "freeglut",
           "share", "its GL calls", "Mesa (driver and its generated code)",
           "full / clear-only"], rows)
    say("A frame that only clears and swaps: {:,.0f} instructions.".format(clear_total))
    say()


# ---------------------------------------------------------------- 3. start-up

def startup(envs):
    """Records by (build, kind); the order of the four programs turns from run to run."""
    programs = [(build, kind) for build in BUILDS for kind in ("saver", "minimal")]
    runs = {program: [] for program in programs}
    for i in range(STARTUP_RUNS):
        shift = i % len(programs)
        for build, kind in programs[shift:] + programs[:shift]:
            note("start-up %s-bit %s (run %d)" % (build, kind, i + 1))
            program = saver_of(build) if kind == "saver" else minimal_of(build)
            record = run_windows(envs[build], program, 1, detail=2 if kind == "saver" else None)
            runs[(build, kind)].append(record)
    return runs


def startup_table(runs, size):
    say("### 3. Start-up")
    say()
    say("From the start of the process (wine launched, wineserver already running) to the "
        "first presented frame, %d x %d, %d runs each in turn, medians. In-process: "
        "from the Windows process's creation time." % (size[0], size[1], STARTUP_RUNS))
    say()

    def medians(kind):
        launch = statistics.median((r["first_present_unix_us"] - r["launch_unix_us"]) / 1000.0
                                   for r in runs[kind])
        inside = statistics.median((r["first_present_unix_us"] - r["created_unix_us"]) / 1000.0
                                   for r in runs[kind])
        return launch, inside

    rows = []
    for build in BUILDS:
        saver = medians((build, "saver"))
        minimal = medians((build, "minimal"))
        rows += [["%s-bit gyrolith /s (256-texel pictures)" % build, ms(saver[0]) + " ms",
                  ms(saver[1]) + " ms"],
                 ["%s-bit minimal_gl.exe (one cleared frame)" % build, ms(minimal[0]) + " ms",
                  ms(minimal[1]) + " ms"],
                 ["%s-bit ratio" % build, "%.2f" % (saver[0] / minimal[0]),
                  "%.2f" % (saver[1] / minimal[1])],
                 ["%s-bit difference" % build, ms(saver[0] - minimal[0]) + " ms",
                  ms(saver[1] - minimal[1]) + " ms"]]
    table(["program", "launch to first frame", "process creation to first frame"], rows)


# ---------------------------------------------------------------- 4. memory

def native_memory(display):
    note("native memory run, %d frames" % NATIVE_MEMORY_FRAMES)
    env = dict(os.environ, DISPLAY=display)
    begin = time.time()
    result = subprocess.run([FRAME_RUN, "memory", "320x240", str(NATIVE_MEMORY_FRAMES),
                             ",".join(str(m) for m in NATIVE_MEMORY_MARKS)],
                            env=env, capture_output=True, text=True, check=True,
                            timeout=3 * RUN_TIMEOUT)
    marks = {}
    for line in result.stdout.splitlines():
        if line.startswith("mark="):
            frame, resident, peak, heap = (int(v) for v in line[5:].split())
            marks[frame] = (resident, peak, heap)
    return marks, time.time() - begin


def memory_table(wine_big, wine_growth, native_marks, native_seconds, size):
    say("### 4. Memory")
    say()
    say("Peak resident memory (peak working set under Wine, which counts Wine's own and Mesa's "
        "pages too) at %d x %d, medians of the frame-cost runs:" % size)
    say()
    rows = []
    for build in BUILDS:
        saver_peak = statistics.median(
            r["peak_working_set"] for r in
            wine_big[(build, "saver", 2, "day")] + wine_big[(build, "saver", 2, "night")])
        minimal_peak = statistics.median(
            r["peak_working_set"] for r in wine_big[(build, "minimal", None, None)])
        rows += [["%s-bit gyrolith /s, detail 2" % build, mib(saver_peak)],
                 ["%s-bit minimal_gl.exe" % build, mib(minimal_peak)],
                 ["%s-bit ratio" % build, "%.2f" % (saver_peak / minimal_peak)],
                 ["%s-bit difference" % build, mib(saver_peak - minimal_peak)]]
    table(["program", "peak resident"], rows)
    first, last = NATIVE_MEMORY_MARKS[0], NATIVE_MEMORY_MARKS[-1]
    wine_minutes = wine_growth["32"]["frame_ms_mean"] * 100000 / 60000.0
    say("Growth, native, 320 x 240, detail 2, night (100,000 frames of the saver under Wine "
        "would take about %.0f minutes here, at its %.1f ms a frame): resident memory and the "
        "heap in use (malloc) at each mark, %s frames in %.0f s." %
        (wine_minutes, wine_growth["32"]["frame_ms_mean"], "{:,}".format(NATIVE_MEMORY_FRAMES),
         native_seconds))
    say()
    rows = [["frame %s" % "{:,}".format(frame), mib(native_marks[frame][0]),
             mib(native_marks[frame][1]), mib(native_marks[frame][2])]
            for frame in NATIVE_MEMORY_MARKS]
    before_last = NATIVE_MEMORY_MARKS[-2]
    for a, b in ((first, last), (before_last, last)):
        rows.append(["growth %s to %s" % ("{:,}".format(a), "{:,}".format(b)),
                     signed_kib(native_marks[b][0] - native_marks[a][0]),
                     signed_kib(native_marks[b][1] - native_marks[a][1]),
                     signed_kib(native_marks[b][2] - native_marks[a][2])])
    table(["when", "resident", "peak resident", "heap in use"], rows)
    for build in BUILDS:
        marks = {m[0]: m for m in wine_growth[build]["marks"]}
        w_first, w_last = min(marks), max(marks)
        say("Growth under Wine, the %s-bit measuring saver at 320 x 240, detail 2: working set "
            "%s at frame %s, %s at frame %s (%s); paging-file bytes %s." %
            (build, mib(marks[w_first][1]), "{:,}".format(w_first), mib(marks[w_last][1]),
             "{:,}".format(w_last), signed_kib(marks[w_last][1] - marks[w_first][1]),
             signed_kib(marks[w_last][4] - marks[w_first][4])))
        say()


# ---------------------------------------------------------------- the run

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


def main():
    for path in [FRAME_BENCH, FRAME_RUN, HACK_BENCH, MINIMAL_GLX] + \
            [f(b) for b in BUILDS for f in (saver_of, minimal_of)]:
        if not os.path.exists(path):
            sys.exit("missing %s: run make bench (bench/run.sh builds it)" % path)
    os.makedirs(WORK, exist_ok=True)
    begin = time.time()
    say("## Benchmarks")
    say()
    say(machine_line() + (" QUICK RUN: the figures mean little." if QUICK else ""))
    say()

    big_display, big_server = start_xvfb(*SIZES[0])
    native = native_frame_cost(big_display)
    wines = start_wines(big_display, SIZES[0])
    wine = {SIZES[0]: wine_frame_cost(wines[0], SIZES[0])}
    startup_runs = startup(wines[0])
    stop_wines(wines)
    linux = linux_frame_cost(big_display)
    profiles = profile_costs(big_display)
    stop_xvfb(big_server)

    for size in SIZES[1:]:
        display, server = start_xvfb(*size)
        wines = start_wines(display, size)
        wine[size] = wine_frame_cost(wines[0], size)
        stop_wines(wines)
        stop_xvfb(server)

    small_display, small_server = start_xvfb(320, 240)
    wines = start_wines(small_display, (320, 240))
    wine_growth = {}
    for build in BUILDS:
        note("Wine memory run, %s-bit, %d frames" % (build, WINE_MEMORY_FRAMES))
        wine_growth[build] = run_windows(wines[0][build], saver_of(build), WINE_MEMORY_FRAMES,
                                         detail=2, atmosphere="night", seed=BENCH_SEED,
                                         marks=[1000, WINE_MEMORY_FRAMES])
    stop_wines(wines)
    native_marks, native_seconds = native_memory(small_display)
    stop_xvfb(small_server)

    frame_cost_table(native, wine)
    monitors_table(native)
    linux_frame_table(linux, wine[SIZES[0]])
    profile_table(profiles)
    startup_table(startup_runs, SIZES[0])
    memory_table(wine[SIZES[0]], wine_growth, native_marks, native_seconds, SIZES[0])
    say("The whole run took %.0f s." % (time.time() - begin))
    with open(os.path.join(WORK, "results.md"), "w") as f:
        f.write("\n".join(report) + "\n")
    note("results also in build/bench/results.md")


def stop_everything(*_):
    for _, process in started:
        if process.poll() is None:
            process.terminate()
    for build in BUILDS:
        env = wine_environment(os.environ.get("DISPLAY", ""), build)
        subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    try:
        main()
    finally:
        stop_everything()
