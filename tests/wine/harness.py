"""Shared pieces of the end-to-end tests: a session with the Win32 test driver, the saver's
place in the Wine prefix, the registry, screenshots of the X screen and real input.

tests/wine/run.sh sets the environment: WINEPREFIX (a prefix of the run's own), DISPLAY (its
Xvfb), WINEDEBUG and WINEDLLOVERRIDES, the build under test (GYROLITH_WIN32_BUILD: build/win32
or build/win64) and, for the 64-bit build, WINELOADER (the 64-bit loader, in a prefix of its
own). The tests never touch any other prefix.
"""

import ctypes
import ctypes.util
import os
import select
import shlex
import shutil
import subprocess
import sys
import time
import unittest
import urllib.parse

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BUILD = os.environ.get("GYROLITH_WIN32_BUILD", os.path.join(TOP, "build", "win32"))
PREFIX = os.environ.get("WINEPREFIX", "")
DRIVER = os.path.join(BUILD, "gyrolith_driver.exe")
SAVER_BUILT = os.path.join(BUILD, "gyrolith.scr")
FIXTURES = os.path.join(BUILD, "fixtures")  # stand-in system libraries, the loading probe
BUILD_NAME = os.path.basename(os.path.normpath(BUILD))  # "win32" or "win64"
# Debian's wine wrapper takes the 32-bit loader whenever it is installed, whatever the prefix.
WINE = os.environ.get("WINELOADER") or "wine"

# What both builds do alike is tested on the 32-bit one alone; the 64-bit run takes the cases
# that differ by build: the command line, the windows, the close rules, the dialog's store, the
# scene on screen.
same_on_both_builds = unittest.skipUnless(
    BUILD_NAME == "win32", "the same in both builds, tested on the 32-bit one")
only_in_the_32_bit_build = unittest.skipUnless(
    BUILD_NAME == "win32", "the 64-bit build has no Windows 9x password hooks")
only_in_the_64_bit_build = unittest.skipUnless(BUILD_NAME == "win64", "64-bit build only")

# The saver is run from a folder of its own in the prefix, as an installed saver would be.
SAVER_DIR_WINDOWS = "C:\\gyrolith"
SAVER_WINDOWS = SAVER_DIR_WINDOWS + "\\gyrolith.scr"

SAVER_KEY = "HKCU\\Software\\Pellmark\\QUINTAROS\\gyrolith"
SYSTEM_SAVER_KEY = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Screen Savers"
APP_DEFAULTS_KEY = "HKCU\\Software\\Wine\\AppDefaults\\gyrolith.scr"

DAY_SETUP = (241, 241, 241)  # (0.94484, 0.94486, 0.94473) in 8-bit channels
NIGHT = (0, 0, 0)

# Generous limits for a loaded machine; every wait polls and ends as soon as it can.
START_TIMEOUT_MS = 30000
EXIT_TIMEOUT_MS = 15000
FRAME_TIMEOUT = 30.0  # seconds for a frame to reach the screen
INPUT_TIMEOUT = 10.0  # seconds for given input to reach a queue
# How long a check that something does not happen watches, once the input has been handled.
WATCH_SECONDS = 3.0

WS_VISIBLE = 0x10000000


def windows_path(unix_path):
    """The path under the prefix's drive C for a path inside drive_c."""
    drive_c = os.path.join(PREFIX, "drive_c")
    relative = os.path.relpath(unix_path, drive_c)
    return "C:\\" + relative.replace("/", "\\")


def prefix_path(windows):
    """The Unix path of a C: path inside the prefix."""
    assert windows[:3].upper() == "C:\\", windows
    return os.path.join(PREFIX, "drive_c", *windows[3:].split("\\"))


def system_dir():
    return os.path.join(PREFIX, "drive_c", "windows", "system32")


