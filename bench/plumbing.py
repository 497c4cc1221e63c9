"""What every figure of make bench shares: paths, the report, Xvfb displays, the Wine prefix
and its server, runs of the measuring Windows programs, Google Benchmark runs, and the
formatting of medians with their spread. Each figure's method lives in a file of its own
(frame_cost.py, parts.py, instructions.py, startup.py, memory.py); benchmarks.py runs them.
"""

import collections
import json
import os
import random
import shutil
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
FRAME_BENCH = os.path.join(NATIVE, "frame_bench")
FRAME_RUN = os.path.join(NATIVE, "frame_run")

QUICK = os.environ.get("BENCH_QUICK") == "1"
RUN_TIMEOUT = 600  # seconds for any one program run

SIZES = [(1920, 1080), (800, 600)]
BENCH_SEED = 1  # benchSeed of bench/native/bench_run.h: both follow one camera path
DETAILS = [0, 1, 2]
ATMOSPHERES = ["day", "night"]

# A median whose spread over the repetitions (maximum less minimum) exceeds this share of it
# is marked as not to be trusted.
TRUSTED_SPREAD = 0.10

started = []  # (name, Popen) of the servers this run started, stopped at the end
report = []   # markdown lines of the results, also written to build/bench/results.md


def say(text=""):
    print(text, flush=True)
    report.append(text)


def note(text):
    """Progress on stderr, kept out of the results."""
    print("  .. " + text, file=sys.stderr, flush=True)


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


def saver_of(build):
    return os.path.join(BUILDS[build]["folder"], "gyrolith_bench.scr")


def parts_of(build):
    return os.path.join(BUILDS[build]["folder"], "gyrolith_parts.scr")


def changes_of(build):
    return os.path.join(BUILDS[build]["folder"], "gyrolith_changes.scr")


def minimal_of(build):
    return os.path.join(BUILDS[build]["folder"], "minimal_gl.exe")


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


def prefix_arch(prefix):
    """"win32" or "win64" as the prefix's registry records it; None without a prefix."""
    try:
        with open(os.path.join(prefix, "system.reg")) as f:
            for line in f:
                if line.startswith("#arch="):
                    return line.strip()[len("#arch="):]
    except OSError:
        return None
    return None


def start_wine(display, build="32"):
    """A persistent wineserver for this display, so that no measured run pays its start."""
    env = wine_environment(display, build)
    if prefix_arch(env["WINEPREFIX"]) not in (None, BUILDS[build]["arch"]):
        # A prefix of the other width (an older bench made one whatever the build): Wine would
        # refuse every program in it.
        note("the %s-bit prefix is of the other width: making it anew" % build)
        shutil.rmtree(env["WINEPREFIX"])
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
                seed=None, leave_out=None, undo=None, clear_block=None):
    """Runs the measuring saver (/s) or minimal_gl.exe for `frames` presented frames and
    returns its record as a dict, with launch_unix_us, the moment just before the start. With
    `clear_block`, the measuring saver draws that many clear-only frames after every as many
    timed frames of its own, and its record holds block_ratio_median and clear_ms_median."""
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
    if leave_out is not None:
        run_env["GYROLITH_BENCH_LEAVE_OUT"] = leave_out
    if undo is not None:
        run_env["GYROLITH_BENCH_UNDO"] = undo
    if clear_block is not None:
        run_env["GYROLITH_BENCH_CLEAR_BLOCK"] = str(clear_block)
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
                elif key == "block_ratios":
                    record[key] = [float(v) for v in value.split()]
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


