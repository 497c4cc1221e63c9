"""What the package's tests share: running as a user (nobody when the test runs as root),
polling with a deadline, and telling a drawn scene from an empty screen."""
import os
import pwd
import subprocess
import sys
import tempfile
import time

DEADLINE = 120  # seconds; llvmpipe on a loaded machine is slow to the first frame


def as_user(command):
    """The command as nobody when we are root: the programs are meant to run as a user."""
    if os.getuid() != 0:
        return command
    nobody = pwd.getpwnam("nobody")
    return ["setpriv", f"--reuid={nobody.pw_uid}", f"--regid={nobody.pw_gid}",
            "--clear-groups"] + command


def user_folder():
    """A folder the user of as_user() owns."""
    folder = tempfile.mkdtemp(prefix="gyrolith-test.")
    if os.getuid() == 0:
        nobody = pwd.getpwnam("nobody")
        os.chown(folder, nobody.pw_uid, nobody.pw_gid)
    os.chmod(folder, 0o700)
    return folder


def poll(condition, what, processes=()):
    """condition()'s first true value; fails naming `what` at the deadline or when one of
    `processes` has ended."""
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        for process in processes:
            if process.poll() is not None:
                fail(f"{process.args[-1]} ended with status {process.returncode} "
                     f"while waiting for {what}")
        value = condition()
        if value:
            return value
        time.sleep(0.2)
    fail(f"no {what} within {DEADLINE} s")


def fail(text):
    print(f"FAIL: {text}", file=sys.stderr)
    sys.exit(1)


def distinct_colours(pixels, size):
    """How many different pixel values `pixels` holds, `size` bytes each."""
    return len({pixels[i:i + size] for i in range(0, len(pixels) - size + 1, size)})


# A drawn scene has textures, fog and shading: thousands of colours. An empty screen, or one
# cleared to one colour, has one.
SCENE_COLOURS = 200


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, **kwargs)
