"""The program's own instructions per frame and freeglut's, with their share of the frame and
the GL calls each makes: frame_run profile under callgrind in a 320 x 240 window, night, the
rasterizer on the main thread, each detail level and a clear-only frame.
"""

import collections
import os
import re
import shutil
import subprocess

from plumbing import FRAME_RUN, QUICK, RUN_TIMEOUT, TOP, WORK, note, say, table

DETAILS = [0, 1, 2]

PROFILE_FRAMES = 3 if QUICK else 20
PROFILE_WARMUP = 2 if QUICK else 5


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
        # freeglut's geometry file is compiled into the program, copied into the build tree.
        if "/freeglut_geometry/" in (fl or ""):
            return "freeglut"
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
    say("### The program's own work per frame")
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
