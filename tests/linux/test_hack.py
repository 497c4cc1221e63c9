"""The Linux hack end to end: under a real xscreensaver daemon, as a preview inside another
client's window, in a window of its own, its refusals, and its package.

Runs on the display in $DISPLAY (tests/linux/run.sh starts an Xvfb of its own)."""

import ctypes
import ctypes.util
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
import xml.etree.ElementTree as ElementTree

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, "tests", "wine"))
sys.path.insert(0, os.path.join(TOP, "tests", "support"))
from x_displays import free_display_numbers  # noqa: E402
# The screen helpers are shared.
from harness import (SWEEP_FRAMES, poll, poll_frames, screenshot,  # noqa: E402
                     wait_first_frame, wait_new_frames)

HACK = os.path.join(TOP, "build", "linux", "gyrolith")
SETTINGS_XML = os.path.join(TOP, "hosts", "x11", "gyrolith.xml")

# Generous limits for a loaded machine; every wait polls and ends as soon as it can.
START_TIMEOUT = 30.0
# The daemon sometimes sends its SIGTERM a few seconds late.
END_TIMEOUT = 15.0

DAY = (241, 241, 241)  # the day a run starts in
DAY_TOGGLED = (241, 241, 240)  # the day Enter switches to
NIGHT = (0, 0, 0)
MAGENTA = (255, 0, 255)


def hack_env(**extra):
    env = dict(os.environ)
    env.pop("XSCREENSAVER_WINDOW", None)
    env.update(extra)
    return env


def process_ended(pid):
    """True once the process is gone or only its zombie is left."""
    try:
        with open("/proc/%d/stat" % pid) as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] == "Z"
    except FileNotFoundError:
        return True


def processes_of(program):
    """Pids of the processes whose first argument is `program`, zombies left out."""
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as cmdline:
                first = cmdline.read().split(b"\0")[0]
        except OSError:
            continue
        if first == program.encode() and not process_ended(int(entry)):
            pids.append(int(entry))
    return pids


def processor_share(pid, seconds=1.0):
    """The processors a process used over the next `seconds`, user and system time."""
    def used():
        with open("/proc/%d/stat" % pid) as stat:
            fields = stat.read().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    start, since = used(), time.monotonic()
    time.sleep(seconds)  # the span measured, not a wait for a condition
    return (used() - start) / (time.monotonic() - since)


def wait_idle(pid, message):
    """Polls until the process uses next to no processor over a second: it draws nothing."""
    shares = []

    def idle():
        shares.append(processor_share(pid))
        return shares[-1] < 0.03

    if not poll(idle, timeout=START_TIMEOUT, interval=0):
        raise AssertionError("%s (processors used a second: %s)" %
                             (message, ", ".join("%.2f" % s for s in shares[-5:])))


def window_geometry(window):
    """(x, y, width, height) of a window on the screen, or None when it does not exist."""
    result = subprocess.run(["xwininfo", "-id", str(window)], capture_output=True, text=True,
                            timeout=30)
    if result.returncode != 0:
        return None
    values = {}
    for key, name in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                      ("w", "Width"), ("h", "Height")):
        values[key] = int(re.search(name + r":\s+(-?\d+)", result.stdout).group(1))
    return values["x"], values["y"], values["w"], values["h"]


def screen_size():
    shot = screenshot()
    return shot.width, shot.height


def differs(a, b, x, y, width, height):
    """Whether two screenshots differ anywhere inside a region."""
    for row in range(y, y + height):
        start = (row * a.width + x) * 3
        if a.data[start:start + width * 3] != b.data[start:start + width * 3]:
            return True
    return False


