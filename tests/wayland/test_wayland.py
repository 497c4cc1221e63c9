"""The Wayland host end to end: gyrolith-wayland under a headless sway (one output, two, and a
nested sway whose outputs come and go), started by swayidle, ended by input, signals and the
compositor's loss, refused by a compositor without layer-shell. Each output's picture is
compared byte for byte with the X11 hack's frame of the same size, both on a clock that stands
still. One table of cases over one compositor set-up; every wait polls with a generous deadline.
"""

import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, "tests", "support"))
from x_displays import free_display_numbers  # noqa: E402
SHIPPED = os.path.join(TOP, "build", "linux", "gyrolith-wayland")
FIXED = os.path.join(TOP, "build", "native", "gyrolith_wayland_fixed_clock")
FIXED_X11 = os.path.join(TOP, "build", "native", "gyrolith_x11_fixed_clock")
POINTER = os.path.join(TOP, "build", "native", "virtual_pointer")
PICTURES = os.path.join(TOP, "build", "wayland-tests")
NOBODY = 65534

# Generous limits for a loaded machine; every wait polls and ends as soon as it can.
DEADLINE = 60.0
# The fixed clock's moments: a night and a day.
NIGHT_MS = 1000
DAY_MS = 2000
# The size of a nested sway's outputs.
NESTED_SIZE = (480, 360)
# What "keeps running" watches once the input is shown to have arrived: frames shown meanwhile.
WATCH_FRAMES = 20
# The cadence cases: frames before the count begins, and the seconds of frames counted.
CADENCE_SETTLING = 30
CADENCE_SECONDS = 3.0

# glvnd unloads Mesa's EGL library at the end, and what that library's globals held then shows
# to LeakSanitizer as leaks of an unknown module: the Wayland test build ends without the leak
# check (its other checks stay on; the shipped build has none).
SANITIZER_ENV = {
    "LSAN_OPTIONS": "suppressions=" + os.path.join(TOP, "tests", "support", "lsan.supp"),
    "ASAN_OPTIONS": "detect_leaks=0",
}


