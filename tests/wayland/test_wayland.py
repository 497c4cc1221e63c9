"""The Wayland host end to end: gyrolith-wayland under a headless sway (one output, two, and a
nested sway whose outputs come and go), started by swayidle, ended by input, signals and the
compositor's loss, refused by a compositor without layer-shell. Each output's picture is
compared byte for byte with the X11 hack's frame of the same size, both on a clock that stands
still. One table of cases over one compositor set-up; every wait polls with a generous deadline.
"""

import json
import os
import pwd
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
# This run's pictures, apart from any other run's beside it (the Debian 13 layer's, say); kept
# when a case fails, for a look.
os.makedirs(os.path.join(TOP, "build", "wayland-tests"), exist_ok=True)
PICTURES = tempfile.mkdtemp(prefix="debian" + os.environ.get("GYROLITH_DEBIAN", "12") + "-",
                            dir=os.path.join(TOP, "build", "wayland-tests"))
NOBODY = 65534
# The Debian release whose compositors run the cases: 12 here, 13 in tests/wayland/debian13.sh's
# root, with the programs as Debian 12 built them.
DEBIAN = os.environ.get("GYROLITH_DEBIAN", "12")
README = os.path.join(TOP, "README.md")
# The lock cases (Debian 13, whose sway offers ext-session-lock-v1) run the program as the package
# installs it, its PAM service in place (tests/wayland/debian13.sh installs it in the root), as a
# user whose password is this fixture: PAM checks the password of the user who runs the program,
# and nobody has none.
INSTALLED = "/usr/bin/gyrolith-wayland"
LOCK_USER = "gyrolith-lock"
LOCK_PASSWORD = "Gimbal-marble-58"
SWAYLOCK = "/usr/bin/swaylock"
# What the program keeps of a typed password; what goes beyond is left out.
PASSWORD_CAPACITY = 1024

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


_lock_user = []


def lock_user():
    """The lock cases' user (uid, gid), made in the Debian 13 root alone, its password set to
    the fixture's each run (through chpasswd's input, never an argument)."""
    if not _lock_user:
        assert DEBIAN == "13" and os.path.exists("/.gyrolith-packages"), \
            "the lock cases' user is made only in the Debian 13 root of tests/wayland/debian13.sh"
        try:
            pwd.getpwnam(LOCK_USER)
        except KeyError:
            subprocess.run(["useradd", "--no-create-home", "--home-dir", "/nonexistent",
                            "--shell", "/usr/sbin/nologin", "--user-group", LOCK_USER],
                           check=True, capture_output=True, timeout=DEADLINE)
        subprocess.run(["chpasswd"], input=f"{LOCK_USER}:{LOCK_PASSWORD}\n", text=True,
                       check=True, capture_output=True, timeout=DEADLINE)
        entry = pwd.getpwnam(LOCK_USER)
        _lock_user.append((entry.pw_uid, entry.pw_gid))
    return _lock_user[0]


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
        return self.count(r"-> wl_surface[@#]\d+\.attach\(wl_buffer")

    def wait_log(self, pattern, what, at_least=1):
        try:
            poll(lambda: self.count(pattern) >= at_least or self.process.poll() is not None,
                 what)
        except AssertionError as failed:
            raise AssertionError(f"{failed}; its log ends:\n{self.tail()}") from None
        if self.count(pattern) < at_least:
            raise AssertionError(f"ended ({self.process.returncode}) before {what}:\n"
                                 + self.tail())

    def wait_frames(self, count, what):
        self.wait_log(r"-> wl_surface[@#]\d+\.attach\(wl_buffer", what, count)

    def frames_counted(self):
        """Frames the fixed-clock build says it has shown, all its outputs together."""
        found = re.findall(r"fixed clock: frames (\d+)", self.log())
        return int(found[-1]) if found else 0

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
    headless compositor instead, "nested" a sway nested in the headless one, "lock" a headless
    sway run by the lock cases' user (lock_user()), which also runs the programs started on it."""

    def __init__(self, outputs=((640, 480),), kind="sway"):
        self.outputs = list(outputs)
        self.locking = kind == "lock"
        self.kind = "sway" if self.locking else kind
        self.uid, self.gid = lock_user() if self.locking else (NOBODY, NOBODY)
        self.programs = []
        self.helpers = []

    def __enter__(self):
        self.folder = tempfile.mkdtemp(prefix="gyrolith-wayland-")
        os.chmod(self.folder, 0o755)
        self.runtime = os.path.join(self.folder, "run")
        os.mkdir(self.runtime, 0o700)
        os.chown(self.runtime, self.uid, self.gid)
        self.log_path = os.path.join(self.folder, "compositor.log")
        env = {"PATH": "/usr/bin:/bin", "XDG_RUNTIME_DIR": self.runtime, "HOME": self.folder}
        if self.kind == "labwc":
            env.update(WLR_BACKENDS="headless", WLR_LIBINPUT_NO_DEVICES="1",
                       WLR_RENDERER="pixman", WLR_HEADLESS_OUTPUTS=str(len(self.outputs)))
            config = os.path.join(self.folder, "labwc")
            os.mkdir(config)
            os.chmod(config, 0o755)
            command = ["labwc", "-C", config]
        elif self.kind != "weston":
            config = os.path.join(self.folder, "config")
            with open(config, "w") as f:
                x = 0
                for index, (width, height, extra) in enumerate(self.output_rows()):
                    f.write(f"output HEADLESS-{index + 1} resolution {width}x{height} "
                            f"position {x} 0 {extra}\n")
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
                self.as_user(command), env=env, stdin=subprocess.DEVNULL, stdout=log, stderr=log)
        try:
            self.display = poll(self.socket_name, f"{self.kind}'s socket")
            if self.kind == "labwc":
                names = [f"HEADLESS-{i + 1}" for i in range(len(self.outputs))]
                poll(lambda: set(names) <= set(self.randr_outputs() or {}), "labwc's outputs")
                x = 0
                for name, (width, height, extra) in zip(names, self.output_rows()):
                    # Placed in a row from the left, as the sway configuration places them.
                    subprocess.run(["wlr-randr", "--output", name, "--custom-mode",
                                    f"{width}x{height}", "--pos", f"{x},0"] + extra.split(),
                                   env=self.env(), check=True, capture_output=True,
                                   timeout=DEADLINE)
                    x += width
                poll(self.outputs_ready, "labwc's output in its mode")
            elif self.kind != "weston":
                self.ipc = poll(lambda: self.entry("sway-ipc."), "sway's IPC socket")
                for _ in self.outputs[1:]:
                    self.swaymsg("create_output")
                poll(self.outputs_ready, "the outputs in their modes")
            if self.kind == "nested":
                self.start_nested()
            if self.locking:
                self.hold_keyboard()
        except BaseException:
            self.__exit__(None, None, None)
            raise
        return self

    def as_user(self, command):
        """The command as the compositor's user."""
        return ["setpriv", f"--reuid={self.uid}", f"--regid={self.gid}", "--clear-groups"] + \
            list(command)

    def hold_keyboard(self):
        """A keyboard on the seat for the whole case (a wtype that waits a day before its one
        key): a client then keeps its wl_keyboard while each wtype's comes and goes, and no
        typed key can be lost to a keyboard that a busy client has not asked for yet."""
        self.helper(["wtype", "-s", "86400000", "-k", "Escape"])
        poll(lambda: any(i["type"] == "keyboard" for i in self.swaymsg("-t", "get_inputs")),
             "the seat's keyboard")

    def output_rows(self):
        """(width, height, what else the configuration says of it) for each output."""
        return [tuple(o) if len(o) == 3 else (o[0], o[1], "") for o in self.outputs]

    def randr_outputs(self):
        """labwc's outputs as wlr-randr reports them, or None while it does not answer."""
        result = subprocess.run(["wlr-randr", "--json"], env=self.env(), capture_output=True,
                                text=True, timeout=DEADLINE)
        if result.returncode != 0:
            return None
        return {o["name"]: o for o in json.loads(result.stdout) if o.get("enabled")}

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
        if self.kind not in ("weston", "labwc"):
            env["SWAYSOCK"] = self.ipc
        env.update(extra)
        return env

    def swaymsg(self, *arguments):
        out = subprocess.run(["swaymsg", "-r"] + list(arguments), env=self.env(), check=True,
                             capture_output=True, text=True, timeout=DEADLINE).stdout
        return json.loads(out)

    def output_modes(self):
        if self.kind == "labwc":
            modes = {}
            for name, o in (self.randr_outputs() or {}).items():
                current = [m for m in o["modes"] if m.get("current")]
                if current:
                    modes[name] = (current[0]["width"], current[0]["height"])
            return modes
        return {o["name"]: (o["current_mode"]["width"], o["current_mode"]["height"])
                for o in self.swaymsg("-t", "get_outputs") if o["active"]}

    def pixel_sizes(self):
        """Each output's size in pixels as a screenshot has it: its mode, turned with it."""
        if self.kind == "labwc":
            turns = {n: o.get("transform", "normal") for n, o in self.randr_outputs().items()}
        else:
            turns = {o["name"]: o.get("transform", "normal")
                     for o in self.swaymsg("-t", "get_outputs") if o["active"]}
        sizes = {}
        for name, (width, height) in self.output_modes().items():
            if turns.get(name) in ("90", "270", "flipped-90", "flipped-270"):
                width, height = height, width
            sizes[name] = (width, height)
        return sizes

    def set_output(self, name, *settings):
        """An output's scale or transform changed while it runs."""
        if self.kind == "labwc":
            subprocess.run(["wlr-randr", "--output", name] + list(settings), env=self.env(),
                           check=True, capture_output=True, timeout=DEADLINE)
        else:
            self.swaymsg("output", name, *[s.lstrip("-") for s in settings])

    def outputs_ready(self):
        if self.kind == "nested" and hasattr(self, "outer"):
            return "WL-1" in (self.answering_modes() or {})
        wanted = {f"HEADLESS-{i + 1}": (w, h) for i, (w, h, _) in enumerate(self.output_rows())}
        return self.answering_modes() == wanted

    def answering_modes(self):
        """The outputs' modes, or None while the IPC socket does not answer yet."""
        try:
            return self.output_modes()
        except subprocess.CalledProcessError:
            return None

    def start(self, program, *arguments, **extra):
        """The program on this compositor; on a "lock" one, as its user."""
        log = os.path.join(self.folder, f"program-{len(self.programs)}.log")
        command = [program] + list(arguments)
        started = Program(self.env(**extra), log,
                          self.as_user(command) if self.locking else command)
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