def run_frame_bench(display, name_filter, repetitions, min_time, counter=None):
    """Runs frame_bench's cases matching `name_filter`, repetitions randomly interleaved, and
    returns {case: [(ms per frame, clear-only ms per frame beside it, median ratio of the
    blocks), ...]}, one per repetition; with `counter`, that counter's value ends each tuple."""
    out = os.path.join(WORK, "frame_bench.json")
    log = os.path.join(WORK, "frame_bench.log")
    env = dict(os.environ, DISPLAY=display)
    with open(log, "a") as f:
        subprocess.run([FRAME_BENCH, "--benchmark_filter=" + name_filter,
                        "--benchmark_repetitions=%d" % repetitions,
                        "--benchmark_enable_random_interleaving=true",
                        "--benchmark_min_time=%g" % min_time,
                        "--benchmark_out=" + out, "--benchmark_out_format=json"],
                       env=env, stdout=f, stderr=subprocess.STDOUT, check=True,
                       timeout=3 * RUN_TIMEOUT)
    with open(out) as f:
        data = json.load(f)
    runs = {}
    for entry in data["benchmarks"]:
        if entry.get("run_type", "iteration") != "iteration":
            continue
        name = entry["run_name"].replace("/manual_time", "").replace("/real_time", "")
        values = (entry["frame_ms"], entry["clear_ms"], entry["ratio"])
        runs.setdefault(name, []).append(values + ((entry[counter],) if counter else ()))
    return runs


# Frames in each block of the measuring saver's own frames and in the clear-only block drawn
# after it in the same process (run_windows' clear_block).
CLEAR_BLOCK = 8


def wine_pairs(envs, cases, repetitions, warmup, timed, program_of=saver_of):
    """Runs of the measuring saver, each drawing clear-only blocks of its own (CLEAR_BLOCK), the
    cases shuffled anew in every repetition; among them, at a place of the shuffle too, one run
    of each build's minimal_gl.exe a repetition, for its clear-only frame and its memory beside
    the saver's. `cases` maps (build, name) to run_windows' keyword arguments. Returns
    {(build, name): [(saver record, its repetition's minimal_gl.exe record), ...]}."""
    results = {name: [] for name in cases}
    order = random.Random(2026)
    builds = sorted({build for build, _ in cases})
    for repetition in range(repetitions):
        runs = list(cases) + [("minimal", build) for build in builds]
        order.shuffle(runs)
        savers = {}
        minimal = {}
        for run in runs:
            if run[0] == "minimal":
                build = run[1]
                note("Wine, %s-bit: minimal_gl.exe (repetition %d)" % (build, repetition + 1))
                minimal[build] = run_windows(envs[build], minimal_of(build), warmup + timed,
                                             warmup=warmup)
                continue
            note("Wine, %s-bit: %s (repetition %d)" % (run[0], run[1], repetition + 1))
            savers[run] = run_windows(envs[run[0]], program_of(run[0]), warmup + timed,
                                      warmup=warmup, seed=BENCH_SEED, clear_block=CLEAR_BLOCK,
                                      **cases[run])
        for name, record in savers.items():
            results[name].append((record, minimal[name[0]]))
    return results


# ---------------------------------------------------------------- formatting

def ms(value):
    return "%.2f" % value


def fps(milliseconds):
    return "%.0f" % (1000.0 / milliseconds) if milliseconds > 0 else "-"


def mib(value):
    return "%.1f MiB" % (value / 1048576.0)


def signed_kib(value):
    return "%+.0f KiB" % (value / 1024.0)


def spread(values, digits=2):
    """The median and, beside it, the minimum and maximum over the repetitions; marked "(!)"
    when they lie too far apart to trust the median."""
    values = list(values)
    median = statistics.median(values)
    low, high = min(values), max(values)
    mark = " (!)" if median and (high - low) / median > TRUSTED_SPREAD else ""
    return "%.*f [%.*f-%.*f]%s" % (digits, median, digits, low, digits, high, mark)


def table(header, rows):
    say("| " + " | ".join(header) + " |")
    say("|" + "|".join("---" for _ in header) + "|")
    for row in rows:
        say("| " + " | ".join(str(cell) for cell in row) + " |")
    say()


def spread_note():
    say("Each figure: the median over the repetitions, the minimum and maximum in brackets; "
        "(!) marks a spread wider than %d %% of the median, too wide to trust." %
        round(100 * TRUSTED_SPREAD))
    say()
