"""What each speed change of the frame gained: natively, at 1920 x 1080, detail 2, by day and by
night, the frame drawn with one change undone beside the saver's own frame and the clear-only
yardstick in every iteration of frame_bench (bench/native/frame_bench.cpp). A change's gain is
the median over the iterations of the undone frame's time less the saver's, over the clear-only
frame's; its figure over repetitions is the median with the minimum and maximum beside it.
"Nothing" undoes nothing: its gain is the method's own noise.

The undone frames are drawn only by the native measuring programs
(bench/native/undone_frame.cpp, which wraps the core's calls at link time); frame_run same
checks first that each draws the saver's own pixels.
"""

from plumbing import QUICK, SIZES, run_frame_bench, say, spread, spread_note, table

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


def case_name(atmosphere, change):
    return "undone/%dx%d/%s/%s" % (SIZES[0][0], SIZES[0][1], atmosphere, change)


def native(display):
    return run_frame_bench(display, "^undone/", REPETITIONS, MIN_TIME, counter="gain")


def changes_table(runs):
    say("### 2b. What each speed change gained")
    say()
    say("Native, 1920 x 1080, detail 2: what undoing the change adds to the frame, as a multiple "
        "of the clear-only frame, each iteration drawing a block of 8 frames with the change "
        "undone, 8 of the saver's own and 8 clear-only ones; %d repetitions randomly interleaved. "
        "Beside it the whole frame with the change undone over the clear-only frame. Every "
        "undone frame draws the saver's pixels (frame_run same)." % REPETITIONS)
    say()
    spread_note()
    rows = []
    for change, label in CHANGES:
        row = [label]
        for atmosphere in ATMOSPHERES:
            values = runs.get(case_name(atmosphere, change), [])
            row.append(spread([v[3] for v in values]) if values else "-")
            row.append(spread([v[2] for v in values]) if values else "-")
        rows.append(row)
    table(["change", "day: gain, x clear-only", "day: undone / clear",
           "night: gain, x clear-only", "night: undone / clear"], rows)