def require_environment(_=None):
    """Skips the calling module unless it runs in a test prefix on a display: the tests write
    the registry and the system directory of the prefix, so they never run in a user's own.
    run.sh names its prefix in GYROLITH_TEST_PREFIX; a manual run must do the same."""
    missing = [name for name in ("WINEPREFIX", "DISPLAY") if not os.environ.get(name)]
    if missing:
        raise unittest.SkipTest("run through tests/wine/run.sh (missing %s)" % ", ".join(missing))
    if os.environ.get("GYROLITH_TEST_PREFIX") != PREFIX:
        raise unittest.SkipTest("WINEPREFIX is not named as a test prefix in GYROLITH_TEST_PREFIX")
    if not os.path.exists(DRIVER) or not os.path.exists(SAVER_BUILT):
        raise unittest.SkipTest("build/%s lacks the saver or the driver: run make build"
                                % BUILD_NAME)
    install_saver()


def install_saver():
    target = prefix_path(SAVER_WINDOWS)
    os.makedirs(os.path.dirname(target), exist_ok=True)
    if (not os.path.exists(target)
            or os.path.getmtime(target) < os.path.getmtime(SAVER_BUILT)
            or os.path.getsize(target) != os.path.getsize(SAVER_BUILT)):
        shutil.copy2(SAVER_BUILT, target)


class DriverError(Exception):
    pass


class Reply:
    """The result lines of one driver command, and whether it ended with "ok"."""

    def __init__(self, command, lines):
        self.command = command
        self.records = []
        self.ok = False
        self.error = ""
        for line in lines:
            if line == "ok":
                self.ok = True
            elif line.startswith("err"):
                self.error = line[4:]
            else:
                words = shlex.split(line)
                fields = {}
                for word in words[1:]:
                    key, _, value = word.partition("=")
                    fields[key] = urllib.parse.unquote(value, encoding="latin-1")
                self.records.append((words[0], fields))

    def all(self, tag):
        return [fields for record_tag, fields in self.records if record_tag == tag]

    def first(self, tag):
        found = self.all(tag)
        if not found:
            raise DriverError("no %r line in the reply to %r: %r" % (tag, self.command,
                                                                   self.records))
        return found[0]

    def __repr__(self):
        return "Reply(%r, ok=%r, error=%r, %r)" % (self.command, self.ok, self.error,
                                                   self.records)


def wine_env(extra=None):
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    env.setdefault("WINEDLLOVERRIDES", "mscoree,mshtml=")
    if extra:
        env.update(extra)
    return env


# On a loaded machine Wine now and then fails to bring a program's process up at all: the
# program ends at once, not 0, having printed nothing (the driver meets the same inside Wine as
# ERROR_INTERNAL_ERROR and starts its program again). Such a start is made again, a few times,
# and each retry is logged, to standard error and to RETRY_LOG, which run.sh counts. A tool
# that ran and failed at its own work has said why on its standard output, and fails at once.
TOOL_ATTEMPTS = 5
RETRY_LOG = os.path.join(TOP, "build", "wine-retries.log")


def log_retry(what, detail):
    line = "%s wine retry: %s: %s" % (time.strftime("%H:%M:%S"), what, detail)
    sys.stderr.write(line + "\n")
    sys.stderr.flush()
    os.makedirs(os.path.dirname(RETRY_LOG), exist_ok=True)
    with open(RETRY_LOG, "a") as log:
        log.write(line + "\n")


def started_by_wine(result):
    """Whether a finished run of a Wine program got as far as the program: it succeeded, or
    it printed something of its own."""
    return result.returncode == 0 or result.stdout.strip() != b""


def wine_tool(args, timeout=60, cwd=None):
    """Runs `wine ARGS` (a tool of Wine's such as reg, or one of the test programs) and
    returns its CompletedProcess, starting it again where Wine failed to start it."""
    for attempt in range(1, TOOL_ATTEMPTS + 1):
        result = subprocess.run([WINE] + list(args), stdin=subprocess.DEVNULL,
                                capture_output=True, env=wine_env(), timeout=timeout, cwd=cwd)
        if started_by_wine(result) or attempt == TOOL_ATTEMPTS:
            return result
        log_retry(" ".join(args), "status %d, nothing printed%s (attempt %d of %d)"
                  % (result.returncode, _said(result.stderr), attempt, TOOL_ATTEMPTS))
        time.sleep(0.25 * attempt)
    return result


