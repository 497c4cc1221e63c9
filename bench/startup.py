"""Start-up under Wine: from the launch of the process (wineserver already running) to its
first presented frame, the measuring saver's `/s` against minimal_gl.exe presenting one cleared
frame, the two alternating, both builds; each pair's ratio within the pair.
"""

import statistics

from plumbing import BUILDS, QUICK, loader, minimal_of, note, run, saver_of, say, spread, table

RUNS = 2 if QUICK else 9


def startup(wines):
    """{(build, kind): [milliseconds from launch to the first frame, ...]}."""
    runs = {(b, kind): [] for b in BUILDS for kind in ("saver", "minimal")}
    for b in BUILDS:
        env = wines.envs[b]
        # The detail is stored by a run left out of the figures, so that no measured start
        # pays for the measuring build's settings store.
        run([loader(env), saver_of(b), "/s"], env, frames=1, extra={"GYROLITH_BENCH_DETAIL": 2},
            windows=True)
        for i in range(RUNS):
            for kind in (["saver", "minimal"] if i % 2 == 0 else ["minimal", "saver"]):
                note("start-up %s-bit %s (run %d)" % (b, kind, i + 1))
                command = [loader(env), saver_of(b), "/s"] if kind == "saver" else \
                    [loader(env), minimal_of(b)]
                record = run(command, env, frames=1, windows=True)
                runs[(b, kind)].append(
                    (record["first_present_unix_us"] - record["launch_unix_us"]) / 1000.0)
    return runs


def startup_table(runs, size):
    say("### Start-up")
    say()
    say("Launch to the first presented frame under Wine, %d x %d, %d runs of each program "
        "alternating: milliseconds (median, minimum and maximum), and the saver's time over "
        "minimal_gl.exe's within each pair of runs." % (size[0], size[1], RUNS))
    say()
    rows = []
    for b in BUILDS:
        saver, minimal = runs[(b, "saver")], runs[(b, "minimal")]
        rows.append(["%s-bit" % b, spread(saver, 0), spread(minimal, 0),
                     spread([s / m for s, m in zip(saver, minimal)]),
                     "%.0f" % (statistics.median(saver) - statistics.median(minimal))])
    table(["build", "gyrolith /s, ms", "minimal_gl.exe, ms", "ratio", "difference, ms"], rows)
