"""Checks of the bench's readers: callgrind's profile (instructions.py), on a small profile written
by hand in the format callgrind writes (compressed names, inlined files, calls into other
objects), and perf stat's counts (plumbing.py), on its CSV output as perf 6.1 writes it."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import instructions as bench  # noqa: E402
import plumbing  # noqa: E402

PROFILE = """# callgrind format
version: 1
creator: callgrind-3.19.0
cmd: frame_run profile 320x240 2 1
part: 2

desc: Trigger: Client Request: full:1

positions: line
events: Ir
summary: 1550

ob=(1) {exe}
fl=(1) {top}/core/render/stage.cpp
fn=(1) drawStagePass(float)
10 100
fi=(2) /usr/include/c++/12/cmath
20 7
fe=(1)
cob=(2) /usr/lib/x86_64-linux-gnu/libglut.so.3.12.0
cfi=(3) ???
cfn=(2) glutSolidSphere
calls=2 0
30 900
cob=(4) /usr/lib/x86_64-linux-gnu/libm.so.6
cfn=(4) sin
calls=1 0
31 40
cfn=(5) helper
calls=1 0
32 3
cob=(5) ???
cfn=(7) glVertex3f
calls=12 0
33 24

fl=(4) {top}/bench/native/bench_run.cpp
fn=(5)
5 3

ob=(2)
fl=(3)
fn=(2)
0 500
cob=(3) /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so
cfn=(3) ???
calls=40 0
0 250
cob=(4)
cfn=(4)
calls=10 0
0 150

ob=(3)
fn=(3)
0 250

ob=(4)
fl=(3)
fn=(4)
0 190

ob=(5)
fn=(6) 0x0000000004a2b000
0 500
totals: 1550
"""


class CallgrindProfileTest(unittest.TestCase):
    def setUp(self):
        text = PROFILE.format(exe=bench.FRAME_RUN, top=bench.TOP)
        handle, self.path = tempfile.mkstemp(suffix=".callgrind")
        with os.fdopen(handle, "w") as f:
            f.write(text)
        self.profile = bench.CallgrindProfile(self.path)

    def tearDown(self):
        os.unlink(self.path)

    def test_self_cost_leaves_out_the_cost_of_calls(self):
        p = self.profile
        stage = os.path.join(bench.TOP, "core", "render", "stage.cpp")
        self.assertEqual(p.self_cost[(bench.FRAME_RUN, stage)], 100)
        self.assertEqual(p.self_cost[("/usr/lib/x86_64-linux-gnu/libglut.so.3.12.0", "???")], 500)
        self.assertEqual(sum(p.self_cost.values()), p.total)
        self.assertEqual(p.total, 1550)
        self.assertEqual(p.trigger, "Client Request: full:1")

    def test_inlined_code_counts_under_its_own_file(self):
        cmath = "/usr/include/c++/12/cmath"
        self.assertEqual(self.profile.self_cost[(bench.FRAME_RUN, cmath)], 7)

    def test_calls_go_to_the_named_object_or_else_the_caller(self):
        calls = self.profile.calls
        glut = "/usr/lib/x86_64-linux-gnu/libglut.so.3.12.0"
        libm = "/usr/lib/x86_64-linux-gnu/libm.so.6"
        self.assertEqual(calls[(bench.FRAME_RUN, glut)], 900)
        self.assertEqual(calls[(bench.FRAME_RUN, libm)], 40)
        self.assertEqual(calls[(glut, libm)], 150)
        # No cob= before the call to helper: it stays inside the executable.
        self.assertEqual(calls[(bench.FRAME_RUN, bench.FRAME_RUN)], 3)

    def test_own_work_adds_the_maths_calls_to_the_callers_own_instructions(self):
        own = bench.own_work(self.profile)
        self.assertEqual(own["project"], 100 + 7 + 40)  # not the harness's 3
        self.assertEqual(own["freeglut"], 500 + 150)  # not the driver's 250
        self.assertEqual(own["mesa"] + own["jit"], 250 + 500)

    def test_gl_calls_are_counted_per_calling_code(self):
        self.assertEqual(bench.gl_calls(self.profile, "freeglut"), 40)
        self.assertEqual(bench.gl_calls(self.profile, "project"), 12)

    def test_categories(self):
        stage = os.path.join(bench.TOP, "core", "render", "stage.cpp")
        harness = os.path.join(bench.TOP, "bench", "native", "bench_run.cpp")
        self.assertEqual(bench.category(bench.FRAME_RUN, stage), "project")
        self.assertEqual(bench.category(bench.FRAME_RUN, harness), "harness")
        geometry = os.path.join(bench.TOP, "build", "bench", "native", "freeglut_geometry",
                                "fg_geometry.c")
        self.assertEqual(bench.category(bench.FRAME_RUN, geometry), "freeglut")
        self.assertEqual(bench.category("/usr/lib/x86_64-linux-gnu/libglut.so.3.12.0", "???"),
                         "freeglut")
        self.assertEqual(bench.category("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", None),
                         "mesa")
        self.assertEqual(bench.category("???", None), "jit")
        self.assertTrue(bench.maths_object("/usr/lib/x86_64-linux-gnu/libm.so.6"))
        self.assertFalse(bench.maths_object("/usr/lib/x86_64-linux-gnu/libc.so.6"))


PERF_COUNTED = """# started on Mon Dec 21 05:10:00 2026

45990123456,,instructions:u,8123456789,100.00,,
28912345678,,cycles:u,8123456789,100.00,,
8123.45,msec,task-clock,8123450000,100.00,2.301,CPUs utilized
"""

PERF_UNSUPPORTED = """<not supported>,,instructions:u,0,100.00,,
<not supported>,,cycles:u,0,100.00,,
1.12,msec,task-clock,1116984,100.00,0.284,CPUs utilized
"""


class PerfTest(unittest.TestCase):
    def test_counts_and_what_could_not_be_counted(self):
        counted = plumbing.parse_perf(PERF_COUNTED)
        self.assertEqual(counted["instructions:u"], 45990123456)
        self.assertEqual(counted["cycles:u"], 28912345678)
        self.assertAlmostEqual(counted["task-clock"], 8123.45)
        unsupported = plumbing.parse_perf(PERF_UNSUPPORTED)
        self.assertIsNone(unsupported["instructions:u"])
        self.assertIsNone(unsupported["cycles:u"])
        self.assertAlmostEqual(unsupported["task-clock"], 1.12)

    def test_per_frame_leaves_out_what_both_runs_spend_alike(self):
        # 2,000 of start and end in both; 150 a frame.
        short = {"frames": 30, "counters": {"instructions:u": 2000 + 30 * 150.0}}
        long = {"frames": 150, "counters": {"instructions:u": 2000 + 150 * 150.0}}
        self.assertEqual(plumbing.per_frame(short, long, "instructions:u"), 150.0)
        self.assertIsNone(plumbing.per_frame(short, {"frames": 150, "counters": {
            "instructions:u": None}}, "instructions:u"))

    def test_spread_marks_what_is_too_wide_to_trust(self):
        self.assertEqual(plumbing.spread([2.0, 2.02, 2.04]), "2.02 [2.00-2.04]")
        self.assertEqual(plumbing.spread([2.0, 2.5, 2.2]), "2.20 [2.00-2.50] (!)")
        self.assertEqual(plumbing.spread([None, None]), "-")


if __name__ == "__main__":
    unittest.main()
