"""One addition to pytest's own reporting, for ctest.

ctest shows a test as skipped only by its exit status (SKIP_RETURN_CODE 77 in
tests/CMakeLists.txt), and pytest exits 0 when every test it ran was skipped.
A module in which nothing ran is then shown as passed: here it exits 77.
"""

import pytest

ALL_SKIPPED = 77


def pytest_sessionfinish(session, exitstatus):
    if exitstatus != pytest.ExitCode.OK or not session.testscollected:
        return
    reporter = session.config.pluginmanager.get_plugin("terminalreporter")
    if reporter is not None and reporter.stats.get("skipped") and not reporter.stats.get("passed"):
        session.exitstatus = ALL_SKIPPED