def _said(stderr):
    text = " ".join(stderr.decode("latin-1").split())
    return "; stderr: " + text[:300] if text else ""


class Driver:
    """One driver process in serve mode. Its windows live as long as the session."""

    def __init__(self, env=None):
        # A driver that Wine fails to start ends without a word: it is started again.
        for attempt in range(1, TOOL_ATTEMPTS + 1):
            self.process = subprocess.Popen(
                [WINE, DRIVER, "serve"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                stderr=subprocess.DEVNULL, env=wine_env(env), cwd=TOP)
            self.pending = b""
            try:
                self.run("echo ready")
                return
            except DriverError as error:
                if str(error) != "the driver ended" or attempt == TOOL_ATTEMPTS:
                    self.close()
                    raise
                code = self.process.wait()
                self.close()
                log_retry("gyrolith_driver.exe serve", "ended with status %d before its "
                          "first reply (attempt %d of %d)" % (code, attempt, TOOL_ATTEMPTS))
                time.sleep(0.25 * attempt)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def _read_line(self, deadline):
        while b"\n" not in self.pending:
            remaining = deadline - time.monotonic()
            if remaining <= 0:
                raise DriverError("the driver did not answer in time")
            ready, _, _ = select.select([self.process.stdout], [], [], remaining)
            if not ready:
                continue
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                raise DriverError("the driver ended")
            self.pending += chunk
        line, _, self.pending = self.pending.partition(b"\n")
        return line.decode("latin-1").rstrip("\r")

    def run(self, command, check=True, timeout=60):
        """Runs one command line, given as text (kept byte for byte: tabs, quotes)."""
        self.process.stdin.write(command.encode("latin-1") + b"\n")
        self.process.stdin.flush()
        deadline = time.monotonic() + timeout
        lines = []
        while True:
            line = self._read_line(deadline)
            lines.append(line)
            if line == "ok" or line.startswith("err"):
                break
        reply = Reply(command, lines)
        for fields in reply.all("retry"):
            log_retry("the driver's " + command, " ".join(
                "%s=%s" % (key, value) if value else key for key, value in fields.items()))
        if check and not reply.ok:
            raise DriverError("%r failed: %s" % (command, reply.error))
        return reply

    # Conveniences over the commands the tests use most.

    def start_saver(self, arguments, program=None):
        """Starts the saver with the line `"<saver>" <arguments>` (or `program` as given)."""
        self.run("app " + SAVER_WINDOWS)
        line = program if program is not None else '"%s" %s' % (SAVER_WINDOWS, arguments)
        return self.run("start " + line).first("started")

    def find_saver_window(self, timeout_ms=START_TIMEOUT_MS):
        """The started program's saver window once it is visible with its final style (the
        style is read without WS_VISIBLE until the window is shown)."""
        reply = self.run("find OpenGL SaverWindow pid=child timeout=%d" % timeout_ms)
        return self.wait_shown(reply.first("window")["hwnd"], timeout_ms / 1000.0)

    def wait_exit(self, timeout_ms=EXIT_TIMEOUT_MS):
        """(exit code or None while it still runs, classes of the windows it created)."""
        reply = self.run("wait-exit timeout=%d" % timeout_ms, check=False)
        created = [fields["class"] for fields in reply.all("created")]
        if not reply.ok:
            return None, created
        return int(reply.first("exit")["code"]), created

    def still_running_after(self, ms):
        """Whether the started program still runs after `ms` milliseconds. Not a check that
        input did not end it: use assert_keeps_running for that."""
        code, _ = self.wait_exit(ms)
        return code is None

    def window(self, hwnd):
        """The window's record now, or None once it no longer exists."""
        reply = self.run("window %s" % hwnd, check=False)
        return reply.first("window") if reply.ok else None

    def wait_shown(self, hwnd, timeout=START_TIMEOUT_MS / 1000.0):
        """The window's record once it is visible (WS_VISIBLE in its style, and its parents
        shown); raises naming the condition otherwise."""
        def shown():
            window = self.window(hwnd)
            if window is None:
                raise AssertionError("window %s ended before it showed" % hwnd)
            visible = int(window["style"], 16) & WS_VISIBLE and window["visible"] == "1"
            return window if visible else None

        window = poll(shown, timeout=timeout)
        if window is None:
            raise AssertionError("window %s did not become visible in %.0f s: %r"
                                 % (hwnd, timeout, self.window(hwnd)))
        return window

    def focus(self, hwnd):
        """The foreground window, the active and focus windows of hwnd's thread, whether the
        focus is within hwnd, and the X window of hwnd's top level (all as decimal text)."""
        return self.run("focus %s" % hwnd).first("focus")

    def wait_keyboard(self, hwnd, timeout=START_TIMEOUT_MS / 1000.0):
        """Waits until a key typed now reaches hwnd: it is the foreground window, the keyboard
        focus is on it or one of its controls, and the X server sends keys to its X window.
        Call before every real key press; a key sent earlier is lost."""
        state = {}

        def ready():
            state["win"] = self.focus(hwnd)
            state["x"] = x_key_window()
            win = state["win"]
            return (win["foreground"] == str(hwnd) and win["within"] == "1"
                    and win["xwindow"] != "0" and state["x"] == int(win["xwindow"]))

        if not poll(ready, timeout=timeout):
            raise AssertionError("window %s did not get the keyboard in %.0f s: %r, X keys go "
                                 "to %r" % (hwnd, timeout, state.get("win"), state.get("x")))

    def input_time(self):
        """The tick of the last keyboard or mouse input that reached a queue."""
        return int(self.run("input-time").first("input-time")["value"])

    def wait_input_after(self, before, what, timeout=INPUT_TIMEOUT):
        """Waits until input newer than the input_time() `before` has reached a queue."""
        if not poll(lambda: self.input_time() != before, timeout=timeout):
            raise AssertionError("%s did not reach the window's queue in %.0f s"
                                 % (what, timeout))

    def key(self, hwnd, key):
        """A real key press (xdotool key name) for window hwnd: waits for the keyboard first,
        then until the key has reached the queue."""
        self.wait_keyboard(hwnd)
        before = self.input_time()
        xdotool("key", key)
        self.wait_input_after(before, "the key %s" % key)

    def give(self, *args):
        """Real input through xdotool (`give("click", 2)`, `give("mousedown", 1)`), waited
        for until it has reached a queue. Keys go through key(), which waits for the focus."""
        if args[0] == "mousemove" and pointer() == (int(args[1]), int(args[2])):
            raise AssertionError("the pointer is at %s,%s already: no move to give" % args[1:3])
        before = self.input_time()
        xdotool(*args)
        self.wait_input_after(before, "xdotool " + " ".join(str(a) for a in args))

    def wait_ended(self, what, timeout_ms=EXIT_TIMEOUT_MS):
        """The exit code once the started program has ended; raises naming `what` otherwise.
        A hidden or destroyed top-level window takes about 2 s to go on this Xvfb."""
        code, _ = self.wait_exit(timeout_ms)
        if code is None:
            raise AssertionError("the program still runs %.0f s after %s"
                                 % (timeout_ms / 1000.0, what))
        return code

    def running(self):
        return self.run("running").first("running")["value"] == "1"

    def flush(self, hwnd, rounds=3):
        """Returns once hwnd's thread has handled the messages posted to it before: each sent
        message is handled in a later call for messages than the posted one it follows, and a
        call takes at most one posted message, so `rounds` more than the posted messages
        waiting are enough."""
        for _ in range(rounds):
            self.run("send %s 0" % hwnd)  # WM_NULL

    def assert_keeps_running(self, hwnd, what, frames=True, seconds=WATCH_SECONDS):
        """For a check that `what` does NOT end the program. Call once the input is shown to
        have arrived. With `frames`, two new frames on the screen first show that the loop has
        handled it (it draws only with an empty queue); then the window stays visible and the
        program runs for `seconds`, and (with frames) still draws at the end."""
        if frames:
            wait_new_frames(2, "after " + what)
        deadline = time.monotonic() + seconds
        while True:
            window = self.window(hwnd)
            if window is None or window["visible"] != "1" or not self.running():
                raise AssertionError("the saver ended after %s (window %r)" % (what, window))
            if time.monotonic() >= deadline:
                break
            time.sleep(0.1)
        if frames:
            wait_new_frames(1, "at the end of watching after " + what)

    def cursor(self):
        return self.run("cursor").first("cursor")

    def close(self):
        if self.process.poll() is None:
            try:
                self.run("kill", check=False, timeout=10)
                self.process.stdin.write(b"quit\n")
                self.process.stdin.flush()
                self.process.wait(timeout=10)
            except (DriverError, OSError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()
        for stream in (self.process.stdin, self.process.stdout):
            try:
                stream.close()
            except OSError:
                pass


def saver_process(timeout=START_TIMEOUT_MS / 1000.0):
    """The Unix pid of the saver running in this run's prefix (other prefixes on the machine
    may run one too), once there is one."""
    prefix = ("WINEPREFIX=%s" % os.environ["WINEPREFIX"]).encode()

    def find():
        for entry in os.listdir("/proc"):
            if not entry.isdigit():
                continue
            try:
                with open("/proc/%s/cmdline" % entry, "rb") as cmdline:
                    first = cmdline.read().split(b"\0")[0]
                with open("/proc/%s/environ" % entry, "rb") as environ:
                    variables = environ.read().split(b"\0")
            except OSError:
                continue
            if first.lower().endswith(b"gyrolith.scr") and prefix in variables:
                return int(entry)
        return None

    pid = poll(find, timeout=timeout)
    if pid is None:
        raise AssertionError("no process of the saver in %s" % os.environ["WINEPREFIX"])
    return pid


def processor_share(pid, seconds=1.0):
    """The processors a process used over the next `seconds`, user and system time (0 once
    it has ended)."""
    def used():
        try:
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            return None
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    start, since = used(), time.monotonic()
    time.sleep(seconds)  # the span measured, not a wait for a condition
    end = used()
    if start is None or end is None:
        return 0.0
    return (end - start) / (time.monotonic() - since)


def driver_once(command):
    """Runs one command in a driver process of its own (fresh per-process caches)."""
    result = wine_tool([DRIVER] + command.split(), cwd=TOP)
    lines = result.stdout.decode("latin-1").splitlines()
    return Reply(command, [line.rstrip("\r") for line in lines])


def saver_running_state():
    """SPI_GETSCREENSAVERRUNNING as a new process sees it (Wine caches it per process)."""
    return int(driver_once("saver-running").first("saver-running")["value"])


# ---- registry ---------------------------------------------------------------------------

def reg(*args, check=True):
    result = wine_tool(["reg"] + list(args))
    if check and result.returncode != 0:
        raise AssertionError("wine reg %s failed (status %d): %s%s"
                             % (" ".join(args), result.returncode,
                                result.stdout.decode("latin-1").strip(), _said(result.stderr)))
    return result


def reg_set_dword(key, name, value):
    reg("add", key, "/v", name, "/t", "REG_DWORD", "/d", str(value), "/f")


def reg_set_string(key, name, value):
    """Sets a string value; the name "" is the key's default value."""
    target = ["/ve"] if name == "" else ["/v", name]
    reg("add", key, *target, "/t", "REG_SZ", "/d", value, "/f")


def reg_delete_key(key):
    reg("delete", key, "/f", check=False)


def reg_delete_value(key, name):
    reg("delete", key, "/v", name, "/f", check=False)


def reg_query(key, name):
    """(type, text of the data) of a value, or None where it is missing."""
    result = reg("query", key, "/v", name, check=False)
    if result.returncode != 0:
        return None
    for line in result.stdout.decode("latin-1").splitlines():
        words = line.split()
        if len(words) >= 2 and words[0] == name and words[1].startswith("REG_"):
            return words[1], " ".join(words[2:])
    return None


# ---- screen and input -------------------------------------------------------------------

class Screenshot:
    def __init__(self, width, height, data):
        self.width = width
        self.height = height
        self.data = data

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def region(self, x, y, width, height):
        return [self.pixel(x + dx, y + dy) for dy in range(height) for dx in range(width)]

    def count(self, colour, x=0, y=0, width=None, height=None):
        width = self.width - x if width is None else width
        height = self.height - y if height is None else height
        target = bytes(colour)
        total = 0
        for row in range(y, y + height):
            start = (row * self.width + x) * 3
            line = self.data[start:start + width * 3]
            total += sum(1 for i in range(0, len(line), 3) if line[i:i + 3] == target)
        return total

    def corners(self, size=16):
        """The pixels of the four corner squares of `size` by `size`."""
        w, h = self.width, self.height
        out = []
        for x, y in ((0, 0), (w - size, 0), (0, h - size), (w - size, h - size)):
            out += self.region(x, y, size, size)
        return out


# xwd walks the window tree for the visuals of the root's children, and a window that Wine
# destroys during the walk ends it with an X error: such a capture is taken again.
SCREENSHOT_ATTEMPTS = 5


def screenshot():
    for _ in range(SCREENSHOT_ATTEMPTS):
        xwd = subprocess.run(["xwd", "-root", "-silent"], capture_output=True, timeout=60)
        if xwd.returncode == 0:
            break
    else:
        raise RuntimeError("xwd -root failed %d times in a row, last: %s" %
                           (SCREENSHOT_ATTEMPTS, xwd.stderr.decode(errors="replace").strip()))
    ppm = subprocess.run(["convert", "xwd:-", "ppm:-"], input=xwd.stdout, capture_output=True,
                         check=True, timeout=60).stdout
    # P6, width, height, maxval, each after blanks or "#" comments, one blank, the bytes.
    fields = []
    i = 0
    while len(fields) < 4:
        while ppm[i:i + 1].isspace():
            i += 1
        if ppm[i:i + 1] == b"#":
            i = ppm.index(b"\n", i) + 1
            continue
        start = i
        while not ppm[i:i + 1].isspace():
            i += 1
        fields.append(ppm[start:i])
    assert fields[0] == b"P6" and fields[3] == b"255", fields
    width, height = int(fields[1]), int(fields[2])
    data = ppm[i + 1:i + 1 + width * height * 3]
    assert len(data) == width * height * 3
    return Screenshot(width, height, data)


def atmosphere_of(pixels):
    """"day" when most pixels are pale and almost none dark, "night" the other way round,
    else None.

    The frame may draw the stage over any part of the screen; by day the background and the
    fogged, lit floor are pale, by night both are dark, and the slabs that may cross a corner
    are too few to tip the balance."""
    pale = sum(1 for p in pixels if min(p) >= 200)
    dark = sum(1 for p in pixels if max(p) <= 40)
    if pale >= 0.5 * len(pixels) and dark <= 0.05 * len(pixels):
        return "day"
    if dark >= 0.5 * len(pixels) and pale <= 0.05 * len(pixels):
        return "night"
    return None


def first_frame(shot):
    """Whether a screenshot shows a frame of the full-screen saver: an atmosphere in the
    corners and the stage over the middle. Until the first frame the screen may be black all
    over, which alone would read as night."""
    atmosphere = atmosphere_of(shot.corners())
    if atmosphere is None:
        return False
    background = DAY_SETUP if atmosphere == "day" else NIGHT
    middle = shot.region(shot.width // 3, shot.height // 3, shot.width // 3, shot.height // 3)
    return middle.count(background) < len(middle) * 0.8


def wait_first_frame(timeout=FRAME_TIMEOUT):
    """The screenshot of the first frame of the full-screen saver once it is on the screen.
    Call before judging any pixel."""
    shot = poll(lambda: (lambda s: s if first_frame(s) else None)(screenshot()),
                timeout=timeout, interval=0.1)
    if shot is None:
        path = keep_screenshot(screenshot(), "no_first_frame")
        raise AssertionError("no frame of the saver on the screen in %.0f s (%s)"
                             % (timeout, path))
    return shot


def wait_new_frames(count, what, timeout=FRAME_TIMEOUT):
    """Waits until the screen has changed `count` times from now (the scene moves every
    frame), so that frames drawn after this call are on it."""
    last = screenshot().data
    for i in range(count):
        def changed():
            shot = screenshot().data
            return shot if shot != last else None

        shot = poll(changed, timeout=timeout, interval=0.02)
        if shot is None:
            raise AssertionError("no new frame %d of %d on the screen in %.0f s %s"
                                 % (i + 1, count, timeout, what))
        last = shot


# The scene moves by a step each frame, however long a frame takes: a wait for something the
# camera must come round to is counted in frames drawn, never in seconds. One sweep of the
# camera's pitch takes about 3,260 frames; this is more than one.
SWEEP_FRAMES = 4000


def poll_frames(test, frames, what, frame_timeout=FRAME_TIMEOUT, interval=0.02):
    """Screenshots until `test(shot)` returns a true value, and returns it. Fails once `frames`
    new pictures have come without it (at least that many frames drawn; more where frames
    come faster than screenshots), or when no new picture has come for `frame_timeout`
    seconds: the condition is `what`, named in the failure."""
    shot = screenshot()
    seen = 0
    changed_at = time.monotonic()
    while True:
        value = test(shot)
        if value:
            return value
        if seen >= frames:
            path = keep_screenshot(shot, "no_" + "_".join(what.split())[:60])
            raise AssertionError("%s: not in %d new frames (%s)" % (what, frames, path))
        time.sleep(interval)
        later = screenshot()
        if later.data != shot.data:
            seen += 1
            changed_at = time.monotonic()
        elif time.monotonic() - changed_at > frame_timeout:
            path = keep_screenshot(later, "stopped_" + "_".join(what.split())[:60])
            raise AssertionError("waiting for %s: no new frame on the screen in %.0f s (%s)"
                                 % (what, frame_timeout, path))
        shot = later


def keep_screenshot(shot, name):
    """Writes a screenshot to build/wine-failures/<name>.ppm for a look after a failure."""
    folder = os.path.join(TOP, "build", "wine-failures")
    os.makedirs(folder, exist_ok=True)
    path = os.path.join(folder, name + ".ppm")
    with open(path, "wb") as out:
        out.write(b"P6 %d %d 255\n" % (shot.width, shot.height) + shot.data)
    return path


class _CursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong), ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


_x11 = None


def cursor_image():
    """The cursor the X screen shows now, as (width, height, hot spot, ARGB pixels): what a
    user sees, whichever process set it. An invisible cursor has no opaque pixel."""
    xlib, xfixes, display = _display()
    pointer = xfixes.XFixesGetCursorImage(display)
    image = pointer.contents
    pixels = tuple(image.pixels[i] & 0xFFFFFFFF for i in range(image.width * image.height))
    result = (image.width, image.height, (image.xhot, image.yhot), pixels)
    xlib.XFree(pointer)
    return result


def _display():
    global _x11
    if _x11 is None:
        xlib = ctypes.CDLL(ctypes.util.find_library("X11"))
        xfixes = ctypes.CDLL(ctypes.util.find_library("Xfixes"))
        xlib.XOpenDisplay.restype = ctypes.c_void_p
        xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        xlib.XFree.argtypes = [ctypes.c_void_p]
        xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        xlib.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong),
                                        ctypes.POINTER(ctypes.c_int)]
        xlib.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + \
            [ctypes.POINTER(ctypes.c_ulong)] * 2 + [ctypes.POINTER(ctypes.c_int)] * 4 + \
            [ctypes.POINTER(ctypes.c_uint)]
        xlib.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + \
            [ctypes.POINTER(ctypes.c_ulong)] * 2 + [ctypes.POINTER(ctypes.c_void_p),
                                                   ctypes.POINTER(ctypes.c_uint)]
        xfixes.XFixesGetCursorImage.restype = ctypes.POINTER(_CursorImage)
        xfixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
        display = xlib.XOpenDisplay(os.environ["DISPLAY"].encode())
        assert display, "cannot open the X display"
        _x11 = (xlib, xfixes, display)
    return _x11