def poll(condition, what, timeout=DEADLINE, interval=0.05):
    """condition()'s first true value, or a failure naming what was awaited."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"waited {timeout:.0f} s in vain for {what}")
        time.sleep(interval)


def raw_rgb(png):
    return subprocess.run(["convert", png, "-depth", "8", "rgb:-"], check=True,
                          capture_output=True).stdout


def mean_level(rgb):
    return sum(rgb[::97]) / len(rgb[::97])


class Program:
    """A client of the compositor with the protocol traffic logged (WAYLAND_DEBUG)."""

    def __init__(self, env, log_path, command):
        self.log_path = log_path
        self.log_file = open(log_path, "wb")
        env = dict(env, WAYLAND_DEBUG="1", **SANITIZER_ENV)
        self.process = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self.log_file, stderr=subprocess.STDOUT)

    def log(self):
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def count(self, pattern):
        return len(re.findall(pattern, self.log()))

    def frames(self):
        """Frames shown so far: each comes with its buffer attached."""
        return self.count(r"-> wl_surface@\d+\.attach\(wl_buffer")

    def wait_log(self, pattern, what, at_least=1):
        poll(lambda: self.count(pattern) >= at_least or self.process.poll() is not None, what)
        if self.count(pattern) < at_least:
            raise AssertionError(f"ended ({self.process.returncode}) before {what}:\n"
                                 + self.tail())

    def wait_frames(self, count, what):
        self.wait_log(r"-> wl_surface@\d+\.attach\(wl_buffer", what, count)

    def wait_end(self, what, timeout=DEADLINE):
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{what}: still running after {timeout:.0f} s") from None

    def running(self):
        return self.process.poll() is None

    def tail(self):
        return "\n".join(self.log().splitlines()[-15:])

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self.log_file.close()

    def messages(self):
        """What the program said itself, without the protocol traffic."""
        return [line for line in self.log().splitlines() if line.startswith("gyrolith-wayland:")]


class Compositor:
    """A headless sway as nobody in a runtime folder of its own; kind "weston" is weston's
    headless compositor instead, "nested" a sway nested in the headless one."""

    def __init__(self, outputs=((640, 480),), kind="sway"):
        self.outputs = list(outputs)
        self.kind = kind
        self.programs = []
        self.helpers = []

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="gyrolith-wayland-")
        os.chmod(self.folder, 0o755)
        self.runtime = os.path.join(self.folder, "run")
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, NOBODY, NOBODY)
        self.log_path = os.path.join(self.folder, "compositor.log")
        env = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": self.runtime, "HOME": self.folder}
        if self.kind != "weston":
            config = os.path.join(self.folder, "config")
            with open(config, "w") as f:
                x = 0
                for index, (width, height) in enumerate(self.outputs):
                    f.write(f"output HEADLESS-{index + 1} resolution {width}x{height} "
                            f"position {x} 0\n")
                    x += width
            os.chmod(config, 0o644)
            env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                       WLR_RENDERER="pixman", WLR_HEADLESS_OUTPUTS="1")
            command = ["sway", "-c", config]
        else:
            command = ["weston", "--backend=headless-backend.so", "--socket=wayland-1",
                       "--idle-time=0"]
        with open(self.log_path, "wb") as log:
            self.process = subprocess.Popen(
                ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups"] +
                command, env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            self.display = poll(self.socket_name, f"{self.kind}'s socket")
            if self.kind != "weston":
                self.ipc = poll(lambda: self.entry("sway-ipc."), "sway's IPC socket")
                for _ in self.outputs[1:]:
                    self.swaymsg("create_output")
                poll(self.outputs_ready, "the outputs in their modes")
            if self.kind == "nested":
                self.start_nested()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def entry(self, prefix, besides=()):
        names = [n for n in os.listdir(self.runtime) if n.startswith(prefix) and
                 os.path.join(self.runtime, n) not in besides]
        return os.path.join(self.runtime, names[0]) if names else None

    def start_nested(self):
        """A sway inside this one, whose outputs are its windows: they come and go as windows
        do, which headless outputs cannot. The cases then talk to the inner one."""
        self.outer = (self.display, self.ipc)
        # Its outputs floating at a size of their own, so that one output's coming does not
        # resize another (the frozen clock of the picture's build would not draw it anew).
        self.outer_swaymsg('for_window [title="^wlroots - "] floating enable')
        config = os.path.join(self.folder, "nested-config")
        with open(config, "w") as f:
            f.write(f"output * resolution {NESTED_SIZE[0]}x{NESTED_SIZE[1]}\n")
        os.chmod(config, 0o644)
        env = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": self.runtime, "HOME": self.folder,
               "WAYLAND_DISPLAY": self.display, "WLR_BACKENDS": "wayland",
               "WLR_WL_OUTPUTS": "1", "WLR_LIBINPUT_NO_DEVICES": "1", "WLR_RENDERER": "pixman"}
        with open(os.path.join(self.folder, "nested.log"), "wb") as log:
            self.nested = subprocess.Popen(
                ["setpriv", f"--reuid={NOBODY}", f"--regid={NOBODY}", "--clear-groups", "sway",
                 "-c", config], env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        self.helpers.append(self.nested)
        self.display = poll(lambda: self.socket_name(besides=self.outer[0]),
                            "the nested sway's socket")
        self.ipc = poll(lambda: self.entry("sway-ipc.", {self.outer[1]}),
                        "the nested sway's IPC socket")
        poll(self.outputs_ready, "the nested sway's first output")

    def outer_swaymsg(self, *arguments):
        env = self.env(WAYLAND_DISPLAY=self.outer[0], SWAYSOCK=self.outer[1])
        return json.loads(subprocess.run(["swaymsg", "-r"] + list(arguments), env=env,
                                         check=True, capture_output=True, text=True,
                                         timeout=DEADLINE).stdout)

    def outer_windows(self):
        found = []

        def walk(node):
            if node.get("type") == "con" and node.get("name", "").startswith("wlroots - "):
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.outer_swaymsg("-t", "get_tree"))
        return found

    def socket_name(self, besides=None):
        if self.process.poll() is not None:
            with open(self.log_path, "rb") as f:
                raise AssertionError("the compositor ended:\n" + f.read().decode()[-2000:])
        names = [n for n in os.listdir(self.runtime)
                 if re.fullmatch(r"wayland-\d+", n) and n != besides]
        return names[0] if names else None

    def env(self, **extra):
        env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.display,
                   LP_NUM_THREADS="2")
        env.pop("DISPLAY", None)
        if self.kind != "weston":
            env["SWAYSOCK"] = self.ipc
        env.update(extra)
        return env

    def swaymsg(self, *arguments):
        out = subprocess.run(["swaymsg", "-r"] + list(arguments), env=self.env(), check=True,
                             capture_output=True, text=True, timeout=DEADLINE).stdout
        return json.loads(out)

    def output_modes(self):
        return {o["name"]: (o["current_mode"]["width"], o["current_mode"]["height"])
                for o in self.swaymsg("-t", "get_outputs") if o["active"]}

    def outputs_ready(self):
        if self.kind == "nested" and hasattr(self, "outer"):
            return "WL-1" in (self.answering_modes() or {})
        wanted = {f"HEADLESS-{i + 1}": size for i, size in enumerate(self.outputs)}
        return self.answering_modes() == wanted

    def answering_modes(self):
        """The outputs' modes, or None while the IPC socket does not answer yet."""
        try:
            return self.output_modes()
        except subprocess.CalledProcessError:
            return None

    def start(self, program, *arguments, **extra):
        log = os.path.join(self.folder, f"program-{len(self.programs)}.log")
        started = Program(self.env(**extra), log, [program] + list(arguments))
        self.programs.append(started)
        return started

    def helper(self, command, **extra):
        process = subprocess.Popen(command, env=self.env(**extra), stdin=subprocess.PIPE,
                                   stdout=subprocess.PIPE, text=True)
        self.helpers.append(process)
        return process

    def grim(self, output, path):
        result = subprocess.run(["grim", "-o", output, path], env=self.env(),
                                capture_output=True, timeout=DEADLINE)
        return result.returncode == 0

    def __exit__(self, *exc):
        for program in self.programs:
            program.stop()
        for process in self.helpers:
            if process.poll() is None:
                process.kill()
            process.wait()
            for pipe in (process.stdin, process.stdout):
                if pipe is not None:
                    pipe.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(DEADLINE)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


