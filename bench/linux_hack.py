"""The Linux hack's frame: the measuring hack (`--root --delay 0`, the shipped hack's entry
behind a frame hook) on the root window of a 1920 x 1080 Xvfb against minimal_glx, the least
GLX program that clears and swaps there with the same visual and swap interval, each hack run
paired with a minimal_glx run; and the hack at its default delay. Beside the Wine figures.
"""

import os
import random
import statistics
import subprocess
import tempfile

import frame_cost

from plumbing import (ATMOSPHERES, BENCH_SEED, BUILDS, DETAILS, NATIVE, QUICK, RUN_TIMEOUT,
                      SIZES, WORK, fps, ms, note, say, spread, table)

HACK_BENCH = os.path.join(NATIVE, "gyrolith_hack_bench")
MINIMAL_GLX = os.path.join(NATIVE, "minimal_glx")
DETAIL_NAMES = ["low", "middle", "high"]
HACK_DEFAULT_DELAY_US = 16667
REPETITIONS = 1 if QUICK else 2
WARMUP = 5 if QUICK else 20
TIMED = 10 if QUICK else 100


def run_linux(display, command, frames, warmup, seed=None, atmosphere=None):
    """Runs the measuring hack or minimal_glx for `frames` presented frames and returns its
    record (frames, frame_ms_median, frame_ms_mean)."""
    out = tempfile.NamedTemporaryFile(dir=WORK, prefix="record-", suffix=".txt", delete=False)
    out.close()
    os.unlink(out.name)
    env = dict(os.environ, DISPLAY=display, GYROLITH_BENCH_FRAMES=str(frames),
               GYROLITH_BENCH_WARMUP=str(warmup), GYROLITH_BENCH_OUT=out.name)
    if seed is not None:
        env["GYROLITH_BENCH_SEED"] = str(seed)
    if atmosphere is not None:
        env["GYROLITH_BENCH_ATMOSPHERE"] = atmosphere
    subprocess.run(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=RUN_TIMEOUT)
    record = {}
    try:
        with open(out.name) as f:
            for line in f:
                key, _, value = line.strip().partition("=")
                if key:
                    record[key] = float(value) if "." in value else int(value)
    except FileNotFoundError:
        raise RuntimeError("%s wrote no record (did it start?)" % os.path.basename(command[0]))
    finally:
        if os.path.exists(out.name):
            os.unlink(out.name)
    if record.get("frames", 0) < frames:
        raise RuntimeError("%s presented %s of %d frames" %
                           (os.path.basename(command[0]), record.get("frames"), frames))
    return record


def linux_frame_cost(display):
    """{(detail, atmosphere, delay): [(hack record, minimal_glx record), ...]}, interleaved."""
    cases = ([(d, a, 0) for d in DETAILS for a in ATMOSPHERES] +
             [(2, "night", HACK_DEFAULT_DELAY_US)])
    results = {case: [] for case in cases}
    order = random.Random(2027)
    for repetition in range(REPETITIONS):
        shuffled = cases[:]
        order.shuffle(shuffled)
        for i, case in enumerate(shuffled):
            detail, atmosphere, delay = case
            note("Linux hack: detail %d %s delay %d (repetition %d)" %
                 (detail, atmosphere, delay, repetition + 1))
            pair = {}
            for kind in (("hack", "clear") if (i + repetition) % 2 == 0 else ("clear", "hack")):
                if kind == "clear":
                    pair[kind] = run_linux(display, [MINIMAL_GLX], WARMUP + TIMED, WARMUP)
                else:
                    pair[kind] = run_linux(
                        display, [HACK_BENCH, "--root", "--delay", str(delay), "--detail",
                                  DETAIL_NAMES[detail]], WARMUP + TIMED, WARMUP,
                        seed=BENCH_SEED, atmosphere=atmosphere)
            results[case].append((pair["hack"], pair["clear"]))
    return results


def linux_frame_table(linux, wine_big):
    width, height = SIZES[0]
    say("### 1b. The Linux hack's frame")
    say()
    say("The measuring hack (`--root --delay 0`, the shipped hack's entry behind a frame hook) "
        "on the root window of a %d x %d Xvfb against minimal_glx, which only clears and swaps "
        "there with the same visual and swap interval; each hack run paired with a minimal_glx "
        "run, %d pairs a case interleaved, %d frames timed after %d; beside the Wine figures of "
        "the same run." % (width, height, REPETITIONS, TIMED, WARMUP))
    say()
    clear_linux = statistics.median(c["frame_ms_median"] for pairs in linux.values()
                                    for _, c in pairs)
    row = ["clear only", ms(clear_linux), fps(clear_linux), "1.00"]
    for b in BUILDS:
        row += [ms(frame_cost.clear_ms_wine([pair for (build, _), pairs in wine_big.items()
                                             if build == b for pair in pairs])), "1.00"]
    rows = [row]
    for detail in DETAILS:
        for atmosphere in ATMOSPHERES:
            pairs = linux[(detail, atmosphere, 0)]
            full_linux = statistics.median(h["frame_ms_median"] for h, _ in pairs)
            row = ["detail %d, %s" % (detail, atmosphere), ms(full_linux), fps(full_linux),
                   spread(h["frame_ms_median"] / c["frame_ms_median"] for h, c in pairs)]
            for b in BUILDS:
                wine = wine_big[(b, "full/%dx%d/detail:%d/%s" % (width, height, detail,
                                                                 atmosphere))]
                row += [ms(statistics.median(s["frame_ms_median"] for s, _ in wine)),
                        spread(frame_cost.ratios_wine(wine))]
            rows.append(row)
    header = ["frame", "Linux ms", "Linux fps", "Linux / clear"]
    for b in BUILDS:
        header += ["Wine %s ms" % b, "Wine %s / clear" % b]
    table(header, rows)
    paced = statistics.median(h["frame_ms_median"]
                              for h, _ in linux[(2, "night", HACK_DEFAULT_DELAY_US)])
    say("At its default `--delay` of %d us (detail 2, night) the hack presents a frame every "
        "%s ms (%s frames a second), the pace at which the motion was meant to run." %
        (HACK_DEFAULT_DELAY_US, ms(paced), fps(paced)))
    say()
