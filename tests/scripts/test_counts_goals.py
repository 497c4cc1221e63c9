"""The count layer's goals and verdicts (tests/counts/run.py) over a fixture: a count within 1 %
of its goal holds, one further off either way fails with the line to write."""

import os
import sys
import tempfile
import unittest

TOP = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(TOP, "tests", "counts"))
import run  # noqa: E402

GOALS = """# a comment
machine: Some CPU (avx2) | Mesa 1 | valgrind-3

152x112      0  14,183,000   # the start
1920x1080  720  244,113,000
"""


class CountGoalsTest(unittest.TestCase):
    def test_the_goals_file_gives_its_machine_and_goals(self):
        handle, path = tempfile.mkstemp()
        with os.fdopen(handle, "w") as f:
            f.write(GOALS)
        self.addCleanup(os.unlink, path)
        self.assertEqual(run.read_goals(path), ("Some CPU (avx2) | Mesa 1 | valgrind-3", {
            (152, 112, 0): 14183000, (1920, 1080, 720): 244113000}))
        with open(path, "a") as f:
            f.write("1920x1080 about 9 M\n")
        with self.assertRaises(ValueError):
            run.read_goals(path)

    def test_a_count_further_than_1_percent_from_its_goal_fails_either_way(self):
        key = (1920, 1080, 240)
        cases = [(1009000.0, None), (991000.0, None),
                 (1020400.0, ["2.0 % above its goal of 1,000,000", "frames 243-244 (4 s along",
                              "meant to cost more", "`1920x1080 240 1,020,000`"]),
                 (979000.0, ["2.1 % below its goal of 1,000,000", "costs less now",
                             "`1920x1080 240 979,000`"])]
        for count, expected in cases:
            with self.subTest(count=count):
                message = run.verdict(key, count, 1000000)
                if expected is None:
                    self.assertIsNone(message)
                for part in expected or []:
                    self.assertIn(part, message)


if __name__ == "__main__":
    unittest.main()