def scene_columns(shot, x, y, width, height):
    """The columns, relative to the region, of its pixels that are neither background (day
    or night) nor magenta: the stage and the instrument."""
    plain = (DAY, NIGHT, MAGENTA)
    columns = []
    for row in range(y, y + height):
        start = (row * shot.width + x) * 3
        line = shot.data[start:start + width * 3]
        for i in range(0, width * 3, 3):
            p = line[i:i + 3]
            if all(max(abs(p[k] - c[k]) for k in range(3)) > 24 for c in plain):
                columns.append(i // 3)
    return columns


def outside_equal(a, b, box):
    """Whether two screenshots agree everywhere outside box = (x, y, width, height)."""
    x, y, w, h = box
    for row in range(a.height):
        start = row * a.width * 3
        line_a = a.data[start:start + a.width * 3]
        line_b = b.data[start:start + a.width * 3]
        if y <= row < y + h:
            if line_a[:x * 3] != line_b[:x * 3] or line_a[(x + w) * 3:] != line_b[(x + w) * 3:]:
                return False
        elif line_a != line_b:
            return False
    return True


def wait_moving_picture(box, message):
    """Polls until the picture inside box = (x, y, width, height) differs from its first look."""
    first = screenshot()
    if not poll(lambda: differs(first, screenshot(), *box), timeout=START_TIMEOUT, interval=0.05):
        raise AssertionError(message)


def wait_scene_fills(box, message):
    """Polls until the scene fills box = (x, y, width, height): no magenta is left and the
    stage and the instrument stand in its middle. The camera always looks at the instrument's
    axis, so they centre on the picture; a picture of another size or place would centre on
    its own middle. Returns the screenshot."""
    x, y, w, h = box
    state = {}

    def drawn(shot):
        columns = scene_columns(shot, x, y, w, h)
        state["shot"] = shot
        state["magenta"] = shot.count(MAGENTA, *box)
        state["centre"] = sum(columns) / len(columns) / w if columns else None
        return (state["magenta"] == 0 and len(columns) >= w * h // 200 and
                abs(state["centre"] - 0.5) <= 0.08)

    try:
        poll_frames(drawn, SWEEP_FRAMES, message, frame_timeout=START_TIMEOUT)
    except AssertionError as failure:
        raise AssertionError("%s (magenta pixels %s, scene centred at %s of the width)" %
                             (failure, state.get("magenta"), state.get("centre"))) from None
    return state["shot"]


def default_end_signals():
    """In a child before its exec: the end signals' default actions, whatever was inherited."""
    for number in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(number, signal.SIG_DFL)


def end_process(process):
    """Kills a process a failed check left running, so that it draws over no later test."""
    if process.poll() is None:
        process.kill()
        process.wait(timeout=30)


class own_server:
    """An Xvfb of the test's own on a free display number (extra arguments to the server), up
    once a client can connect; the value is its display name. Killed at the end."""

    def __init__(self, *arguments):
        self.arguments = list(arguments)

    def __enter__(self):
        numbers = free_display_numbers(1)
        if not numbers:
            raise AssertionError("no free display number")
        number = numbers[0]
        self.name = ":%d" % number
        self.server = subprocess.Popen(["Xvfb", self.name, "-screen", "0", "640x480x24",
                                        "-nolisten", "tcp"] + self.arguments,
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       stdin=subprocess.DEVNULL)

        def accepts():
            return subprocess.run(["xdpyinfo", "-display", self.name], capture_output=True,
                                  timeout=30).returncode == 0

        if not poll(accepts, timeout=START_TIMEOUT, interval=0.05):
            self.__exit__()
            raise AssertionError("the Xvfb on %s did not start" % self.name)
        return self.name

    def kill(self):
        if self.server.poll() is None:
            self.server.kill()
        self.server.wait(timeout=30)

    def __exit__(self, *exc):
        self.kill()


def input_only_window():
    """A new InputOnly window on $DISPLAY, through a connection that stays open for the test
    run; its id."""
    xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XDefaultRootWindow.restype = ctypes.c_ulong
    xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    xlib.XCreateWindow.restype = ctypes.c_ulong
    xlib.XCreateWindow.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_int] * 2 + \
        [ctypes.c_uint] * 3 + [ctypes.c_int, ctypes.c_uint, ctypes.c_void_p, ctypes.c_ulong,
                               ctypes.c_void_p]
    xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    display = xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
    assert display, "cannot open the X display"
    input_only = 2
    window = xlib.XCreateWindow(display, xlib.XDefaultRootWindow(display), 0, 0, 50, 50, 0, 0,
                                input_only, None, 0, None)
    xlib.XSync(display, 0)
    _kept_connections.append((xlib, display))
    return window


_kept_connections = []


class on_display:
    """$DISPLAY names another server while this lasts, for the screen helpers."""

    def __init__(self, name):
        self.name = name

    def __enter__(self):
        self.kept = os.environ["DISPLAY"]
        os.environ["DISPLAY"] = self.name

    def __exit__(self, *exc):
        os.environ["DISPLAY"] = self.kept


