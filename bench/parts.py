"""Where the frame's time goes: the frame at 1920 x 1080, detail 2, by night, drawn whole and
with one part left out at a time (floor, slabs, shadow, instrument), each beside its clear-only
yardstick as in frame_cost.py. A part's cost is what leaving it out saves, as a multiple of the
clear-only frame; the clear and swap is the yardstick itself, 1 by definition.

The frame with a part left out is drawn by the measuring programs alone
(bench/common/part_frame.cpp): natively by frame_bench, under Wine by gyrolith_parts.scr, the
measuring saver whose renderFrame is that one. frame_run same checks first that with nothing
left out it draws the saver's own pixels.
"""

import statistics

import frame_cost

from plumbing import (QUICK, SIZES, parts_of, run_frame_bench, say, spread, spread_note, table,
                      wine_pairs)

PARTS = ["floor", "slabs", "shadow", "instrument"]
NATIVE_REPETITIONS = 1 if QUICK else 5
NATIVE_MIN_TIME = 0.05 if QUICK else 0.4
WINE_REPETITIONS = 1 if QUICK else 3
WINE_WARMUP = 5 if QUICK else 20
WINE_TIMED = 16 if QUICK else 96


def case_name(part):
    return "without/%dx%d/%s" % (SIZES[0][0], SIZES[0][1], part)


def native(display):
    return run_frame_bench(display, "^without/", NATIVE_REPETITIONS, NATIVE_MIN_TIME)


def wine(envs):
    """The 32-bit build's parts: the Wine figures of frame_cost.py say how the builds differ."""
    cases = {("32", case_name(p)): {"detail": 2, "atmosphere": "night", "leave_out": p}
             for p in ["none"] + PARTS}
    return wine_pairs(envs, cases, WINE_REPETITIONS, WINE_WARMUP, WINE_TIMED,
                      program_of=parts_of)



def parts_table(native_runs, wine_runs, calls_per_frame):
    say("### 2. Where the frame goes")
    say()
    say("1920 x 1080, detail 2, night. Each part's cost is the whole frame less the frame "
        "without it, over the clear-only frame measured beside each (native: %d repetitions; "
        "Wine, the 32-bit build: %d runs, each with clear-only blocks of its own). The rest is "
        "what the parts' costs leave of the whole: lights, camera and what the driver does once per frame however little is "
        "drawn." % (NATIVE_REPETITIONS, WINE_REPETITIONS))
    say()
    spread_note()

    def ratios(kind, part):
        if kind == "native":
            return [ratio for _, _, ratio in native_runs[case_name(part)]]
        return frame_cost.ratios_wine(wine_runs[("32", case_name(part))])

    rows = []
    whole = {k: statistics.median(ratios(k, "none")) for k in ("native", "wine")}
    rows.append(["whole frame", spread(ratios("native", "none")),
                 spread(ratios("wine", "none"))])
    rest = dict(whole)
    for part in PARTS:
        cost = {}
        for k in ("native", "wine"):
            cost[k] = whole[k] - statistics.median(ratios(k, part))
            rest[k] -= cost[k]
        rows.append([part, "%.2f" % cost["native"], "%.2f" % cost["wine"]])
    rows.append(["clear and swap", "1.00", "1.00"])
    for k in ("native", "wine"):
        rest[k] -= 1.0
    rows.append(["rest", "%.2f" % rest["native"], "%.2f" % rest["wine"]])
    table(["part", "native, x clear-only", "Wine 32, x clear-only"], rows)
    if calls_per_frame:
        say("GL calls per frame (counted by callgrind, night): " + ", ".join(
            "detail %d: %s" % (d, "{:,.0f}".format(n)) for d, n in sorted(calls_per_frame.items()))
            + ".")
        say()
