"""What each speed change of the frame gained, at 1920 x 1080, detail 2. Natively, by day and by
night, the frame drawn with one change undone beside the saver's own frame and the clear-only
yardstick in every iteration of frame_bench (bench/native/frame_bench.cpp). A change's gain is
the median over the iterations of the undone frame's time less the saver's, over the clear-only
frame's; its figure over repetitions is the median with the minimum and maximum beside it.
"Nothing" undoes nothing: its gain is the method's own noise.

Under Wine, by night, the 32-bit build: gyrolith_changes.scr, the measuring saver, a run a change
(plumbing.wine_pairs), each drawing pairs of blocks, one with the change undone and one of its
own frames, in turn first and second, every block followed by a clear-only block in the same
window (bench/win32/change_render.cpp). A run's gain is the median over its pairs of blocks of
the undone block's ratio to its clear-only block less the own block's; over repetitions, the
median with the minimum and maximum beside it.

The undone frames are drawn only by the measuring programs (bench/native/undone_frame.cpp, which
natively wraps the core's calls at link time and under Wine takes them through
bench/win32/gl_redirect.h); frame_run same checks first that each draws the saver's own pixels.
"""

import statistics

from plumbing import (CLEAR_BLOCK, QUICK, SIZES, changes_of, run_frame_bench, say, spread,
                      spread_note, table, wine_pairs)

CHANGES = [
    ("nothing", "nothing undone"),
    ("lists", "solids from display lists (drawn directly instead)"),
    ("arrays", "floor and slabs from vertex arrays (glBegin / glEnd instead)"),
    ("blending", "blending off where alpha is 1 (left on instead)"),
    ("culling", "night shadow culled (both faces instead)"),
    ("state-calls", "per-frame state calls dropped (made again)"),
    ("everything", "all of them"),
]
ATMOSPHERES = ["day", "night"]
REPETITIONS = 1 if QUICK else 5
MIN_TIME = 0.05 if QUICK else 0.3
WINE_REPETITIONS = 1 if QUICK else 3
WINE_WARMUP = 5 if QUICK else 20
# Whole pairs of blocks (plumbing.CLEAR_BLOCK frames each), and one block more, whose clear-only
# block the end of the run leaves out: 10 pairs.
WINE_TIMED = 40 if QUICK else 168


def case_name(atmosphere, change):
    return "undone/%dx%d/%s/%s" % (SIZES[0][0], SIZES[0][1], atmosphere, change)


def native(display):
    return run_frame_bench(display, "^undone/", REPETITIONS, MIN_TIME, counter="gain")


def wine(envs):
    """By night alone, where every change is at work (the culled shadow is the night's)."""
    cases = {("32", change): {"detail": 2, "atmosphere": "night", "undo": change}
             for change, _ in CHANGES}
    return wine_pairs(envs, cases, WINE_REPETITIONS, WINE_WARMUP, WINE_TIMED,
                      program_of=changes_of)


def block_pairs(record):
    """(undone block's ratio, own block's ratio) for each whole pair of the run: the undone block
    first in the even pairs, second in the odd ones (bench/win32/change_render.cpp)."""
    ratios = record["block_ratios"]
    pairs = [(ratios[i], ratios[i + 1]) for i in range(0, len(ratios) - 1, 2)]
    return [pair if k % 2 == 0 else pair[::-1] for k, pair in enumerate(pairs)]


def wine_gains(wine_runs, change):
    """Each run's median over its pairs of the undone block's ratio less the own block's."""
    return [statistics.median(u - o for u, o in block_pairs(record))
            for record, _ in wine_runs[("32", change)]]


def wine_undone_ratios(wine_runs, change):
    return [statistics.median(u for u, _ in block_pairs(record))
            for record, _ in wine_runs[("32", change)]]


def changes_table(runs, wine_runs):
    say("### 2b. What each speed change gained")
    say()
    say("Native, 1920 x 1080, detail 2: what undoing the change adds to the frame, as a multiple "
        "of the clear-only frame, each iteration drawing a block of 8 frames with the change "
        "undone, 8 of the saver's own and 8 clear-only ones; %d repetitions randomly interleaved. "
        "Beside it the whole frame with the change undone over the clear-only frame. Every "
        "undone frame draws the saver's pixels (frame_run same). Under Wine, the 32-bit build by "
        "night: a run of the measuring saver a change, %d frames timed after %d in pairs of blocks "
        "of %d, one with the change undone and one of the saver's own frames, in turn first and "
        "second, each block followed by %d clear-only frames in the same window; a run's gain "
        "is the median over its pairs of blocks of the undone block's ratio to its clear-only "
        "block less the own block's; %d repetitions, the runs shuffled in each."
        % (REPETITIONS, WINE_TIMED, WINE_WARMUP, CLEAR_BLOCK, CLEAR_BLOCK, WINE_REPETITIONS))
    say()
    spread_note()
    rows = []
    for change, label in CHANGES:
        row = [label]
        for atmosphere in ATMOSPHERES:
            values = runs.get(case_name(atmosphere, change), [])
            row.append(spread([v[3] for v in values]) if values else "-")
            row.append(spread([v[2] for v in values]) if values else "-")
        row.append(spread(wine_gains(wine_runs, change)))
        row.append(spread(wine_undone_ratios(wine_runs, change)))
        rows.append(row)
    table(["change", "day: gain, x clear-only", "day: undone / clear",
           "night: gain, x clear-only", "night: undone / clear",
           "Wine 32 night: gain, x clear-only", "Wine 32 night: undone / clear"], rows)
