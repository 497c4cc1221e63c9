"""Checks of the bench's readers, one fixture each: the count of a callgrind dump, the goals
table of bench/RESULTS.md and a figure over the path's points (counts.py), and the median with
its spread (plumbing.py)."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import counts  # noqa: E402
import plumbing  # noqa: E402

DUMP = """# callgrind format
version: 1
creator: callgrind-3.19.0
desc: Trigger: Client Request: frames
events: Ir
summary: 1650175296

ob=(1) /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
fn=(1) ???
0 250
totals: 1650175296
"""

GOALS = """# Bench results

| size | frame | instructions |
|---|---|---|
| 1920 x 1080 | detail 0, day | 99,000 |

## The goals

| size | frame | goal, instructions a frame |
|---|---|---|
| 1920 x 1080 | detail 2, night | 165,500,000 |
| 152 x 112 | detail 0, day | 9,800,000 |
| 152 x 112 | detail 1, day | about 11 M |

## After the goals
"""


class ReaderTest(unittest.TestCase):
    def write(self, text):
        handle, path = tempfile.mkstemp()
        with os.fdopen(handle, "w") as f:
            f.write(text)
        self.addCleanup(os.unlink, path)
        return path

    def test_a_dump_gives_its_total(self):
        self.assertEqual(counts.dumped_count(self.write(DUMP)), 1650175296)
        with self.assertRaises(RuntimeError):
            counts.dumped_count(self.write("events: Ir\n"))

    def test_goals_are_the_goals_sections_rows_with_a_number(self):
        self.assertEqual(counts.read_goals(self.write(GOALS)), {
            ("1920 x 1080", "detail 2, night"): 165500000,
            ("152 x 112", "detail 0, day"): 9800000})

    def test_spread_marks_what_is_too_wide_to_trust(self):
        self.assertEqual(plumbing.spread([2.0, 2.02, 2.04]), "2.02 [2.00-2.04]")
        self.assertEqual(plumbing.spread([2.0, 2.5, 2.2]), "2.20 [2.00-2.50] (!)")
        self.assertAlmostEqual(counts.spread_of([100.0, 100.4, 100.2]), 0.004 / 1.002)

    def test_a_figure_over_the_path_is_its_points_mean_lowest_and_highest(self):
        repetitions = [[100.0, 200.0, 150.0], [101.0, 198.0, 150.0], [99.0, 199.0, 151.5]]
        self.assertEqual(counts.at_points(repetitions), [100.0, 199.0, 150.0])
        self.assertAlmostEqual(counts.widest_spread(repetitions), 2.0 / 100.0)
        self.assertEqual(counts.path_cell([100.0, 199.0, 150.0]), "150 [100-199]")
        self.assertEqual(counts.path_cell([1.5e6, 2.5e6], 2, 1e6), "2.00 [1.50-2.50]")


if __name__ == "__main__":
    unittest.main()