class server_grabbed:
    """Another client holds the server grabbed while this lasts: it answers no one else."""

    def __init__(self, name):
        self.name = name

    def __enter__(self):
        self.xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.xlib.XOpenDisplay.restype = ctypes.c_void_p
        self.xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        for name in ("XGrabServer", "XUngrabServer", "XCloseDisplay"):
            getattr(self.xlib, name).argtypes = [ctypes.c_void_p]
        self.xlib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.display = self.xlib.XOpenDisplay(self.name.encode())
        assert self.display, "cannot open the X display"
        self.xlib.XGrabServer(self.display)
        self.xlib.XSync(self.display, 0)

    def __exit__(self, *exc):
        self.xlib.XUngrabServer(self.display)
        self.xlib.XCloseDisplay(self.display)


class server_stopped:
    """The test's own server stopped (SIGSTOP) while this lasts, and always started again."""

    def __init__(self, server):
        self.server = server

    def __enter__(self):
        os.kill(self.server.server.pid, signal.SIGSTOP)

    def __exit__(self, *exc):
        os.kill(self.server.server.pid, signal.SIGCONT)


class DaemonTest(unittest.TestCase):
    """A real xscreensaver daemon, configured to run only this hack, starts and ends it."""

    def setUp(self):
        # The daemon refuses to launch hacks as root: then it runs as nobody, with the hack and
        # its home in folders that nobody can reach (a checkout under /root is not).
        self.as_root = os.geteuid() == 0
        self.folder = tempfile.mkdtemp(prefix="gyrolith-hack-", dir="/tmp")
        self.addCleanup(shutil.rmtree, self.folder, True)
        os.chmod(self.folder, 0o755)
        self.hack = os.path.join(self.folder, "gyrolith")
        shutil.copy(HACK, self.hack)
        os.chmod(self.hack, 0o755)
        home = os.path.join(self.folder, "home")
        os.mkdir(home)
        with open(os.path.join(home, ".xscreensaver"), "w") as settings:
            settings.write("mode: one\nselected: 0\nlock: False\nfade: False\nunfade: False\n"
                           "splash: False\ntimeout: 0:30:00\ncycle: 0:00:00\n"
                           "dpmsEnabled: False\nverbose: True\n"
                           "programs: GL: %s --root \\n\n" % self.hack)
        command = ["xscreensaver", "-no-splash", "-verbose"]
        if self.as_root:
            nobody = pwd.getpwnam("nobody")
            for path in (home, os.path.join(home, ".xscreensaver")):
                os.chown(path, nobody.pw_uid, nobody.pw_gid)
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
        self.log_path = os.path.join(self.folder, "daemon.log")
        log = open(self.log_path, "w")
        self.addCleanup(log.close)
        env = hack_env(HOME=home)
        self.daemon = subprocess.Popen(command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                       stderr=subprocess.STDOUT)
        self.addCleanup(self.stop_daemon)
        self.assertTrue(poll(lambda: self.command("-version").returncode == 0,
                             timeout=START_TIMEOUT, interval=0.2),
                        "the daemon did not answer:\n" + self.log())

    def stop_daemon(self):
        if self.daemon.poll() is None:
            self.daemon.terminate()
            try:
                self.daemon.wait(timeout=30)
            except subprocess.TimeoutExpired:
                self.daemon.kill()
                self.daemon.wait(timeout=30)
        for pid in processes_of(self.hack):
            os.kill(pid, signal.SIGKILL)

    def command(self, option):
        return subprocess.run(["xscreensaver-command", option], capture_output=True, text=True,
                              timeout=60, stdin=subprocess.DEVNULL)

    def log(self):
        with open(self.log_path, errors="replace") as log:
            return log.read()

    def test_activation_shows_the_moving_hack_full_screen_and_deactivation_ends_it(self):
        self.assertEqual(self.command("-activate").returncode, 0)
        pids = poll(lambda: processes_of(self.hack), timeout=START_TIMEOUT, interval=0.2)
        self.assertTrue(pids, "the daemon started no hack:\n" + self.log())
        self.assertEqual(len(pids), 1, pids)
        pid = pids[0]
        with open("/proc/%d/environ" % pid, "rb") as environ:
            variables = dict(entry.split(b"=", 1) for entry in environ.read().split(b"\0")
                             if b"=" in entry)
        window = variables[b"XSCREENSAVER_WINDOW"].decode()
        width, height = screen_size()
        self.assertEqual(window_geometry(window), (0, 0, width, height))

        wait_scene_fills((0, 0, width, height), "the hack's picture does not fill the screen")
        wait_moving_picture((0, 0, width, height), "the hack's picture does not move")

        self.assertEqual(self.command("-deactivate").returncode, 0)
        self.assertTrue(poll(lambda: process_ended(pid), timeout=END_TIMEOUT, interval=0.1),
                        "the hack still runs after the deactivation:\n" + self.log())
        for line in self.log().splitlines():
            if "gyrolith" in line or " %d" % pid in line:
                self.assertIsNone(re.search(r"crash|signal|abnormal|core|status [1-9]", line),
                                  line)