class Xvfb:
    """An X server of the given screen size, on a random free display as scripts/xvfb.sh picks."""

    def __init__(self, width, height):
        self.screen = f"{width}x{height}x24"

    def __enter__(self):
        for number in free_display_numbers(20):
            self.process = subprocess.Popen(
                ["Xvfb", f":{number}", "-screen", "0", self.screen, "-nolisten", "tcp",
                 "-noreset"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                stderr=subprocess.DEVNULL)
            if poll(lambda: os.path.exists(f"/tmp/.X11-unix/X{number}") or
                    self.process.poll() is not None, "Xvfb's socket") and \
                    self.process.poll() is None:
                self.display = f":{number}"
                return self
        raise AssertionError("no Xvfb would start")

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()


_x11_frames = {}


def x11_frame(width, height, milliseconds):
    """The X11 hack's first frame at that size and moment, as a PNG path (made once)."""
    key = (width, height, milliseconds)
    if key in _x11_frames:
        return _x11_frames[key]
    os.makedirs(PICTURES, exist_ok=True)
    path = os.path.join(PICTURES, f"x11-{width}x{height}-{milliseconds}.png")
    with Xvfb(width, height) as server:
        env = dict(os.environ, DISPLAY=server.display, LP_NUM_THREADS="2",
                   GYROLITH_TEST_MILLISECONDS=str(milliseconds), **SANITIZER_ENV)
        env.pop("XSCREENSAVER_WINDOW", None)
        hack = subprocess.Popen([FIXED_X11, "--root"], env=env, stdin=subprocess.DEVNULL)
        try:
            def drawn():
                # The clock stands still: the first frame is the only one, and no frame of
                # the scene is of one colour.
                subprocess.run(["import", "-display", server.display, "-window", "root", path],
                               check=True, capture_output=True)
                rgb = raw_rgb(path)
                return len(set(rgb[i:i + 3] for i in range(0, len(rgb), 3 * 101))) > 8
            poll(drawn, "the X11 hack's first frame")
        finally:
            hack.terminate()
            hack.wait()
    _x11_frames[key] = path
    return path


def wait_same_picture(compositor, output, expected_png, name):
    """Polls the output's picture until it equals the X11 frame byte for byte."""
    expected = raw_rgb(expected_png)
    path = os.path.join(PICTURES, f"wayland-{name}-{output}.png")
    state = {}

    def same():
        if not compositor.grim(output, path):
            return False
        state["got"] = raw_rgb(path)
        return state["got"] == expected
    try:
        poll(same, f"{output}'s picture to equal the X11 frame", interval=0.2)
    except AssertionError:
        got = state.get("got", b"")
        differing = sum(1 for a, b in zip(got, expected) if a != b)
        raise AssertionError(f"{output}: {differing} of {len(expected)} bytes differ "
                             f"(sizes {len(got)}, {len(expected)}); see {path}") from None
    return path


def wait_keeps_running(program, what):
    """Input shown to have arrived: the program must still run while more frames are shown."""
    seen = program.frames()
    program.wait_frames(seen + WATCH_FRAMES, f"{WATCH_FRAMES} frames after {what}")
    if not program.running():
        raise AssertionError(f"{what} ended it")


def type_key_until_end(compositor, program):
    """wtype's keyboard is new to the seat each time: offer the key again until it arrives."""
    deadline = time.monotonic() + DEADLINE
    while program.running():
        subprocess.run(["wtype", "-s", "300", "-k", "space"], env=compositor.env(),
                       capture_output=True, timeout=DEADLINE)
        try:
            return program.process.wait(5)
        except subprocess.TimeoutExpired:
            if time.monotonic() > deadline:
                raise AssertionError("a typed key did not end it") from None
    return program.process.returncode


# The cases. Each takes a running compositor made as its row says.

def case_pictures(compositor, milliseconds):
    program = compositor.start(FIXED, GYROLITH_TEST_MILLISECONDS=str(milliseconds))
    shots = []
    for output, (width, height) in sorted(compositor.output_modes().items()):
        expected = x11_frame(width, height, milliseconds)
        shots.append((expected, wait_same_picture(compositor, output, expected,
                                                  f"{milliseconds}")))
    levels = [mean_level(raw_rgb(path)) for _, path in shots]
    if milliseconds == DAY_MS:
        assert min(levels) > 128, f"not a day: mean levels {levels}"
    else:
        assert max(levels) < 64, f"not a night: mean levels {levels}"
    assert program.running(), "ended while shown"
    return shots


def case_key_ends_it(compositor):
    program = compositor.start(SHIPPED)
    program.wait_frames(1, "the first frame")
    status = type_key_until_end(compositor, program)
    assert status == 0, f"a key ended it with status {status}:\n{program.tail()}"
    assert program.count(r"wl_keyboard@\d+\.key\(") >= 1, "no key event reached it"


def case_pointer(compositor, command):
    """The pointer over the output before the start: its entering alone keeps it running,
    then `command` ends it with status 0."""
    pointer = compositor.helper([POINTER])
    assert pointer.stdout.readline().strip() == "ok", "the virtual pointer did not start"
    pointer.stdin.write("move 5000 5000\n")
    pointer.stdin.flush()
    assert pointer.stdout.readline().strip() == "ok"
    program = compositor.start(SHIPPED)
    program.wait_log(r"wl_pointer@\d+\.enter\(", "the pointer entering its surface")
    wait_keeps_running(program, "the pointer entering")
    pointer.stdin.write(command + "\n")
    pointer.stdin.flush()
    status = program.wait_end(f"the pointer's {command}")
    assert status == 0, f"{command} ended it with status {status}:\n{program.tail()}"


def idle_daemon(compositor, timeout_s):
    """swayidle running a script that notes when it starts and then runs the saver."""
    marker = os.path.join(compositor.folder, "started")
    script = os.path.join(compositor.folder, "saver.sh")
    with open(script, "w") as f:
        f.write(f"#!/bin/sh\ndate +%s.%N > {marker}.tmp && mv {marker}.tmp {marker}\n"
                f"exec {SHIPPED} >{compositor.folder}/idle-saver.log 2>&1\n")
    os.chmod(script, 0o755)
    log = os.path.join(compositor.folder, "swayidle.log")
    with open(log, "wb") as out:
        daemon = subprocess.Popen(["swayidle", "-w", "timeout", str(timeout_s), script],
                                  env=dict(compositor.env(), WAYLAND_DEBUG="1"),
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=out)
    compositor.helpers.append(daemon)

    def registered():
        with open(log, "rb") as f:
            return b"get_idle_timeout" in f.read()
    poll(registered, "swayidle's idle timeout registered")
    # The timeout counts from the request, which was sent before it was logged.
    return daemon, marker


def started_at(marker):
    poll(lambda: os.path.exists(marker), "the idle daemon to start the saver")
    with open(marker) as f:
        return float(f.read())


def case_idle_daemon_starts_it(compositor):
    before = time.time()
    _, marker = idle_daemon(compositor, 2)
    start = started_at(marker)
    assert start - before >= 2.0, f"started {start - before:.2f} s after the daemon, not 2"


def case_cursor_move_postpones_it(compositor):
    # Activity a second into a four-second timeout: the start moves to four seconds after it,
    # with room for a slow swaymsg on a busy machine.
    _, marker = idle_daemon(compositor, 4)
    registered_by = time.time()
    while time.time() < registered_by + 1.0:
        time.sleep(0.05)
    moved = time.time()
    compositor.swaymsg("seat", "seat0", "cursor", "move", "1", "1")
    start = started_at(marker)
    assert start - moved >= 4.0, f"started {start - moved:.2f} s after the activity, not 4"


def case_outputs_come_and_go(compositor):
    """An output created while it runs gets the scene, one removed loses its surface, and the
    run goes on."""
    program = compositor.start(FIXED, GYROLITH_TEST_MILLISECONDS=str(NIGHT_MS))
    program.wait_frames(1, "the first output's frame")
    compositor.swaymsg("create_output")
    poll(lambda: len(compositor.output_modes()) == 2, "the second output")
    program.wait_frames(2, "a frame on the created output")
    width, height = compositor.output_modes()["WL-2"]
    wait_same_picture(compositor, "WL-2", x11_frame(width, height, NIGHT_MS), "created")
    removed = program.count(r"wl_registry@\d+\.global_remove\(")
    compositor.outer_swaymsg('[title="wlroots - WL-1"]', "kill")
    poll(lambda: list(compositor.output_modes()) == ["WL-2"], "the first output's removal")
    program.wait_log(r"wl_registry@\d+\.global_remove\(", "its output's removal told to it",
                     removed + 1)
    program.wait_log(r"-> zwlr_layer_surface_v1@\d+\.destroy\(", "its surface there destroyed")
    # The clock stands still: the run goes on drawing nothing new, and a key still ends it.
    assert program.running(), "an output's removal ended it:\n" + program.tail()
    status = type_key_until_end(compositor, program)
    assert status == 0, f"a key after the removal ended it with status {status}: {program.tail()}"


def case_hidden_output_draws_nothing(compositor):
    """An output that nothing shows (its window moved to the outer sway's scratchpad) asks for
    no frame, and gets none drawn; shown again, it does."""
    program = compositor.start(SHIPPED)
    program.wait_frames(3, "frames")
    compositor.outer_swaymsg('[title="wlroots - WL-1"]', "move", "scratchpad")
    poll(lambda: not any(w.get("visible") for w in compositor.outer_windows()),
         "the output's window hidden")
    settled = settled_frames(program)
    watch_until = time.monotonic() + 2.0
    while time.monotonic() < watch_until:
        time.sleep(0.1)
    assert program.frames() == settled, \
        f"{program.frames() - settled} frames drawn for a hidden output"
    compositor.outer_swaymsg("scratchpad", "show")
    program.wait_frames(settled + 3, "frames once the output shows again")


def settled_frames(program, quiet=0.5):
    """The frame count once it has stood for `quiet` seconds: a frame asked for before the
    output was hidden may still come. The watch for none starts after it."""
    def stands():
        seen = program.frames()
        time.sleep(quiet)
        return seen if program.frames() == seen else None
    return poll(stands, "the frames to stop", interval=0)


def case_refusal(compositor, env_change, message, arguments=()):
    env = compositor.env()
    env.update(env_change)
    for name, value in list(env.items()):
        if value is None:
            del env[name]
    program = Program(env, os.path.join(compositor.folder, "refused.log"),
                      [SHIPPED] + list(arguments))
    compositor.programs.append(program)
    status = program.wait_end("the refusal")
    assert status == 1, f"status {status}, not 1"
    said = program.messages()
    assert said and message in said[-1], f"said {said}, not {message!r}"


def case_compositor_gone(compositor):
    program = compositor.start(SHIPPED)
    program.wait_frames(3, "frames")
    compositor.process.kill()
    compositor.process.wait()
    status = program.wait_end("the compositor's loss")
    assert status == 1, f"status {status}, not 1"
    assert program.messages()[-1:] == [
        "gyrolith-wayland: lost the connection to the Wayland display"], program.messages()


def shown_times(program):
    """When each frame was shown, seconds on the compositor's clock: the time its frame
    callback's done event carries (WAYLAND_DEBUG's log of the protocol)."""
    pending = set()
    shown = []
    for line in program.log().splitlines():
        asked = re.search(r"-> wl_surface@\d+\.frame\(new id wl_callback@(\d+)\)", line)
        if asked:
            pending.add(asked.group(1))
            continue
        done = re.search(r"wl_callback@(\d+)\.done\((\d+)\)", line)
        if done and done.group(1) in pending:
            pending.discard(done.group(1))
            shown.append(int(done.group(2)) / 1000.0)
    return shown


def case_cadence(compositor, hertz, arguments, least_divisor):
    """On an output of `hertz`, the frames are shown at hertz / N, evenly spaced: N the least
    the rule allows (`least_divisor`), or, on a machine too busy to keep that, a larger one,
    never an uneven mix."""
    compositor.swaymsg("--", "output", "HEADLESS-1", "mode", "--custom", f"800x600@{hertz}Hz")
    poll(lambda: any(o["current_mode"]["refresh"] == hertz * 1000
                     for o in compositor.swaymsg("-t", "get_outputs")), f"the output at {hertz} Hz")
    program = compositor.start(SHIPPED, *arguments)
    # The refresh comes with the output's mode, the cadence settles within a few frames.
    program.wait_frames(CADENCE_SETTLING, "the first frames")
    poll(lambda: shown_times(program), "a frame shown")
    begin = shown_times(program)[-1]
    poll(lambda: shown_times(program)[-1] - begin >= CADENCE_SECONDS,
         f"{CADENCE_SECONDS} s of frames shown")
    times = [t for t in shown_times(program) if begin <= t <= begin + CADENCE_SECONDS]
    rate = (len(times) - 1) / (times[-1] - times[0])
    divisor = round(hertz / rate)
    report = f"{rate:.1f} frames a second on {hertz} Hz {' '.join(arguments)}"
    assert divisor >= least_divisor, report
    # The headless output's clock ticks in whole milliseconds: its rate is a little off its
    # refresh (72 to 77 a second at 75 Hz), far from a mix of whole steps (60 at both).
    assert abs(rate - hertz / divisor) <= 0.06 * hertz / divisor, report + ": not hertz / N"
    # Evenly shown: within half a refresh of the interval (the callbacks' times are whole
    # milliseconds).
    interval = divisor / hertz
    intervals = [b - a for a, b in zip(times, times[1:])]
    uneven = [i for i in intervals if abs(i - interval) > 0.5 / hertz]
    assert len(uneven) <= 0.05 * len(intervals), \
        f"{report}: {len(uneven)} of {len(intervals)} intervals off {interval * 1000:.2f} ms: " \
        + ", ".join(f"{i * 1000:.1f}" for i in uneven[:20])
    print(f"  {report}: every {divisor} refreshes, {len(uneven)} of {len(intervals)} off")


def case_signal(compositor, number, frames=3):
    """After `frames` frames; with none, at once, wherever the start then is."""
    program = compositor.start(SHIPPED)
    if frames:
        program.wait_frames(frames, "frames")
    program.process.send_signal(number)
    status = program.wait_end(f"signal {number}")
    assert status == -number, f"status {status}, not killed by signal {number}"


HEADLESS = ((640, 480),)
TWO = ((640, 480), (800, 600))
CASES = [
    # name, compositor (outputs or "weston"), the case and its arguments
    ("one output's picture by night", HEADLESS, case_pictures, (NIGHT_MS,)),
    ("two outputs' pictures by day", TWO, case_pictures, (DAY_MS,)),
    ("a typed key ends it", HEADLESS, case_key_ends_it, ()),
    ("a pointer motion ends it, its entering does not", HEADLESS, case_pointer, ("nudge",)),
    ("a click ends it, the entering does not", HEADLESS, case_pointer, ("click",)),
    ("the wheel ends it, the entering does not", HEADLESS, case_pointer, ("wheel",)),
    ("swayidle starts it after its timeout", HEADLESS, case_idle_daemon_starts_it, ()),
    ("a seat cursor move postpones the start", HEADLESS, case_cursor_move_postpones_it, ()),
    ("outputs created and removed while it runs", "nested", case_outputs_come_and_go, ()),
    ("a hidden output gets no frame", "nested", case_hidden_output_draws_nothing, ()),
    ("weston: the compositor offers no layer-shell", "weston", case_refusal,
     ({}, "the compositor offers no layer-shell")),
    ("no WAYLAND_DISPLAY", HEADLESS, case_refusal,
     ({"WAYLAND_DISPLAY": None, "XDG_RUNTIME_DIR": "/nonexistent"},
      "cannot connect to the Wayland display")),
    ("no desktop OpenGL through EGL", HEADLESS, case_refusal,
     ({"__EGL_VENDOR_LIBRARY_FILENAMES": "/nonexistent.json"},
      "cannot use OpenGL through EGL")),
    ("the compositor gone mid-run", HEADLESS, case_compositor_gone, ()),
    ("SIGTERM ends it by that signal", HEADLESS, case_signal, (signal.SIGTERM,)),
    ("SIGINT ends it by that signal", HEADLESS, case_signal, (signal.SIGINT,)),
    ("SIGHUP ends it by that signal", HEADLESS, case_signal, (signal.SIGHUP,)),
    ("SIGTERM during the start ends it by that signal", HEADLESS, case_signal,
     (signal.SIGTERM, 0)),
    ("144 Hz: 72 frames a second", ((800, 600),), case_cadence, (144, (), 2)),
    ("75 Hz: 75 frames a second", ((800, 600),), case_cadence, (75, (), 1)),
    ("144 Hz with a delay of 20 ms: 48 frames a second", ((800, 600),), case_cadence,
     (144, ("--delay", "20000"), 3)),
    ("a bad option: the hack's message", HEADLESS, case_refusal,
     ({}, '--detail takes low, middle or high, not "huge"', ("--detail", "huge"))),
]


class WaylandHostTest(unittest.TestCase):
    def test_cases(self):
        only = os.environ.get("WAYLAND_CASES")
        times = []
        for name, outputs, case, arguments in CASES:
            if only and not re.search(only, name):
                continue
            with self.subTest(name):
                began = time.monotonic()
                if isinstance(outputs, str):
                    compositor = Compositor(kind=outputs)
                else:
                    compositor = Compositor(outputs)
                with compositor:
                    case(compositor, *arguments)
                times.append((name, time.monotonic() - began))
        for name, seconds in times:
            print(f"  {seconds:6.2f} s  {name}")


if __name__ == "__main__":
    unittest.main()
