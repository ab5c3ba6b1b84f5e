"""The test runner itself: rows of a table are reported one by one, and skips do not hide failures.

Each case runs pytest, set up as for the project's modules (pytest.ini and
conftest.py), on a small module written for it, and reads what it reported.
"""

import json
import os
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

TESTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir)

SKIP_THEN_FAIL = """
    import unittest

    class Table(unittest.TestCase):
        def test_rows(self):
            for row in ("first", "skipped", "wrong", "last"):
                with self.subTest(row):
                    if row == "skipped":
                        raise unittest.SkipTest("not here")
                    self.assertNotEqual(row, "wrong")
"""

ALL_SKIPPED = """
    import unittest

    class Skipped(unittest.TestCase):
        def setUp(self):
            raise unittest.SkipTest("nothing to do in this build")

        def test_one(self):
            pass

        def test_two(self):
            pass
"""

SOME_SKIPPED = """
    import unittest

    class Mixed(unittest.TestCase):
        def test_runs(self):
            pass

        @unittest.skip("not in this build")
        def test_skipped(self):
            pass
"""

NO_TESTS = """
    VALUE = 1
"""


class Outcome:
    def __init__(self, completed, counts):
        self.status = completed.returncode
        self.output = completed.stdout.decode(errors="replace")
        self.counts = counts


def run_pytest(source):
    directory = tempfile.mkdtemp(prefix="zund-cli-runner-")
    try:
        for name in ("pytest.ini", "conftest.py"):
            shutil.copy(os.path.join(TESTS, name), directory)
        with open(os.path.join(directory, "test_module.py"), "w", encoding="utf-8") as module:
            module.write(textwrap.dedent(source))
        counts_path = os.path.join(directory, "counts.json")
        completed = subprocess.run([sys.executable, "-B", "-m", "pytest", f"--case-counts={counts_path}",
                                    "test_module.py"], cwd=directory, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, timeout=120)
        counts = None
        if os.path.exists(counts_path):
            with open(counts_path, encoding="utf-8") as file:
                counts = json.load(file)
        return Outcome(completed, counts)
    finally:
        shutil.rmtree(directory)


class ReportingTest(unittest.TestCase):
    def test_a_skipped_row_neither_hides_a_later_failure_nor_stops_the_rows_after_it(self):
        outcome = run_pytest(SKIP_THEN_FAIL)
        self.assertEqual(outcome.status, 1, outcome.output)
        self.assertEqual(outcome.counts, {"passed": 2, "failed": 1, "skipped": 1}, outcome.output)
        for row, word in (("first", "SUBPASS"), ("skipped", "SUBSKIP"), ("wrong", "SUBFAIL"), ("last", "SUBPASS")):
            self.assertIn(f"test_module.py::Table::test_rows [{row}] {word}", outcome.output)
        self.assertIn("not here", outcome.output)

    def test_exit_status_and_counts_by_what_ran(self):
        cases = {
            # ctest shows a module that exits 77 as skipped.
            "every case skipped": (ALL_SKIPPED, 77, {"passed": 0, "failed": 0, "skipped": 2}),
            "some skipped": (SOME_SKIPPED, 0, {"passed": 1, "failed": 0, "skipped": 1}),
            # pytest's own status for a module with no test at all: a failure, not a skip.
            "no test at all": (NO_TESTS, 5, {"passed": 0, "failed": 0, "skipped": 0}),
        }
        for name, (source, status, counts) in cases.items():
            with self.subTest(name):
                outcome = run_pytest(source)
                self.assertEqual((outcome.status, outcome.counts), (status, counts), outcome.output)


if __name__ == "__main__":
    unittest.main()