class RefusalTest(unittest.TestCase):
    """Each refusal is one line on standard error and a non-zero status, never a crash."""

    def run_hack(self, arguments, env=None):
        result = subprocess.run([HACK] + arguments, capture_output=True, text=True, timeout=60,
                                env=env or hack_env(), stdin=subprocess.DEVNULL)
        lines = result.stderr.splitlines()
        self.assertEqual(len(lines), 1, result.stderr)
        # Negative: ended by a signal.
        self.assertGreater(result.returncode, 0, result.stderr)
        return lines[0]

    def test_bad_options_and_windows_are_refused_with_a_line(self):
        cases = [
            (["--colour", "red"], None, "gyrolith: unknown option --colour"),
            (["--detail", "ultra"], None, "gyrolith: --detail takes low, middle or high"),
            (["-delay", "fast"], None, "gyrolith: --delay takes microseconds"),
            (["--window-id", "0x7ffffff0"], None, "gyrolith: no window 0x7ffffff0"),
            (["--window-id", "2147483632"], None, "gyrolith: no window 0x7ffffff0"),
            (["--root"], hack_env(XSCREENSAVER_WINDOW="0x7ffffff0"),
             "gyrolith: no window 0x7ffffff0"),
            (["--root"], hack_env(XSCREENSAVER_WINDOW="saver"),
             "gyrolith: XSCREENSAVER_WINDOW is not a window id"),
            # Shown escaped, on the one line.
            (["--root"], hack_env(XSCREENSAVER_WINDOW="0x2\n0x3"),
             'gyrolith: XSCREENSAVER_WINDOW is not a window id: "0x2\\n0x3"'),
        ]
        for arguments, env, message in cases:
            with self.subTest(arguments=arguments):
                self.assertTrue(self.run_hack(arguments, env).startswith(message))

    def test_an_input_only_window_is_refused_with_a_line(self):
        window = input_only_window()
        self.assertEqual(self.run_hack(["--window-id", "0x%x" % window]),
                         "gyrolith: window 0x%x is input-only and cannot be drawn in" % window)

    def test_a_display_without_glx_is_refused_with_a_line(self):
        with own_server("-extension", "GLX") as display:
            line = self.run_hack(["--root"], hack_env(DISPLAY=display))
        self.assertEqual(line, "gyrolith: the X server has no OpenGL (GLX)")