def x11_frame(width, height, milliseconds, frames=1):
    """The X11 hack's frame number `frames` at that size and moment, as a PNG path (made once).
    Later frames than the first are those a Wayland run drew anew on the same moment after a
    size change."""
    key = (width, height, milliseconds, frames)
    if key in _x11_frames:
        return _x11_frames[key]
    os.makedirs(PICTURES, exist_ok=True)
    path = os.path.join(PICTURES, f"x11-{width}x{height}-{milliseconds}-{frames}.png")
    with Xvfb(width, height) as server:
        env = dict(os.environ, DISPLAY=server.display, LP_NUM_THREADS="2",
                   GYROLITH_TEST_MILLISECONDS=str(milliseconds), **SANITIZER_ENV)
        if frames > 1:
            env["GYROLITH_TEST_FRAMES"] = str(frames)
        env.pop("XSCREENSAVER_WINDOW", None)
        hack = subprocess.Popen([FIXED_X11, "--root"], env=env, stdin=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        try:
            if frames > 1:
                # It holds frame `frames` once it has said so.
                poll(lambda: f"fixed clock: frames {frames}" in hack.stderr.readline(),
                     f"the X11 hack's frame {frames}", interval=0)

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
            hack.communicate()
    _x11_frames[key] = path
    return path


def wait_same_picture(compositor, output, expected_png, name):
    """Polls the output's picture until it equals the X11 frame byte for byte; expected_png may
    be a function that names the frame to equal as things stand."""
    path = os.path.join(PICTURES, f"wayland-{name}-{output}.png")
    state = {}

    def same():
        png = expected_png() if callable(expected_png) else expected_png
        expected = raw_rgb(png)
        state["expected"] = expected
        if not compositor.grim(output, path):
            return False
        state["got"] = raw_rgb(path)
        return state["got"] == expected
    try:
        poll(same, f"{output}'s picture to equal the X11 frame", interval=0.2)
    except AssertionError:
        got = state.get("got", b"")
        expected = state.get("expected", b"")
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

def counted_frame(program, width, height, milliseconds):
    """The X11 frame that a one-output run's picture must equal now: as many frames on."""
    return lambda: x11_frame(width, height, milliseconds, max(1, program.frames_counted()))


def case_pictures(compositor, milliseconds, besides=()):
    """Each output at its pixel size (its mode at its scale and transform) equals the X11
    hack's frame of that size; those `besides` are not compared."""
    program = compositor.start(FIXED, GYROLITH_TEST_MILLISECONDS=str(milliseconds))
    shots = []
    sizes = compositor.pixel_sizes()
    for output, (width, height) in sorted(sizes.items()):
        if output in besides:
            continue
        if len(sizes) == 1:
            expected = counted_frame(program, width, height, milliseconds)
        else:
            expected = x11_frame(width, height, milliseconds)
        shot = wait_same_picture(compositor, output, expected, f"{milliseconds}")
        shots.append((expected, shot))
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
    assert program.count(r"wl_keyboard[@#]\d+\.key\(") >= 1, "no key event reached it"


def tell_pointer(pointer, command):
    """One command to the tests' virtual pointer (tests/wayland/virtual_pointer.c), done once it
    says so."""
    pointer.stdin.write(command + "\n")
    pointer.stdin.flush()
    assert pointer.stdout.readline().strip() == "ok", f"the virtual pointer's {command}"


def start_pointer(compositor, x, y):
    """The virtual pointer, at X, Y of the whole layout (its absolute move)."""
    pointer = compositor.helper([POINTER])
    assert pointer.stdout.readline().strip() == "ok", "the virtual pointer did not start"
    tell_pointer(pointer, f"move {x} {y}")
    return pointer


def case_pointer(compositor, command):
    """The pointer over the output before the start: its entering alone keeps it running,
    then `command` ends it with status 0. Sway 1.10 sends no entering to a surface mapped under
    a pointer at rest: the first motion there only enters (at the place it moved to), and the
    command is offered again until it ends the run."""
    # Off the layout's centre, where a compositor may have its cursor already: a move it sees.
    pointer = start_pointer(compositor, 3000, 7000)
    program = compositor.start(SHIPPED)
    entered = r"wl_pointer[@#]\d+\.enter\("
    program.wait_frames(1, "the first frame")
    wait_keeps_running(program, "its surface mapped under the pointer")
    entered_at_map = program.count(entered) > 0
    deadline = time.monotonic() + DEADLINE
    while True:
        tell_pointer(pointer, command)
        try:
            status = program.process.wait(5 if not entered_at_map else DEADLINE)
            break
        except subprocess.TimeoutExpired:
            assert not entered_at_map, f"the pointer's {command} did not end it"
            assert program.count(entered) > 0, f"the pointer's {command} did not even enter"
            assert time.monotonic() < deadline, f"the pointer's {command}s did not end it"
    assert status == 0, f"{command} ended it with status {status}:\n{program.tail()}"
    if DEBIAN == "12":
        assert entered_at_map, "sway 1.7 sent no entering at the map"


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
            return b".get_idle" in f.read()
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
    removed = program.count(r"wl_registry[@#]\d+\.global_remove\(")
    compositor.outer_swaymsg('[title="wlroots - WL-1"]', "kill")
    poll(lambda: list(compositor.output_modes()) == ["WL-2"], "the first output's removal")
    program.wait_log(r"wl_registry[@#]\d+\.global_remove\(", "its output's removal told to it",
                     removed + 1)
    program.wait_log(r"-> zwlr_layer_surface_v1[@#]\d+\.destroy\(", "its surface there destroyed")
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
        asked = re.search(r"-> wl_surface[@#]\d+\.frame\(new id wl_callback[@#](\d+)\)", line)
        if asked:
            pending.add(asked.group(1))
            continue
        done = re.search(r"wl_callback[@#](\d+)\.done\((\d+)\)", line)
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


def case_scale_changes(compositor, milliseconds, settings, told):
    """The output's scale (or transform) changed while it runs: the protocol log shows the new
    buffer asked for (`told`), and the picture equals the X11 frame at the output's new pixel
    size, as many frames on as it drew."""
    program = compositor.start(FIXED, GYROLITH_TEST_MILLISECONDS=str(milliseconds))
    (output, (width, height)), = compositor.pixel_sizes().items()
    wait_same_picture(compositor, output, counted_frame(program, width, height, milliseconds),
                      f"before-{milliseconds}")
    compositor.set_output(output, *settings)
    program.wait_log(told, f"the new buffer after {' '.join(settings)}")
    (output, (width, height)), = compositor.pixel_sizes().items()
    shot = wait_same_picture(compositor, output,
                             counted_frame(program, width, height, milliseconds),
                             f"after-{milliseconds}")
    assert program.running(), "ended by the change"
    assert (mean_level(raw_rgb(shot)) > 128) == (milliseconds == DAY_MS), "day and night mixed"


def stand_in(compositor, name):
    """A script that notes the time it ran at in a file of its name."""
    path = os.path.join(compositor.folder, name)
    with open(path + ".sh", "w") as f:
        f.write(f"#!/bin/sh\ndate +%s.%N > {path}.tmp && mv {path}.tmp {path}\n")
    os.chmod(path + ".sh", 0o755)
    return path


def readme_idle_line():
    """The swayidle line the README gives for sway, its continued lines joined."""
    with open(README) as f:
        text = f.read()
    found = re.search(r"```\n(exec swayidle .*?)\n```", text, re.S)
    assert found, "no swayidle line in the README"
    return found.group(1).replace("\\\n", " ")[len("exec "):]


def saver_processes(compositor):
    """Our saver's processes on this compositor (the -f child lives on after its parent)."""
    return processes_of(compositor, SHIPPED)


def processes_of(compositor, program):
    """The processes of that program on this compositor."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            exe = os.readlink(f"/proc/{pid}/exe")
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = f.read().split(b"\0")
        except OSError:
            continue
        if exe == os.path.realpath(program) and \
                f"XDG_RUNTIME_DIR={compositor.runtime}".encode() in environ:
            found.append(int(pid))
    return found


def case_idle_recipe(compositor):
    """The README's own line, its times cut to seconds, a lock and a power-off stand-in in it:
    each fires at its time while the saver runs (it returned once it covered the output), and a
    key then ends the saver."""
    lock, power = stand_in(compositor, "lock"), stand_in(compositor, "power-off")
    line = readme_idle_line()
    for long, short in (("300", "2"), ("600", "4"), ("900", "6")):
        line = line.replace(f"timeout {long} ", f"timeout {short} ")
    line = line.replace("'gyrolith-wayland -f'",
                        f"'{SHIPPED} -f >{compositor.folder}/saver.log 2>&1'")
    line = line.replace("'swaylock -f'", f"'{lock}.sh'")
    line = re.sub(r"'swaymsg \"output \* power off\"'", f"'{power}.sh'", line)
    assert lock + ".sh" in line and power + ".sh" in line and SHIPPED in line, line
    log = os.path.join(compositor.folder, "swayidle.log")
    with open(log, "wb") as out:
        daemon = subprocess.Popen(["sh", "-c", line],
                                  env=dict(compositor.env(), WAYLAND_DEBUG="1"),
                                  stdin=subprocess.DEVNULL, stdout=out, stderr=out)
    compositor.helpers.append(daemon)

    def registered():
        with open(log, "rb") as f:
            return f.read().count(b"get_idle") >= 3
    poll(registered, "swayidle's three timeouts registered")
    registered_by = time.time()
    saver = poll(lambda: saver_processes(compositor), "the saver started by the idle daemon")
    for path, at in ((lock, 4.0), (power, 6.0)):
        poll(lambda: os.path.exists(path), f"{os.path.basename(path)} to fire")
        with open(path) as f:
            fired = float(f.read()) - registered_by
        # Its timeout counts from the request, sent before the log showed it; a second more
        # for a slow start of the stand-in on a busy machine.
        assert at - 1.0 <= fired <= at + 3.0, f"{path} fired after {fired:.2f} s, not {at}"
        assert saver_processes(compositor), f"the saver ended before {path} fired"
    deadline = time.monotonic() + DEADLINE
    while saver_processes(compositor):
        subprocess.run(["wtype", "-s", "300", "-k", "space"], env=compositor.env(),
                       capture_output=True, timeout=DEADLINE)
        try:
            poll(lambda: not saver_processes(compositor), "the saver's end", timeout=5)
        except AssertionError:
            assert time.monotonic() < deadline, "a typed key did not end the saver"
    with open(os.path.join(compositor.folder, "saver.log"), "rb") as f:
        said = f.read().decode("utf-8", "replace")
    assert "gyrolith-wayland:" not in said, said
    del saver


def case_absolute_pointer(compositor):
    """An absolute pointer at rest over the first output, then jumping to the second: its
    first entry keeps it running, the entry after leaving ends it."""
    pointer = start_pointer(compositor, 2500, 5000)
    program = compositor.start(SHIPPED)
    program.wait_log(r"wl_pointer[@#]\d+\.enter\(", "the pointer entering its surface")
    wait_keeps_running(program, "the pointer entering")
    pointer.stdin.write("move 7500 5000\n")
    pointer.stdin.flush()
    status = program.wait_end("the pointer's jump to the other output")
    assert status == 0, f"status {status}:\n{program.tail()}"
    assert program.count(r"wl_pointer[@#]\d+\.leave\(") >= 1, "no leave reached it"


def case_silent_socket(compositor):
    """A socket that takes the connection and never answers: the end in bounded time, with
    the message and status 1."""
    import socket
    path = os.path.join(compositor.runtime, "wayland-silent")
    server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    server.bind(path)
    server.listen(1)
    try:
        began = time.monotonic()
        program = Program(compositor.env(WAYLAND_DISPLAY=path), os.path.join(
            compositor.folder, "silent.log"), [SHIPPED])
        compositor.programs.append(program)
        status = program.wait_end("the silent socket")
        took = time.monotonic() - began
    finally:
        server.close()
    assert status == 1, f"status {status}, not 1"
    assert program.messages()[-1:] == [
        "gyrolith-wayland: the Wayland display does not answer (waited 10 s)"], program.messages()
    assert took >= 9.5, f"gave up after {took:.1f} s"


def case_output_disabled(compositor):
    """An output disabled while it runs loses its surface (sway 1.10 removes its global), and
    enabled again is covered again with a fresh run; the run goes on throughout. (Debian 12's
    headless sway disables no output.)"""
    program = compositor.start(FIXED, GYROLITH_TEST_MILLISECONDS=str(NIGHT_MS))
    # The second output: a compositor may keep its last output on.
    output = "HEADLESS-2"
    width, height = compositor.pixel_sizes()[output]
    wait_same_picture(compositor, output, x11_frame(width, height, NIGHT_MS), "unclosed")
    asked = r"-> zwlr_layer_shell_v1[@#]\d+\.get_layer_surface\("
    compositor.swaymsg("output", output, "disable")
    program.wait_log(r"zwlr_layer_surface_v1[@#]\d+\.closed\(|wl_registry[@#]\d+\.global_remove\(",
                     "its surface closed or its output removed")
    assert program.running(), "the closed surface ended it:\n" + program.tail()
    compositor.swaymsg("output", output, "enable")
    program.wait_log(asked, "a new layer surface for the output", 2)
    # A fresh run on the same seed and moment: the first frame again.
    wait_same_picture(compositor, output, x11_frame(width, height, NIGHT_MS), "covered-again")
    assert program.running(), "ended after covering again:\n" + program.tail()


class ClosingProxy:
    """A socket between the saver and the compositor that passes everything both ways,
    descriptors included, and on ask sends the saver a layer surface's `closed` event, as a
    compositor does that takes a surface away while its output stays (no compositor here can
    be asked to)."""

    def __init__(self, compositor):
        import socket
        import threading
        self.socket = socket
        self.path = os.path.join(compositor.runtime, "wayland-proxy")
        self.upstream = os.path.join(compositor.runtime, compositor.display)
        self.listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.listener.bind(self.path)
        self.listener.listen(1)
        self.to_close = []
        self.lock = threading.Lock()
        self.ends = []
        self.thread = threading.Thread(target=self.serve, daemon=True)
        self.thread.start()

    def close_surface(self, object_id):
        with self.lock:
            self.to_close.append(object_id)

    def serve(self):
        import struct
        import threading
        socket = self.socket
        client, _ = self.listener.accept()
        server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        server.connect(self.upstream)
        self.ends = [client, server]

        def upward():
            try:
                while True:
                    data, fds, _, _ = socket.recv_fds(client, 65536, 28)
                    if not data:
                        break
                    socket.send_fds(server, [data], fds)
                    for fd in fds:
                        os.close(fd)
            except OSError:
                pass
            server.close()
        threading.Thread(target=upward, daemon=True).start()
        pending = b""
        import select
        try:
            while True:
                ready, _, _ = select.select([server], [], [], 0.05)
                if ready:
                    data, fds, _, _ = socket.recv_fds(server, 65536, 28)
                    if not data:
                        break
                    pending += data
                    whole = 0
                    while len(pending) - whole >= 8:
                        size = struct.unpack_from("<I", pending, whole + 4)[0] >> 16
                        if len(pending) - whole < size:
                            break
                        whole += size
                    if whole or fds:
                        socket.send_fds(client, [pending[:whole]], fds) if fds else \
                            client.sendall(pending[:whole])
                        pending = pending[whole:]
                    for fd in fds:
                        os.close(fd)
                with self.lock:
                    if pending or not self.to_close:
                        continue
                    object_id = self.to_close.pop(0)
                # zwlr_layer_surface_v1's event 1, closed, of no arguments.
                client.sendall(struct.pack("<II", object_id, (8 << 16) | 1))
        except OSError:
            pass
        client.close()

    def stop(self):
        for end in self.ends:
            try:
                end.shutdown(self.socket.SHUT_RDWR)
            except OSError:
                pass
        self.listener.close()
        self.thread.join(DEADLINE)


def case_closed_surface(compositor):
    """The compositor closes the saver's surface while its output stays: a new surface covers
    the output, with a fresh run (its first frame again), and the run goes on."""
    proxy = ClosingProxy(compositor)
    try:
        program = compositor.start(FIXED, GYROLITH_TEST_MILLISECONDS=str(NIGHT_MS),
                                   WAYLAND_DISPLAY=proxy.path)
        (output, (width, height)), = compositor.pixel_sizes().items()
        expected = x11_frame(width, height, NIGHT_MS)
        wait_same_picture(compositor, output, expected, "unclosed")
        asked = r"-> zwlr_layer_shell_v1[@#]\d+\.get_layer_surface\(new id " \
                r"zwlr_layer_surface_v1[@#](\d+)"
        first, = re.findall(asked, program.log())
        shown = program.frames_counted()
        proxy.close_surface(int(first))
        program.wait_log(r"zwlr_layer_surface_v1[@#]\d+\.closed\(", "the closed event")
        program.wait_log(asked, "a new layer surface for the output", 2)
        program.wait_log(r"fixed clock: frames \d+", "a frame on the new surface", shown + 1)
        wait_same_picture(compositor, output, expected, "covered-again")
        assert program.running(), "ended after covering again:\n" + program.tail()
        status = type_key_until_end(compositor, program)
        assert status == 0, f"a key after the new surface ended it with status {status}"
    finally:
        proxy.stop()


# The lock (ext-session-lock-v1): what the program asks and the compositor answers.
LOCK_ASKED = r"-> ext_session_lock_manager_v1[@#]\d+\.lock\(new id ext_session_lock_v1[@#]\d+\)"
LOCKED = r"ext_session_lock_v1[@#]\d+\.locked\(\)"
LOCK_SURFACE = r"-> ext_session_lock_v1[@#]\d+\.get_lock_surface\("
UNLOCKED = r"-> ext_session_lock_v1[@#]\d+\.unlock_and_destroy\(\)"
KEY = r"wl_keyboard[@#]\d+\.key\("
NO_LOCK_PROTOCOL = ("gyrolith-wayland: the compositor offers no session lock "
                    "(ext-session-lock-v1): cannot lock")
LOCK_REFUSED = "gyrolith-wayland: the compositor refused the lock (is another locker running?)"
NO_PASSWORD_CHECK = "gyrolith-wayland: cannot check passwords: "


def wait_locked(program):
    program.wait_log(LOCK_ASKED, "its request to lock the session")
    program.wait_log(LOCKED, "the compositor's word that the session is locked")


# WAYLAND_DEBUG's time on each line: the real-time clock's microseconds, modulo 2^32, written as
# milliseconds.
LOG_CLOCK_WRAP_MS = 2 ** 32 / 1000.0


def log_milliseconds(line):
    found = re.match(r"\[\s*(\d+)\.(\d+)\]", line)
    return int(found.group(1)) + int(found.group(2)) / 1000.0


def seconds_between(first, second):
    """Between two lines of a WAYLAND_DEBUG log."""
    return ((log_milliseconds(second) - log_milliseconds(first)) % LOG_CLOCK_WRAP_MS) / 1000.0


def seconds_since(line, moment):
    """From a line of a WAYLAND_DEBUG log to a moment of time.time()."""
    now = (int(moment * 1e6) % 2 ** 32) / 1000.0
    return ((now - log_milliseconds(line)) % LOG_CLOCK_WRAP_MS) / 1000.0


def keys_in(arguments):
    """How many keys wtype types for these arguments: a text's characters, one a -k."""
    count, rest = 0, list(arguments)
    while rest:
        if rest[0] == "-k":
            count, rest = count + 1, rest[2:]
        else:
            count, rest = count + len(rest[0]), rest[1:]
    return count


def type_keys(compositor, program, *arguments):
    """wtype's texts and -k keys typed in one go; returns once every one of them has reached the
    program (a press and a release each), with the log's line of the last."""
    program.wait_log(r"-> wl_seat[@#]\d+\.get_keyboard\(", "its keyboard")
    before = program.count(KEY)
    subprocess.run(["wtype", "-s", "300"] + list(arguments), env=compositor.env(), check=True,
                   capture_output=True, timeout=DEADLINE)
    wanted = before + 2 * keys_in(arguments)
    program.wait_log(KEY, f"the {keys_in(arguments)} keys typed to reach it", wanted)
    return [line for line in program.log().splitlines() if re.search(KEY, line)][wanted - 1]


def threads(program):
    """The program's threads that are its own (not the rasteriser's): their ids."""
    own = set()
    folder = f"/proc/{program.process.pid}/task"
    try:
        with open(f"/proc/{program.process.pid}/comm") as f:
            name = f.read()
        for task in os.listdir(folder):
            with open(f"{folder}/{task}/comm") as f:
                if f.read() == name:
                    own.add(task)
    except OSError:
        pass
    return own


def attempt(compositor, program, text, *keys):
    """A password typed and submitted (Return) that must not unlock: the check runs in a thread of
    its own, which comes and goes; once it has gone the session is still locked. Returns the
    seconds from the Return's arrival to the check's end (PAM's delay at least)."""
    before = threads(program)
    returned = type_keys(compositor, program, *([text] if text else []), *keys, "-k", "Return")
    checking = poll(lambda: threads(program) - before or not program.running(),
                    "the password check's thread")
    assert program.running(), "the attempt ended it:\n" + program.tail()
    poll(lambda: not (threads(program) & checking), "the password check's end")
    ended = time.time()
    assert program.running() and program.count(UNLOCKED) == 0, \
        "a wrong password unlocked it:\n" + program.tail()
    return seconds_since(returned, ended)


def unlock(compositor, program, *keys):
    """The keys, the right password among them, then Return: the session unlocked, the program
    ended with status 0."""
    type_keys(compositor, program, *keys, "-k", "Return")
    status = program.wait_end("the unlock")
    assert status == 0, f"status {status} after the right password:\n{program.tail()}"
    assert program.count(UNLOCKED) == 1, "ended without unlocking:\n" + program.tail()
    assert program.messages() == [], program.messages()


def scene_shown(compositor, output):
    """The output's picture when it shows a scene (many colours, not one), else None."""
    path = os.path.join(PICTURES, f"lock-{output}.png")
    if not compositor.grim(output, path):
        return None
    rgb = raw_rgb(path)
    return rgb if len(set(rgb[i:i + 3] for i in range(0, len(rgb), 3 * 101))) > 8 else None


def one_colour(compositor, output):
    path = os.path.join(PICTURES, f"lock-{output}.png")
    if not compositor.grim(output, path):
        return None
    rgb = raw_rgb(path)
    return rgb[:3] if len(set(rgb[i:i + 3] for i in range(0, len(rgb), 3))) == 1 else None


def case_input_before_the_delay(compositor):
    program = compositor.start(INSTALLED, "--lock-after", "600")
    program.wait_frames(1, "the first frame")
    status = type_key_until_end(compositor, program)
    assert status == 0, f"status {status}:\n{program.tail()}"
    assert program.count(LOCK_ASKED) == 0, "locked before its delay:\n" + program.tail()


def case_locks_after_the_delay(compositor, seconds):
    """Locked once the delay has passed (by the protocol log's own clock), the scene moving on
    the lock surface; input then keeps it locked and running."""
    program = compositor.start(INSTALLED, "--lock-after", str(seconds))
    program.wait_frames(1, "the saver's first frame")
    wait_locked(program)
    lines = program.log().splitlines()
    asked = next(line for line in lines if re.search(LOCK_ASKED, line))
    took = seconds_between(lines[0], asked)
    assert took >= seconds - 0.05, f"locked {took:.2f} s after its start, not {seconds}"
    (output, _), = compositor.output_modes().items()
    first = poll(lambda: scene_shown(compositor, output), "the scene on the lock surface")
    poll(lambda: (scene_shown(compositor, output) or first) != first, "the locked scene moving")
    type_keys(compositor, program, "x")
    wait_keeps_running(program, "a key while locked")
    assert program.count(UNLOCKED) == 0, "a key unlocked it"


def outside_prompt(width, height, got, expected):
    """Whether the pictures differ, and only in the lower half, around its middle."""
    columns = set()
    rows = set()
    for index in range(0, min(len(got), len(expected)), 3):
        if got[index:index + 3] != expected[index:index + 3]:
            rows.add(index // 3 // width)
            columns.add(index // 3 % width)
    if not rows:
        return False
    middle = (min(columns) + max(columns)) / 2
    return min(rows) >= height // 2 and abs(middle - width / 2) <= width / 20


def case_prompt_over_the_scene(compositor):
    """Locked at once, the lock surface shows the X11 hack's frame byte for byte; after a key,
    the prompt is over the scene, which it changes only low in the middle. The clock of this
    build stands still, so nothing is drawn anew until the output's mode changes: the frame then
    drawn at the new size has the prompt."""
    program = compositor.start(FIXED, "--lock", GYROLITH_TEST_MILLISECONDS=str(NIGHT_MS))
    wait_locked(program)
    (output, (width, height)), = compositor.pixel_sizes().items()
    wait_same_picture(compositor, output, counted_frame(program, width, height, NIGHT_MS),
                      "locked")
    type_keys(compositor, program, "x")
    shown = program.frames_counted()
    compositor.swaymsg("output", output, "mode", "800x600")
    program.wait_log(r"fixed clock: frames \d+", "a frame at the new size", shown + 1)
    (output, (width, height)), = compositor.pixel_sizes().items()
    assert (width, height) == (800, 600), (width, height)
    path = os.path.join(PICTURES, "lock-prompt.png")

    def prompt_shown():
        if not compositor.grim(output, path):
            return False
        expected = raw_rgb(x11_frame(width, height, NIGHT_MS, program.frames_counted()))
        return outside_prompt(width, height, raw_rgb(path), expected)
    poll(prompt_shown, "the prompt over the scene, low in the middle", interval=0.2)
    assert program.running() and program.count(UNLOCKED) == 0, program.tail()


def case_password(compositor, wrong, right):
    """Locked at once: each wrong try (a text and keys) keeps it locked, with PAM's delay; then
    `right`, the keys that make the right password, unlocks it with status 0."""
    program = compositor.start(INSTALLED, "--lock")
    wait_locked(program)
    program.wait_log(LOCK_SURFACE, "its lock surface")
    program.wait_frames(1, "a frame on the lock surface")
    for keys in wrong:
        took = attempt(compositor, program, *keys)
        assert took >= 1.0, f"a wrong password refused after {took:.2f} s: no PAM delay"
    unlock(compositor, program, *right)


def case_killed_while_locked(compositor):
    """A saver's scene under the lock (a picture known to the byte); the locker killed: the
    compositor keeps the session locked and shows one colour, nothing of the scene."""
    under = compositor.start(FIXED, GYROLITH_TEST_MILLISECONDS=str(DAY_MS))
    (output, (width, height)), = compositor.pixel_sizes().items()
    wait_same_picture(compositor, output, counted_frame(under, width, height, DAY_MS), "under")
    under_rgb = raw_rgb(x11_frame(width, height, DAY_MS, max(1, under.frames_counted())))
    program = compositor.start(INSTALLED, "--lock")
    wait_locked(program)
    poll(lambda: scene_shown(compositor, output) not in (None, under_rgb), "the lock's own scene")
    program.process.kill()
    assert program.wait_end("SIGKILL") == -signal.SIGKILL
    poll(lambda: one_colour(compositor, output), "one colour over the locked session")
    assert under.running(), "the saver under the lock ended"


def case_core_dump(compositor):
    """After a wrong try, a core dump of the process holds its environment (a marker in it) but
    not the password typed."""
    marker = "gyrolith-marker-" + os.urandom(8).hex()
    program = compositor.start(INSTALLED, "--lock", GYROLITH_TEST_MARKER=marker)
    wait_locked(program)
    program.wait_frames(1, "a frame on the lock surface")
    typed = "Quartz" + os.urandom(8).hex()
    attempt(compositor, program, typed)
    core = os.path.join(compositor.folder, "core")
    subprocess.run(["gcore", "-o", core, str(program.process.pid)], check=True,
                   capture_output=True, stdin=subprocess.DEVNULL, timeout=DEADLINE * 3)
    with open(f"{core}.{program.process.pid}", "rb") as f:
        dump = f.read()
    os.remove(f"{core}.{program.process.pid}")
    assert marker.encode() in dump, "the dump does not hold the process's memory"
    for piece in (typed, typed[6:]):
        for encoded in (piece.encode(), piece.encode("utf-32-le")):
            assert encoded not in dump, "the dump holds the typed password"
    assert program.running(), "the dump ended it"


def case_lock_refusal(compositor, arguments, message, wrap=(), locker=False):
    """It refuses to lock, with its one message (ending with ": ", its beginning) and status 1,
    never locked and taking no key. `wrap` runs it through a command of root's first; `locker`
    has swaylock hold the lock before it, which the password then still unlocks."""
    if locker:
        swaylock = start_swaylock(compositor)
    command = ([INSTALLED] if DEBIAN == "13" else [SHIPPED]) + list(arguments)
    if compositor.locking:
        command = compositor.as_user(command)
    program = Program(compositor.env(), os.path.join(compositor.folder, "refused.log"),
                      list(wrap) + command)
    compositor.programs.append(program)
    status = program.wait_end("the refusal")
    assert status == 1, f"status {status}, not 1:\n{program.tail()}"
    said = program.messages()
    assert len(said) == 1 and (said[0].startswith(message) if message.endswith(": ") else
                               said[0] == message), f"said {said}, not {message!r}"
    assert program.count(LOCKED) == 0 and program.count(KEY) == 0, program.tail()
    if message == NO_PASSWORD_CHECK:
        why = said[0][len(message):]
        assert "gyrolith-wayland" in why, f"{why!r} does not name the PAM service"
        assert program.count(LOCK_ASKED) == 0, "asked for a lock it could not undo"
    if locker:
        type_swaylock_password(compositor, swaylock)


def start_swaylock(compositor, colour="335577"):
    """swaylock -f as the compositor's user: it returns once the session is locked. Its
    processes (it keeps a child for PAM)."""
    # Its output to a file: the process that stays would hold a pipe open.
    with open(os.path.join(compositor.folder, "swaylock.log"), "ab") as log:
        subprocess.run(compositor.as_user([SWAYLOCK, "-f", "-c", colour]), env=compositor.env(),
                       check=True, stdout=log, stderr=log, stdin=subprocess.DEVNULL,
                       timeout=DEADLINE)
    return set(poll(lambda: processes_of(compositor, SWAYLOCK), "swaylock's processes"))


def type_swaylock_password(compositor, processes):
    subprocess.run(["wtype", "-s", "300", LOCK_PASSWORD, "-k", "Return"], env=compositor.env(),
                   check=True, capture_output=True, timeout=DEADLINE)
    poll(lambda: not processes & set(processes_of(compositor, SWAYLOCK)),
         "swaylock to unlock and end")


def case_saver_beside_swaylock(compositor):
    """swaylock holds the lock, the plain saver starts: a key typed then reaches swaylock (its
    indicator shows) and leaves the saver running; the password typed next unlocks swaylock."""
    swaylock = start_swaylock(compositor)
    (output, _), = compositor.output_modes().items()
    colour = poll(lambda: one_colour(compositor, output), "swaylock's colour over the output")
    saver = compositor.start(INSTALLED)
    saver.wait_frames(1, "the saver's first frame")
    subprocess.run(["wtype", "-s", "300", "-k", "Escape"], env=compositor.env(), check=True,
                   capture_output=True, timeout=DEADLINE)
    poll(lambda: one_colour(compositor, output) != colour or not saver.running(),
         "swaylock's indicator at the key")
    assert saver.running(), "the key ended the saver:\n" + saver.tail()
    assert saver.count(KEY) == 0, "the saver took a key of swaylock's:\n" + saver.tail()
    type_swaylock_password(compositor, swaylock)
    assert saver.running(), "the password ended the saver:\n" + saver.tail()


def case_daemonized_lock(compositor):
    """-f with --lock returns with status 0 once the compositor has said that the session is
    locked (so that an idle daemon's before-sleep may wait for it); the process that stays holds
    the lock until the password."""
    program = compositor.start(INSTALLED, "-f", "--lock")
    status = program.wait_end("the return of -f")
    # The process that stays writes to the same log: the compositor's word is in it already.
    assert status == 0 and program.count(LOCKED) == 1, f"status {status}:\n{program.tail()}"
    stays, = poll(lambda: processes_of(compositor, INSTALLED), "the process that stays")
    before = program.count(KEY)
    subprocess.run(["wtype", "-s", "300", LOCK_PASSWORD, "-k", "Return"], env=compositor.env(),
                   check=True, capture_output=True, timeout=DEADLINE)
    poll(lambda: stays not in processes_of(compositor, INSTALLED), "the unlock's end")
    assert program.count(KEY) > before and program.count(UNLOCKED) == 1, program.tail()


def case_lock_pictures(compositor):
    """Locked at once on two outputs, each lock surface equals the X11 hack's frame of its
    size; an output created while locked gets a lock surface of its own with its frame."""
    program = compositor.start(FIXED, "--lock", GYROLITH_TEST_MILLISECONDS=str(DAY_MS))
    wait_locked(program)
    sizes = compositor.pixel_sizes()
    for output, (width, height) in sorted(sizes.items()):
        wait_same_picture(compositor, output, x11_frame(width, height, DAY_MS), "locked")
    compositor.swaymsg("create_output")
    poll(lambda: len(compositor.output_modes()) == len(sizes) + 1, "the created output")
    program.wait_log(LOCK_SURFACE, "a lock surface for the created output", len(sizes) + 1)
    (added, (width, height)), = [(o, s) for o, s in compositor.pixel_sizes().items()
                                 if o not in sizes]
    wait_same_picture(compositor, added, x11_frame(width, height, DAY_MS), "added-locked")
    assert program.running() and program.count(UNLOCKED) == 0, program.tail()


HEADLESS = ((640, 480),)
TWO = ((640, 480), (800, 600))
HIDPI = ((640, 480, "scale 2"),)
TURNED = ((640, 480, "transform 90"),)
FULL_HD = ((1920, 1080),)
CASES = [
    # name, compositor (outputs or "weston"), the case and its arguments
    ("one output's picture by night", HEADLESS, case_pictures, (NIGHT_MS,)),
    ("two outputs' pictures by day", TWO, case_pictures, (DAY_MS,)),
    ("an output turned 90 degrees", TURNED, case_pictures, (DAY_MS,)),
    ("a typed key ends it", HEADLESS, case_key_ends_it, ()),
    ("a pointer motion ends it, its entering does not", HEADLESS, case_pointer, ("nudge",)),
    ("a click ends it, the entering does not", HEADLESS, case_pointer, ("click",)),
    # Sway 1.10 gives a wheel turned over a surface mapped under the resting pointer to no
    # one (no entering, no axis): Debian 13 turns it under labwc.
    ("the wheel ends it, the entering does not", "labwc" if DEBIAN == "13" else HEADLESS,
     case_pointer, ("wheel",)),
    ("an absolute pointer's jump to another output ends it", TWO, case_absolute_pointer, ()),
    ("swayidle starts it after its timeout", HEADLESS, case_idle_daemon_starts_it, ()),
    ("a seat cursor move postpones the start", HEADLESS, case_cursor_move_postpones_it, ()),
    ("the README's idle line: saver, lock and power-off each on time", HEADLESS,
     case_idle_recipe, ()),
    ("outputs created and removed while it runs", "nested", case_outputs_come_and_go, ()),
    ("a surface closed while its output stays is replaced", HEADLESS, case_closed_surface, ()),
    ("a hidden output gets no frame", "nested", case_hidden_output_draws_nothing, ()),
    ("no WAYLAND_DISPLAY", HEADLESS, case_refusal,
     ({"WAYLAND_DISPLAY": None, "XDG_RUNTIME_DIR": "/nonexistent"},
      "cannot connect to the Wayland display")),
    ("a socket that never answers", HEADLESS, case_silent_socket, ()),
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
    ("-f: a failed start still says why, with status 1", HEADLESS, case_refusal,
     ({"__EGL_VENDOR_LIBRARY_FILENAMES": "/nonexistent.json"},
      "cannot use OpenGL through EGL", ("-f",))),
    ("a bad option: the hack's message", HEADLESS, case_refusal,
     ({}, '--detail takes low, middle or high, not "huge"', ("--detail", "huge"))),
]
# /etc/pam.d hidden from the program alone: a mount namespace of its own, an empty folder there.
NO_PAM_FILES = ("unshare", "--mount", "--propagation", "private", "sh", "-c",
                'mount -t tmpfs none /etc/pam.d && exec "$@"', "no-pam-files")
# Debian 12's sway 1.7 offers no fractional scale: the whole buffer scale.
DEBIAN12_CASES = [
    ("scale 2 by night", HIDPI, case_pictures, (NIGHT_MS,)),
    ("scale 2 by day", HIDPI, case_pictures, (DAY_MS,)),
    ("scale 1 to 2 while it runs, by day", HEADLESS, case_scale_changes,
     (DAY_MS, ("scale", "2"), r"wl_surface[@#]\d+\.set_buffer_scale\(2\)")),
    ("scale 2 to 1 while it runs, by night", HIDPI, case_scale_changes,
     (NIGHT_MS, ("scale", "1"), r"wl_surface[@#]\d+\.set_buffer_scale\(1\)")),
    ("weston: the compositor offers no layer-shell", "weston", case_refusal,
     ({}, "the compositor offers no layer-shell")),
    ("--lock: sway 1.7 offers no session lock", HEADLESS, case_lock_refusal,
     (("--lock",), NO_LOCK_PROTOCOL)),
    ("--lock-after: sway 1.7's refusal comes at the start", HEADLESS, case_lock_refusal,
     (("--lock-after", "600"), NO_LOCK_PROTOCOL)),
]
# Debian 13's sway 1.10 and labwc 0.8: fractional scales through the viewport.
DEBIAN13_CASES = [
    ("an output disabled and enabled again is covered again", TWO, case_output_disabled, ()),
    ("scale 1.5 by night", ((1920, 1080, "scale 1.5"),), case_pictures, (NIGHT_MS,)),
    ("scale 1.25 by day", ((1920, 1080, "scale 1.25"),), case_pictures, (DAY_MS,)),
    ("scale 1.5 to 1.25 while it runs, by night", ((1920, 1080, "scale 1.5"),),
     case_scale_changes, (NIGHT_MS, ("scale", "1.25"),
                          r"wp_viewport[@#]\d+\.set_destination\(1536, 864\)")),
    ("scale 1 to 1.5 while it runs, by day", FULL_HD, case_scale_changes,
     (DAY_MS, ("scale", "1.5"), r"wp_viewport[@#]\d+\.set_destination\(1280, 720\)")),
    ("transform 90 while it runs", HEADLESS, case_scale_changes,
     (DAY_MS, ("transform", "90"), r"wp_viewport[@#]\d+\.set_destination\(480, 640\)")),
    # labwc draws its cursor at (100, 100) of the layout, where no pointer entered the saver's
    # surface to hide it: the pictures are of the output beside that one.
    ("labwc: a picture by day", ("labwc", ((320, 240), (640, 480))), case_pictures,
     (DAY_MS, ("HEADLESS-1",))),
    ("labwc: scale 1.5 by night", ("labwc", ((320, 240), (1920, 1080, "--scale 1.5"))),
     case_pictures, (NIGHT_MS, ("HEADLESS-1",))),
    ("labwc: a typed key ends it", "labwc", case_key_ends_it, ()),
    ("labwc: the pointer's entering keeps it, a motion ends it", "labwc", case_pointer,
     ("nudge",)),
    # The lock, on sway 1.10 as the lock cases' user.
    ("lock: input within the delay ends it unlocked", "lock", case_input_before_the_delay, ()),
    ("lock: after the delay it locks, the scene goes on, a key keeps it locked", "lock",
     case_locks_after_the_delay, (3,)),
    ("lock: the scene on the lock surface, the prompt over it at a key", "lock",
     case_prompt_over_the_scene, ()),
    ("lock: a wrong password keeps it locked, the right one unlocks", "lock", case_password,
     ([("Wrong-guess-1",)], (LOCK_PASSWORD,))),
    ("lock: Backspace removes one character, Escape clears them all", "lock", case_password,
     ([(LOCK_PASSWORD + "xy", "-k", "BackSpace")],
      ("Junk", "-k", "Escape", LOCK_PASSWORD + "z", "-k", "BackSpace"))),
    ("lock: a password beyond the capacity is cut, the right one unlocks after", "lock",
     case_password, ([("a" * (PASSWORD_CAPACITY + 100),)], (LOCK_PASSWORD,))),
    ("lock: killed while locked, the session stays locked and shows nothing", "lock",
     case_killed_while_locked, ()),
    ("lock: a core dump after a wrong try holds no copy of it", "lock", case_core_dump, ()),
    ("lock: no PAM service, refused before any key", "lock", case_lock_refusal,
     (("--lock",), NO_PASSWORD_CHECK, NO_PAM_FILES)),
    ("lock: another locker holds the lock, refused; that one still unlocks", "lock",
     case_lock_refusal, (("--lock",), LOCK_REFUSED, (), True)),
    ("lock: -f returns once the session is locked", "lock", case_daemonized_lock, ()),
    ("lock: two outputs each with its scene, one created while locked covered", ("lock", TWO),
     case_lock_pictures, ()),
    ("swaylock holds the lock: the saver started after it takes none of its keys", "lock",
     case_saver_beside_swaylock, ()),
]
CASES += DEBIAN13_CASES if DEBIAN == "13" else DEBIAN12_CASES


class WaylandHostTest(unittest.TestCase):
    def test_cases(self):
        only = os.environ.get("WAYLAND_CASES")
        times = []
        failed = []
        for name, outputs, case, arguments in CASES:
            if only and not re.search(only, name):
                continue
            with self.subTest(name):
                failed.append(name)
                began = time.monotonic()
                if isinstance(outputs, str):
                    compositor = Compositor(kind=outputs)
                elif isinstance(outputs[0], str):
                    compositor = Compositor(outputs[1], kind=outputs[0])
                else:
                    compositor = Compositor(outputs)
                with compositor:
                    case(compositor, *arguments)
                times.append((name, time.monotonic() - began))
                failed.pop()
        for name, seconds in times:
            print(f"  {seconds:6.2f} s  {name}")
        if failed:
            print(f"  the pictures are in {PICTURES}")
        else:
            shutil.rmtree(PICTURES, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