def x_key_window():
    """The top-level X window that a key typed now goes to, 0 for none. With the focus on
    PointerRoot or on the root (no window manager here), or on a window that holds the
    pointer, keys go to the window under the pointer."""
    xlib, _, display = _display()
    root = xlib.XDefaultRootWindow(display)
    focus = ctypes.c_ulong()
    revert = ctypes.c_int()
    xlib.XGetInputFocus(display, ctypes.byref(focus), ctypes.byref(revert))
    if focus.value == 0:  # None: keys are dropped
        return 0
    root_return, child = ctypes.c_ulong(), ctypes.c_ulong()
    ints = [ctypes.c_int() for _ in range(4)]
    mask = ctypes.c_uint()
    xlib.XQueryPointer(display, root, ctypes.byref(root_return), ctypes.byref(child),
                       *[ctypes.byref(i) for i in ints], ctypes.byref(mask))
    if focus.value in (1, root):  # PointerRoot, the root
        return child.value
    return _top_level(focus.value)


def _top_level(window):
    xlib, _, display = _display()
    while True:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children = ctypes.c_void_p()
        count = ctypes.c_uint()
        if not xlib.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent),
                               ctypes.byref(children), ctypes.byref(count)):
            return 0
        if children.value:
            xlib.XFree(children)
        if parent.value in (0, root.value):
            return window
        window = parent.value