class HostileSessionTest(unittest.TestCase):
    """What a hostile session may do to the hack at any moment of its start."""

    # The moments swept, in milliseconds after the start: from before the connection is open,
    # through the GLX set-up, to the running loop.
    MOMENTS = range(0, 301, 15)

    def test_a_server_killed_at_any_moment_is_a_lost_connection(self):
        for moment in self.MOMENTS:
            with self.subTest(moment_ms=moment):
                server = own_server()
                display = server.__enter__()
                try:
                    hack = subprocess.Popen([HACK, "--root"], env=hack_env(DISPLAY=display),
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.PIPE, text=True)
                    time.sleep(moment / 1000.0)  # the moment is the case, not a wait
                    server.kill()
                    _, errors = hack.communicate(timeout=END_TIMEOUT)
                finally:
                    server.__exit__()
                self.assertEqual(hack.returncode, 1, errors)
                # Before the connection is open the server is simply not there.
                self.assertRegex(errors, r"^gyrolith: (lost the connection to the X server|"
                                 r"cannot open display \"%s\")\n$" % display)

    def test_an_end_signal_ends_it_at_once_while_the_server_does_not_answer(self):
        # The daemon's SIGTERM must end its hack within a tenth of a second, whatever the server
        # does; the deadline here is generous, and still shorter than any wait inside Xlib.
        for how in ("stopped", "grabbed"):
            with self.subTest(server=how):
                server = own_server()
                display = server.__enter__()
                try:
                    hack = subprocess.Popen([HACK, "--root"], env=hack_env(DISPLAY=display),
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=subprocess.PIPE, text=True)
                    self.addCleanup(end_process, hack)
                    # Past the start, where a signal ends it at once anyway: frames follow.
                    with on_display(display):
                        wait_first_frame(START_TIMEOUT)
                        wait_new_frames(2, "the hack's frames", START_TIMEOUT)
                    with server_stopped(server) if how == "stopped" else server_grabbed(display):
                        hack.send_signal(signal.SIGTERM)
                        ended = poll(lambda: hack.poll() is not None, timeout=5.0,
                                     interval=0.005)
                        self.assertTrue(ended, "SIGTERM did not end the hack while the server "
                                        "was %s" % how)
                    _, errors = hack.communicate(timeout=END_TIMEOUT)
                    self.assertEqual(hack.returncode, -signal.SIGTERM, errors)
                finally:
                    server.__exit__()

    def test_closed_standard_descriptors_are_no_hang(self):
        # The X connection would take descriptor 2, and the error line would go into its socket.
        window = "0x%x" % input_only_window()
        result = subprocess.run([HACK, "--window-id", window], capture_output=True, text=True,
                                timeout=END_TIMEOUT, env=hack_env(), stdin=subprocess.DEVNULL)
        self.assertEqual(result.returncode, 1, result.stderr)
        self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)

        def close_standard():
            for descriptor in (0, 1, 2):
                os.close(descriptor)

        hack = subprocess.Popen([HACK, "--window-id", window], env=hack_env(),
                                preexec_fn=close_standard)
        try:
            self.assertEqual(hack.wait(timeout=END_TIMEOUT), 1)
        finally:
            if hack.poll() is None:
                hack.kill()
                hack.wait(timeout=30)

    def test_an_end_signal_at_any_moment_ends_it_by_that_signal(self):
        cases = [(signal.SIGTERM, moment) for moment in self.MOMENTS] + \
            [(number, moment) for number in (signal.SIGINT, signal.SIGHUP) for moment in (0, 60)]
        for number, moment in cases:
            with self.subTest(signal=signal.Signals(number).name, moment_ms=moment):
                # As a daemon starts it: a shell's background job would inherit SIGINT ignored,
                # and a signal before the hack's own handler is set would then be lost.
                hack = subprocess.Popen([HACK, "--detail", "low"], env=hack_env(),
                                        stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.PIPE, text=True,
                                        preexec_fn=default_end_signals)
                self.addCleanup(end_process, hack)
                time.sleep(moment / 1000.0)  # the moment is the case, not a wait
                hack.send_signal(number)
                _, errors = hack.communicate(timeout=END_TIMEOUT)
                self.assertEqual(hack.returncode, -number, errors)
                self.assertEqual(errors, "")


