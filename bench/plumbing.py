"""What the figures of make bench share: paths, the report, Xvfb displays, the Wine prefixes and
servers, measured runs of the programs, medians with their spread."""

import os
import pwd
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORK = os.path.join(TOP, "build", "bench")
NATIVE = os.path.join(WORK, "native")
FRAME_RUN = os.path.join(NATIVE, "frame_run")
HACK_BENCH = os.path.join(NATIVE, "gyrolith_hack_bench")
WAYLAND_BENCH = os.path.join(NATIVE, "gyrolith_wayland_bench")
SWAP_COUNT = os.path.join(NATIVE, "libswap_count.so")
HACK = os.path.join(TOP, "build", "linux", "gyrolith")
# The Windows builds, each in a prefix of its own. Debian's wine wrapper takes the 32-bit loader
# whenever it is installed, so the 64-bit build gets the 64-bit one.
BUILDS = {"32": {"folder": os.path.join(TOP, "build", "win32"), "loader": "wine",
                 "prefix": os.path.join(WORK, "wineprefix"), "arch": "win32"},
          "64": {"folder": os.path.join(TOP, "build", "win64"), "loader": "/usr/lib/wine/wine64",
                 "prefix": os.path.join(WORK, "wineprefix64"), "arch": "win64"}}

QUICK = os.environ.get("BENCH_QUICK") == "1"
RUN_TIMEOUT = 600  # seconds for any one program run
BENCH_SEED = 1  # benchSeed of bench/native/frame_run.cpp: every run follows one camera path
# A wall-time median whose spread over the repetitions (maximum less minimum) exceeds this share
# of it is marked as not to be trusted.
TRUSTED_SPREAD = 0.05

started = []  # Popen of the servers this run started, stopped at the end
report = []   # markdown lines of the results, also written to build/bench/results.md


def say(text=""):
    print(text, flush=True)
    report.append(text)


def note(text):  # progress on stderr, kept out of the results
    print("  .. " + text, file=sys.stderr, flush=True)


def saver_of(build, name="gyrolith_bench.scr"):
    return os.path.join(BUILDS[build]["folder"], name)


def driver_of(build):
    return saver_of(build, "gyrolith_driver.exe")


def start_xvfb(width, height):
    """An Xvfb of its own on a display it picks itself; returns (":N", process)."""
    read_end, write_end = os.pipe()
    process = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
         "-nolisten", "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL)
    os.close(write_end)
    with os.fdopen(read_end) as f:
        number = f.readline().strip()
    if not number:
        process.kill()
        raise RuntimeError("Xvfb did not start")
    started.append(process)
    return ":" + number, process


def start_sway(width, height):
    """A headless sway of its own with one output of this size, as nobody when this runs as
    root, in a runtime folder of its own under WORK; returns the environment its clients need."""
    folder = tempfile.mkdtemp(prefix="sway-", dir=WORK)
    os.chmod(folder, 0o755)
    runtime = os.path.join(folder, "run")
    os.mkdir(runtime, 0o700)
    config = os.path.join(folder, "config")
    with open(config, "w") as f:
        f.write("output HEADLESS-1 resolution %dx%d position 0 0\n" % (width, height))
    os.chmod(config, 0o644)
    as_user = []
    if os.geteuid() == 0:
        nobody = pwd.getpwnam("nobody")
        os.chown(runtime, nobody.pw_uid, nobody.pw_gid)
        as_user = ["setpriv", "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid,
                   "--clear-groups"]
    env = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": runtime, "HOME": folder,
           "WLR_BACKENDS": "headless", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman",
           "WLR_HEADLESS_OUTPUTS": "1"}
    with open(os.path.join(folder, "sway.log"), "wb") as log:
        process = subprocess.Popen(as_user + ["sway", "-c", config], env=env,
                                   stdin=subprocess.DEVNULL, stdout=log, stderr=log)
    started.append(process)
    deadline = time.monotonic() + 60
    while not any(n.startswith("sway-ipc.") for n in os.listdir(runtime)):
        if process.poll() is not None or time.monotonic() > deadline:
            raise RuntimeError("sway did not start (see %s/sway.log)" % folder)
        time.sleep(0.05)
    sockets = [n for n in os.listdir(runtime) if re.fullmatch(r"wayland-\d+", n)]
    return {"XDG_RUNTIME_DIR": runtime, "WAYLAND_DISPLAY": sockets[0]}


