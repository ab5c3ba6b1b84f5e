"""How pytest runs and reports the unittest-style Python test modules.

Their tables of cases are loops of self.subTest(...). The pytest-subtests
plugin reports a failing row as a row; this file adds the rest:

- A skipped row is reported as that row skipped, and the rows after it still
  run. Left to pytest, it would mark the whole test skipped and turn the next
  failing row's report into a skip as well, so a failure went unseen.
- Every row is shown on a line of its own with its name and outcome, and a
  passing row is reported as passed too.
- A module in which every case was skipped exits with ALL_SKIPPED, which ctest
  shows as skipped (SKIP_RETURN_CODE) instead of passed.
- --case-counts=FILE writes the passed, failed and skipped cases to FILE as
  JSON, for the closing line of scripts/check. A row counts as a case; a test
  with rows counts only if it failed outside them.
"""

import collections
import json
import os
import sys
import unittest

import pytest
from _pytest.runner import CallInfo
from _pytest.unittest import TestCaseFunction

ALL_SKIPPED = 77


def pytest_addoption(parser):
    parser.addoption("--case-counts", metavar="FILE",
                     help="write the numbers of passed, failed and skipped cases to FILE as JSON")


@pytest.hookimpl(trylast=True)
def pytest_configure(config):
    # After pytest-subtests has put its addSubTest on the unittest item.
    add_sub_test = getattr(TestCaseFunction, "addSubTest", None)
    if add_sub_test is None or not config.pluginmanager.hasplugin("subtests"):
        raise pytest.UsageError("these tests need the pytest-subtests plugin: apt-get install python3-pytest-subtests "
                                "(scripts/install-deps installs it)")
    add_skip = TestCaseFunction.addSkip

    def report_row_captured(item, row, exc_info):
        if exc_info is not None:
            add_sub_test(item, row.test_case, row, exc_info)
            return
        from pytest_subtests import SubTestContext, SubTestReport
        call = CallInfo(None, None, start=0, stop=0, duration=0, when="call", _ispytest=True)
        report = SubTestReport._from_test_report(item.ihook.pytest_runtest_makereport(item=item, call=call))
        report.context = SubTestContext(row._message if isinstance(row._message, str) else None, dict(row.params))
        item.ihook.pytest_runtest_logreport(report=report)

    def report_row(item, row, exc_info):
        # The row ends while the test's output is captured; its line must not be.
        capture = config.pluginmanager.get_plugin("capturemanager")
        with capture.global_and_fixture_disabled():
            report_row_captured(item, row, exc_info)

    def add_row(item, test_case, row, exc_info):
        report_row(item, row, exc_info)

    def add_skip_of_row_or_test(item, test_case, reason):
        if not isinstance(test_case, unittest.case._SubTest):
            add_skip(item, test_case, reason)
            return
        try:
            raise pytest.skip.Exception(reason, _use_item_location=True)
        except pytest.skip.Exception:
            report_row(item, test_case, sys.exc_info())

    counts = config.getoption("case_counts")
    if counts and os.path.exists(counts):
        os.unlink(counts)  # a run that stops early must not leave an earlier run's counts behind
    TestCaseFunction.addSubTest = add_row
    TestCaseFunction.addSkip = add_skip_of_row_or_test
    config.pluginmanager.register(CaseCounter(counts, config.pluginmanager.get_plugin("terminalreporter")), "zund-case-counter")


ROW_OUTCOMES = {"passed": ("subtests passed", "SUBPASS"), "failed": ("failed", "SUBFAIL"),
                "skipped": ("skipped", "SUBSKIP")}


@pytest.hookimpl(tryfirst=True)
def pytest_report_teststatus(report, config):
    """A row's outcome is counted as usual, but its line is the counter's own, naming the row."""
    if type(report).__name__ == "SubTestReport":
        category, _ = ROW_OUTCOMES[report.outcome]
        return category, "", ""
    return None


class CaseCounter:
    def __init__(self, path, terminal):
        self.path = path
        self.terminal = terminal
        self.rows = collections.defaultdict(collections.Counter)  # test id -> outcomes of its rows
        self.tests = {}  # test id -> its own outcome

    def pytest_runtest_logreport(self, report):
        if type(report).__name__ == "SubTestReport":
            self.rows[report.nodeid][report.outcome] += 1
            if self.terminal is not None and self.terminal.verbosity > 0:
                _, word = ROW_OUTCOMES[report.outcome]
                reason = f" ({report.longrepr[2]})" if report.skipped and isinstance(report.longrepr, tuple) else ""
                self.terminal.ensure_newline()
                self.terminal.write_line(f"{self.terminal.config.cwd_relative_nodeid(report.nodeid)} {report.sub_test_description()} {word}{reason}")
        elif report.failed:
            self.tests[report.nodeid] = "failed"
        elif report.skipped:
            self.tests[report.nodeid] = "skipped"
        elif report.when == "call":
            self.tests.setdefault(report.nodeid, "passed")

    def counts(self):
        counts = collections.Counter(passed=0, failed=0, skipped=0)
        for test, outcome in self.tests.items():
            rows = self.rows.get(test)
            if rows:
                counts.update(rows)
            if not rows or outcome == "failed":
                counts[outcome] += 1
        return counts

    @pytest.hookimpl(trylast=True)
    def pytest_sessionfinish(self, session, exitstatus):
        counts = self.counts()
        if self.path:
            os.makedirs(os.path.dirname(os.path.abspath(self.path)), exist_ok=True)
            with open(self.path, "w", encoding="utf-8") as file:
                json.dump(dict(counts), file)
        if exitstatus == 0 and counts["skipped"] and not counts["passed"] and not counts["failed"]:
            session.exitstatus = ALL_SKIPPED