class PreviewTest(unittest.TestCase):
    """The preview form: drawing inside another client's window, as xscreensaver-settings has
    its hacks do."""

    def setUp(self):
        self.open_logo()

    def open_logo(self):
        self.logo = subprocess.Popen(["xlogo", "-geometry", "300x200+40+30", "-bg", "magenta",
                                      "-fg", "green"], stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        self.addCleanup(self.stop, self.logo)
        self.top = None

        def found():
            result = subprocess.run(["xdotool", "search", "--name", "^xlogo$"],
                                    capture_output=True, text=True, timeout=30)
            ids = result.stdout.split()
            return ids[0] if ids else None

        self.top = poll(found, timeout=START_TIMEOUT)
        self.assertTrue(self.top, "xlogo's window did not appear")
        tree = subprocess.run(["xwininfo", "-children", "-id", self.top], capture_output=True,
                              text=True, check=True, timeout=30).stdout
        children = re.findall(r"^\s+(0x[0-9a-f]+) ", tree, re.M)
        self.assertEqual(len(children), 1, tree)
        self.child = children[0]
        self.assertTrue(poll(lambda: self.magenta_fills_child(), timeout=START_TIMEOUT),
                        "xlogo did not draw its background")

    def stop(self, process):
        if process.poll() is None:
            process.kill()
        process.communicate(timeout=30)

    def child_box(self):
        return window_geometry(self.child)

    def magenta_fills_child(self):
        box = self.child_box()
        shot = screenshot()
        return shot.count(MAGENTA, *box) >= 0.5 * box[2] * box[3]

    def start_hack(self):
        hack = subprocess.Popen([HACK, "--root", "--window-id", self.child], env=hack_env(),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop, hack)
        return hack

    def test_draws_inside_the_window_only_follows_its_size_and_ends_by_sigterm(self):
        before = screenshot()
        box = self.child_box()
        hack = self.start_hack()
        wait_scene_fills(box, "the hack did not draw over the whole window")
        wait_moving_picture(box, "the picture in the window does not move")
        self.assertTrue(outside_equal(before, screenshot(), box),
                        "the hack drew outside its window")

        subprocess.run(["xdotool", "windowsize", self.top, "480", "330"], check=True,
                       timeout=30)
        self.assertTrue(poll(lambda: self.child_box()[2:] == (480, 330), timeout=START_TIMEOUT),
                        "xlogo's window did not take the new size")
        wait_scene_fills(self.child_box(), "the hack did not follow the window's new size")

        hack.send_signal(signal.SIGTERM)
        _, errors = hack.communicate(timeout=END_TIMEOUT)
        # After its clean-up, by the signal, as the daemon expects of a hack it stops.
        self.assertEqual(hack.returncode, -signal.SIGTERM, errors)
        self.assertEqual(errors, "")

    def test_sigint_and_sighup_end_it_by_their_signal_too(self):
        for number in (signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=signal.Signals(number).name):
                hack = self.start_hack()
                wait_scene_fills(self.child_box(), "the hack did not draw in the window")
                hack.send_signal(number)
                _, errors = hack.communicate(timeout=END_TIMEOUT)
                self.assertEqual(hack.returncode, -number, errors)

    def test_the_window_id_from_the_daemon_may_have_blanks_around_it(self):
        hack = subprocess.Popen([HACK, "--root"],
                                env=hack_env(XSCREENSAVER_WINDOW=" %s\n" % self.child),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)
        self.addCleanup(self.stop, hack)
        wait_scene_fills(self.child_box(), "the hack did not draw in the daemon's window")
        hack.send_signal(signal.SIGTERM)
        _, errors = hack.communicate(timeout=END_TIMEOUT)
        self.assertEqual(hack.returncode, -signal.SIGTERM, errors)

    def test_a_sigterm_followed_at_once_by_the_windows_end_is_a_clean_end(self):
        # As the daemon does it: the X errors of the lost window come after the request to
        # end, at any moment of the run, its start included.
        for moment in (None, 0, 10, 30, 60, 120):
            with self.subTest(moment_ms=moment):
                if moment is not None:
                    self.stop(self.logo)  # killed with its window in the case before
                    self.open_logo()
                hack = self.start_hack()
                if moment is None:
                    wait_scene_fills(self.child_box(), "the hack did not draw in the window")
                else:
                    time.sleep(moment / 1000.0)  # the moment is the case, not a wait
                hack.send_signal(signal.SIGTERM)
                subprocess.run(["xdotool", "windowkill", self.top], check=True, timeout=30)
                _, errors = hack.communicate(timeout=END_TIMEOUT)
                self.assertEqual(hack.returncode, -signal.SIGTERM, errors)
                self.assertEqual(errors, "")

    def test_ends_with_status_0_when_its_window_goes(self):
        hack = self.start_hack()
        wait_scene_fills(self.child_box(), "the hack did not draw in the window")
        self.logo.kill()
        self.logo.wait(timeout=30)
        _, errors = hack.communicate(timeout=END_TIMEOUT)
        self.assertEqual(hack.returncode, 0, errors)


class OwnWindowTest(unittest.TestCase):
    """Without --root or --window-id: a titled window of its own."""

    def test_enter_switches_day_and_night_and_q_and_escape_end_it(self):
        for key in ("q", "Escape"):
            with self.subTest(key=key):
                self.run_own_window(self.start_own_window(), key)

    def start_own_window(self):
        hack = subprocess.Popen([HACK, "--detail", "low"], env=hack_env(),
                                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                stderr=subprocess.PIPE, text=True)

        def stop():
            if hack.poll() is None:
                hack.kill()
            hack.communicate(timeout=30)

        self.addCleanup(stop)
        return hack

    def test_a_left_drag_turns_the_camera_below_the_floor_for_good(self):
        hack = self.start_own_window()
        shown = self.wait_shown()
        if poll_frames(lambda s: self.atmosphere(s, shown), SWEEP_FRAMES,
                       "a day or night background") == "night":
            subprocess.run(["xdotool", "key", "Return"], check=True, timeout=30)
        # By day the floor near the stage is lit to pure white; from below it is culled.
        white = (255, 255, 255)

        def lit_floor(shot):
            count = shot.count(white, *shown)
            return count if count > 2000 else None

        above = poll_frames(lit_floor, SWEEP_FRAMES, "a lit floor seen from above by day")
        # 70 pixels down: pitch impulses that add up, through their decay, to about 181
        # degrees, which the camera keeps: it swings on below the floor.
        for step in (["mousemove", "512", "300"], ["mousedown", "1"], ["mousemove", "512", "370"],
                     ["mouseup", "1"]):
            subprocess.run(["xdotool"] + step, check=True, timeout=30)
        def floor_hidden(shot):
            return shot.count(white, *shown) < above // 10

        poll_frames(floor_hidden, SWEEP_FRAMES, "the lit floor hidden after the drag")
        # The camera keeps the turn: 180 frames later it is still below. Not every frame: near
        # the ends of its sweep, close in, the camera rises above the floor again for a while;
        # a turn that faded would show the floor for good.
        wait_new_frames(180, "after the floor was hidden")
        poll_frames(floor_hidden, SWEEP_FRAMES, "the floor hidden again: the turn lasts")
        self.assertIsNone(hack.poll(), "the drag ended the hack")

    def wait_shown(self):
        """Waits for the window and a moving picture in it; the part of it on the screen."""
        def viewable():
            result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                     "^gyrolith$"], capture_output=True, text=True, timeout=30)
            ids = result.stdout.split()
            return ids[0] if ids else None

        window = poll(viewable, timeout=START_TIMEOUT)
        self.assertTrue(window, "the hack's window did not show")
        self.window = window
        geometry = window_geometry(window)
        self.assertEqual(geometry[2:], (1280, 720))
        width, height = screen_size()
        shown = (0, 0, min(width, 1280), min(height, 720))
        wait_moving_picture(shown, "the hack's window shows no moving picture")
        return shown

    def test_draws_nothing_while_covered_or_unmapped_and_resumes_when_shown(self):
        hack = self.start_own_window()
        shown = self.wait_shown()
        width, height = screen_size()
        cover = subprocess.Popen(["xlogo", "-geometry", "%dx%d+0+0" % (width, height)],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(end_process, cover)
        wait_idle(hack.pid, "the hack draws on under a window that covers it")
        cover.kill()
        cover.wait(timeout=30)
        # Two changes of the picture: a first might be the uncovered window's background.
        wait_moving_picture(shown, "the hack did not draw again once uncovered")
        wait_moving_picture(shown, "the hack's picture does not move once uncovered")

        subprocess.run(["xdotool", "windowunmap", self.window], check=True, timeout=30)
        wait_idle(hack.pid, "the hack draws on while its window is unmapped")
        subprocess.run(["xdotool", "windowmap", self.window], check=True, timeout=30)
        wait_moving_picture(shown, "the hack did not draw again once mapped")
        wait_moving_picture(shown, "the hack's picture does not move once mapped")
        self.assertIsNone(hack.poll(), "the hack ended")

    def run_own_window(self, hack, key):
        shown = self.wait_shown()
        # Keys go where the pointer is: no window manager gives the focus here.
        subprocess.run(["xdotool", "mousemove", "500", "300"], check=True, timeout=30)
        atmosphere = poll_frames(lambda s: self.atmosphere(s, shown), SWEEP_FRAMES,
                                 "a day or night background")
        subprocess.run(["xdotool", "key", "Return"], check=True, timeout=30)
        other = "night" if atmosphere == "day" else "day"
        poll_frames(lambda s: self.atmosphere(s, shown) == other, SWEEP_FRAMES,
                    "the switch from %s to %s after Enter" % (atmosphere, other))
        self.assertIsNone(hack.poll(), "Enter ended the hack")
        subprocess.run(["xdotool", "key", key], check=True, timeout=30)
        _, errors = hack.communicate(timeout=END_TIMEOUT)
        self.assertEqual(hack.returncode, 0, errors)

    @staticmethod
    def atmosphere(shot, box):
        """"day" or "night" by the exact clear colour, which shows wherever nothing is drawn
        and the fog is complete; None while neither clearly does."""
        night = shot.count(NIGHT, *box)
        day = shot.count(DAY, *box) + shot.count(DAY_TOGGLED, *box)
        if day > 1000 and night * 10 < day:
            return "day"
        if night > 1000 and day * 10 < night:
            return "night"
        return None


class PackageTest(unittest.TestCase):
    """The settings description and the Debian package."""

    def test_every_argument_the_settings_can_pass_is_accepted(self):
        saver = ElementTree.parse(SETTINGS_XML).getroot()
        self.assertEqual((saver.tag, saver.get("name"), saver.get("gl")),
                         ("screensaver", "gyrolith", "yes"))
        self.assertEqual([c.get("arg") for c in saver.iter("command")], ["--root"])
        self.assertTrue(saver.findtext("_description").strip())
        lines = []
        for option in saver.iter("option"):
            lines.append((option.get("arg-set") or "").split())
        self.assertEqual(len(lines), 3)
        for number in saver.iter("number"):
            for value in (number.get("low"), number.get("default"), number.get("high")):
                lines.append(number.get("arg").replace("%", value).split())
        for boolean in saver.iter("boolean"):
            lines.append(boolean.get("arg-set").split())
        for arguments in lines:
            with self.subTest(arguments=arguments):
                # --help after valid options prints the usage and ends with 0.
                result = subprocess.run([HACK] + arguments + ["--help"], capture_output=True,
                                        text=True, timeout=60, stdin=subprocess.DEVNULL)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_the_package_holds_the_hack_and_its_settings_and_installs(self):
        built = subprocess.run(["bash", os.path.join(TOP, "scripts", "make_deb.sh")],
                               capture_output=True, text=True, timeout=300,
                               stdin=subprocess.DEVNULL)
        self.assertEqual(built.returncode, 0, built.stderr)
        # The hack's package of the two make deb builds.
        packages = [line.split("deb: ", 1)[1] for line in built.stdout.splitlines()]
        hacks = [p for p in packages if os.path.basename(p).startswith("gyrolith_")]
        self.assertEqual(len(hacks), 1, built.stdout)
        package = hacks[0]
        self.assertRegex(os.path.basename(package), r"^gyrolith_[0-9.]+-[0-9]+_amd64\.deb$")
        listing = subprocess.run(["dpkg-deb", "-c", package], capture_output=True, text=True,
                                 check=True, timeout=60).stdout
        entries = {line.split()[-1]: line.split()[0] for line in listing.splitlines()}
        self.assertEqual(entries.get("./usr/libexec/xscreensaver/gyrolith"), "-rwxr-xr-x")
        self.assertEqual(entries.get("./usr/share/xscreensaver/config/gyrolith.xml"),
                         "-rw-r--r--")
        depends = subprocess.run(["dpkg-deb", "-f", package, "Depends"], capture_output=True,
                                 text=True, check=True, timeout=60).stdout
        for library in ("libc6", "libx11-6", "libglx0", "libstdc++6"):
            self.assertIn(library, depends)
        # --reinstall: with this version installed already (as the README's install step
        # leaves it) apt would plan nothing; so it plans the install whatever is installed.
        simulated = subprocess.run(["apt-get", "install", "-s", "--reinstall", package],
                                   capture_output=True, text=True, timeout=300,
                                   stdin=subprocess.DEVNULL)
        self.assertEqual(simulated.returncode, 0, simulated.stdout + simulated.stderr)
        self.assertIn("Inst gyrolith", simulated.stdout)
