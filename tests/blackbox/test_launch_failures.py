"""A launch that cannot be made: one exact line on standard error, status 126."""

import errno
import os

import pytest

from harness import PROC_MISSING, failure_line, os_error_text, run_traced, without_proc


def missing(sandbox):
    os.unlink(sandbox.sibling)


def not_executable(sandbox):
    os.chmod(sandbox.sibling, 0o644)


def a_directory(sandbox):
    os.unlink(sandbox.sibling)
    os.mkdir(sandbox.sibling)


def a_link_loop(sandbox):
    os.unlink(sandbox.sibling)
    os.symlink("zund", sandbox.sibling)


@pytest.mark.parametrize("arrange, code", [
    pytest.param(missing, errno.ENOENT, id="no zund beside the launcher"),
    pytest.param(not_executable, errno.EACCES, id="zund without execute permission"),
    pytest.param(a_directory, errno.EACCES, id="zund is a directory"),
    pytest.param(a_link_loop, errno.ELOOP, id="zund is a link to itself"),
])
def test_each_cause_gives_its_exact_line_and_status_126(sandbox, arrange, code):
    arrange(sandbox)
    result = sandbox.run([b"--help"])
    assert (result.returncode, result.stderr) == (126, failure_line(os_error_text(code)))
    assert result.record is None


def test_without_proc_the_line_says_so_and_nothing_is_started(sandbox):
    result = without_proc(sandbox, "x")
    assert (result.returncode, result.stderr) == (126, PROC_MISSING)
    assert result.record is None


def test_no_stat_or_access_check_comes_before_the_exec(sandbox):
    os.unlink(sandbox.sibling)
    traced = run_traced(sandbox)
    assert traced.result.returncode == 126
    sibling = '"' + sandbox.sibling + '"'
    touching = [name for name, arguments, *_ in traced.calls if sibling in arguments]
    assert touching == ["execve"]
