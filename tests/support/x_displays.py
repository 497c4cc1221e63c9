"""Display numbers for the tests' own X servers, 100 to 399, as scripts/xvfb.sh picks them. A
number is free when no lock names it, or when its lock names a process that is gone: a server
killed outright leaves its lock and socket behind, which are then removed, so that a socket that
shows up afterwards is the new server's."""

import os
import random


def display_free(number):
    lock = "/tmp/.X%d-lock" % number
    socket = "/tmp/.X11-unix/X%d" % number
    try:
        with open(lock) as f:
            pid = int(f.read().strip() or "0")
    except FileNotFoundError:
        # No lock: a socket alone is a server that keeps none, or one of another kind.
        return not os.path.exists(socket)
    except (OSError, ValueError):
        return False
    if pid <= 0:
        return False
    try:
        os.kill(pid, 0)
        return False
    except PermissionError:
        return False  # another user's live server
    except ProcessLookupError:
        pass
    for path in (lock, socket):
        try:
            os.unlink(path)
        except FileNotFoundError:
            pass
        except OSError:
            return False
    return True


def free_display_numbers(tries):
    """Up to `tries` random numbers that no live server holds, to try one after another."""
    numbers = []
    for number in random.sample(range(100, 400), 300):
        if len(numbers) == tries:
            break
        if display_free(number):
            numbers.append(number)
    return numbers