def cursor_hidden(image):
    return not any(pixel >> 24 for pixel in image[3])


def arrow_image(driver):
    """The standard arrow as the X screen shows it, over a window of the driver's own."""
    thief = driver.run("steal-foreground").first("thief")
    window = driver.run("window %s" % thief["hwnd"]).first("window")
    left, top, right, bottom = [int(v) for v in window["rect"].split(",")]
    xdotool("mousemove", (left + right) // 2, (top + bottom) // 2)
    image = poll(lambda: (lambda i: i if not cursor_hidden(i) else None)(cursor_image()),
                 timeout=5)
    driver.run("helper-close")
    assert image, "no cursor over the driver's window"
    return image


def pointer():
    """Where the X server has the pointer, (x, y)."""
    out = subprocess.run(["xdotool", "getmouselocation"], capture_output=True, text=True,
                         timeout=30, stdin=subprocess.DEVNULL).stdout
    fields = dict(word.split(":", 1) for word in out.split() if ":" in word)
    return int(fields["x"]), int(fields["y"])


def move_cursor(driver, x, y, frames=True):
    """Moves the pointer with real input and waits until the move has reached a queue and,
    with `frames` (a full-screen saver on the screen), until two new frames show that the
    saver has handled it: each move then arrives as a message of its own instead of merging
    with the next.

    The X server is asked where the pointer is, not Wine: a Wine program asking for the
    cursor position in between moves takes the position over, and the saver then sees no
    message for the move."""
    if pointer() == (x, y):
        raise AssertionError("the pointer is at %d,%d already: no move to give" % (x, y))
    before = driver.input_time()
    xdotool("mousemove", x, y)
    if not poll(lambda: pointer() == (x, y), timeout=INPUT_TIMEOUT):
        raise AssertionError("the pointer did not reach %d,%d" % (x, y))
    driver.wait_input_after(before, "the move to %d,%d" % (x, y))
    if frames:
        wait_new_frames(2, "after the move to %d,%d" % (x, y))


def place_pointer(x, y):
    """Puts the pointer at x, y before a program starts (no wait for any window)."""
    xdotool("mousemove", x, y)
    if not poll(lambda: pointer() == (x, y), timeout=INPUT_TIMEOUT):
        raise AssertionError("the pointer did not reach %d,%d" % (x, y))


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30,
                   stdin=subprocess.DEVNULL)


def poll(test, timeout=10.0, interval=0.05):
    """Calls `test` until it returns a true value or `timeout` seconds have passed; returns
    the last value. The base of every wait here."""
    deadline = time.monotonic() + timeout
    while True:
        value = test()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)
