"""Start-up: from the start of the process to the first presented frame of /s, against
minimal_gl.exe presenting one cleared frame, runs of the two alternating; and natively, where a
start's time goes (frame_run startup: window and context, scene, the first two frames, a
steady frame, each ended by glFinish).
"""

import statistics
import subprocess

from plumbing import (BUILDS, FRAME_RUN, QUICK, RUN_TIMEOUT, minimal_of, ms, note, run_windows,
                      saver_of, say, spread, table)

STARTUP_RUNS = 2 if QUICK else 9


def startup(envs):
    """{(build, kind): records}; within a build the saver and minimal_gl.exe alternate, the
    builds in turn."""
    runs = {(b, kind): [] for b in BUILDS for kind in ("saver", "minimal")}
    # The detail is stored by one run left out of the figures, so that no measured start pays
    # for the measuring build's settings store.
    for b in BUILDS:
        run_windows(envs[b], saver_of(b), 1, detail=2)
    for i in range(STARTUP_RUNS):
        for b in BUILDS:
            for kind in (["saver", "minimal"] if i % 2 == 0 else ["minimal", "saver"]):
                note("start-up %s-bit %s (run %d)" % (b, kind, i + 1))
                program = saver_of(b) if kind == "saver" else minimal_of(b)
                runs[(b, kind)].append(run_windows(envs[b], program, 1))
    return runs


# Under Wine, between the moments each program notes (bench_entry.cpp, minimal_gl.cpp): the
# saver's phases, then minimal_gl.exe's where they differ.
WINE_PHASES = [
    ("created", "entry", "process creation to the program's entry (Wine's loader, the DLLs)"),
    ("entry", "scene_start", "settings, window, pixel format, context"),
    ("scene_start", "scene_end", "scene: pictures, textures, mipmaps"),
    ("scene_end", "first_present", "first frame, window shown"),
]
MINIMAL_PHASES = [("created", "entry"), ("entry", "context"), None, ("context", "first_present")]


def wine_phases_table(runs):
    say("Where a start goes under Wine, from the moments each program notes in its run above "
        "(milliseconds, median and range over the runs):")
    say()

    def phase(records, begin, end):
        return spread([(r[end + "_unix_us"] - r[begin + "_unix_us"]) / 1000.0 for r in records],
                      digits=1)

    rows = []
    for saver_phase, minimal_phase in zip(WINE_PHASES, MINIMAL_PHASES):
        row = [saver_phase[2]]
        for b in BUILDS:
            row.append(phase(runs[(b, "saver")], saver_phase[0], saver_phase[1]))
            row.append(phase(runs[(b, "minimal")], minimal_phase[0], minimal_phase[1])
                       if minimal_phase else "-")
        rows.append(row)
    header = ["phase"]
    for b in BUILDS:
        header += ["%s-bit gyrolith" % b, "%s-bit minimal_gl.exe" % b]
    table(header, rows)
    say("For minimal_gl.exe the second row is its window, pixel format and context alone, the "
        "last its one cleared frame.")
    say()


PHASES = [("window", "GLUT window and its context"),
          ("scene", "scene: pictures, textures, mipmaps"),
          ("first", "first frame"),
          ("second", "second frame"),
          ("steady", "a steady frame (median of 20)")]


def native_phases(display, size):
    """[{phase: ms}], one a fresh process."""
    note("native start-up phases (frame_run startup)")
    runs = []
    for _ in range(STARTUP_RUNS):
        out = subprocess.run([FRAME_RUN, "startup", "%dx%d" % size], capture_output=True,
                             text=True, check=True, timeout=RUN_TIMEOUT,
                             env={"DISPLAY": display, "PATH": "/usr/bin:/bin"}).stdout
        runs.append({k: float(v) for k, v in (f.split("=") for f in out.split())})
    return runs


def phases_table(runs, size):
    say("Where a start goes, natively (frame_run startup, %d x %d, detail 2, night, %d fresh "
        "processes, each phase ended by glFinish):" % (size[0], size[1], len(runs)))
    say()
    table(["phase", "ms"], [[label, spread([r[key] for r in runs])] for key, label in PHASES])


def startup_table(runs, size):
    say("### 4. Start-up")
    say()
    say("From the start of the process (wine launched, wineserver already running) to the "
        "first presented frame, %d x %d, %d runs each alternating, medians. In-process: "
        "from the Windows process's creation time." % (size[0], size[1], STARTUP_RUNS))
    say()

    def medians(key):
        launch = statistics.median((r["first_present_unix_us"] - r["launch_unix_us"]) / 1000.0
                                   for r in runs[key])
        inside = statistics.median((r["first_present_unix_us"] - r["created_unix_us"]) / 1000.0
                                   for r in runs[key])
        return launch, inside

    def pair_ratios(b, start):
        return [(s["first_present_unix_us"] - s[start]) / (m["first_present_unix_us"] - m[start])
                for s, m in zip(runs[(b, "saver")], runs[(b, "minimal")])]

    rows = []
    for b in BUILDS:
        saver = medians((b, "saver"))
        minimal = medians((b, "minimal"))
        rows += [["%s-bit gyrolith /s (256-texel pictures)" % b, ms(saver[0]) + " ms",
                  ms(saver[1]) + " ms"],
                 ["%s-bit minimal_gl.exe (one cleared frame)" % b, ms(minimal[0]) + " ms",
                  ms(minimal[1]) + " ms"],
                 ["%s-bit ratio of the medians" % b, "%.2f" % (saver[0] / minimal[0]),
                  "%.2f" % (saver[1] / minimal[1])],
                 ["%s-bit ratio within each pair of runs" % b,
                  spread(pair_ratios(b, "launch_unix_us")),
                  spread(pair_ratios(b, "created_unix_us"))],
                 ["%s-bit difference" % b, ms(saver[0] - minimal[0]) + " ms",
                  ms(saver[1] - minimal[1]) + " ms"]]
    table(["program", "launch to first frame", "process creation to first frame"], rows)