def remove_sway_folders():
    """The compositors' folders, once they are stopped."""
    for name in os.listdir(WORK):
        if name.startswith("sway-"):
            shutil.rmtree(os.path.join(WORK, name), ignore_errors=True)


def stop_process(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    if process in started:
        started.remove(process)


def wine_environment(display, build):
    env = dict(os.environ, WINEPREFIX=BUILDS[build]["prefix"], WINEARCH=BUILDS[build]["arch"],
               WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY=display,
               WINELOADER=BUILDS[build]["loader"])
    if env["WINELOADER"] == "wine":
        del env["WINELOADER"]
    return env


def loader(env):
    return env.get("WINELOADER") or "wine"


def start_wine(display, build):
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


class Wines:
    """Both builds' wineservers, each on an Xvfb of the size given of its own, so that the two
    prefixes' programs never share one screen's focus (a saver that loses it ends)."""

    def __init__(self, width, height):
        self.servers = [start_xvfb(width, height) for _ in BUILDS]
        self.envs = {b: start_wine(d, b) for b, (d, _) in zip(BUILDS, self.servers)}

    def stop(self):
        for env in self.envs.values():
            subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
        for _, server in self.servers:
            stop_process(server)


def processor_seconds(pid):
    """The processor time of a process so far, all its threads (from /proc)."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def run(command, env, frames=None, seconds=None, warmup=10, extra=None, windows=False,
        prefix=(), cwd=None):
    """Runs a measuring program (behind `prefix`, such as valgrind) until its frame log ends
    it; returns the log's record as a dict. With `cwd` the program runs there and is told its
    record's name alone, a name of fixed length, so that nothing it is given names the checkout's
    path (a count then does not move with the checkout's place)."""
    out = tempfile.NamedTemporaryFile(dir=cwd or WORK, prefix="record-", suffix=".txt",
                                      delete=False)
    out.close()
    os.unlink(out.name)
    told = os.path.basename(out.name) if cwd else out.name
    run_env = dict(env, GYROLITH_BENCH_WARMUP=str(warmup),
                   GYROLITH_BENCH_OUT=windows_path(told) if windows else told,
                   GYROLITH_BENCH_FRAMES=str(frames or ""),
                   GYROLITH_BENCH_SECONDS=str(seconds or ""))
    run_env.update({k: str(v) for k, v in (extra or {}).items()})
    ended = subprocess.run(list(prefix) + command, env=run_env, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=RUN_TIMEOUT, cwd=cwd)
    record = {"marks": []}
    if not os.path.exists(out.name):
        raise RuntimeError("%s wrote no record (did it start?), exit status %d" %
                           (" ".join(command), ended.returncode))
    with open(out.name) as f:
        for key, _, value in (line.strip().partition("=") for line in f):
            if key == "mark":
                record["marks"].append([int(v) for v in value.split()])
            elif key:
                record[key] = float(value) if "." in value else int(value)
    os.unlink(out.name)
    if frames is not None and record.get("frames", 0) < frames:
        raise RuntimeError("%s presented %s of %d frames" %
                           (" ".join(command), record.get("frames"), frames))
    return record


def spread(values, digits=2):
    """The median, lowest and highest; "(!)" when those lie more than TRUSTED_SPREAD apart."""
    median, low, high = statistics.median(values), min(values), max(values)
    mark = " (!)" if median and (high - low) / median > TRUSTED_SPREAD else ""
    return "%.*f [%.*f-%.*f]%s" % (digits, median, digits, low, digits, high, mark)


def table(header, rows):
    say("| " + " | ".join(header) + " |")
    say("|" + "|".join("---" for _ in header) + "|")
    for row in rows:
        say("| " + " | ".join(str(cell) for cell in row) + " |")
    say()

