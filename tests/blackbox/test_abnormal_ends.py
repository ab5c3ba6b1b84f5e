"""Standard error that refuses the failure line: status 101, or death by SIGPIPE after the exec was tried."""

import os
import shutil

import pytest

from harness import (READLINK, SIGPIPE, broken_pipe, failure_line, killed_by, os_error_text, run_traced, startup_count,
                     without_proc)

# The first piece of the failure line, refused by a pipe without a reader.
REFUSED_FIRST_WRITE = ("write", '2, "zund-cli: failed to launch ", 27', "-1", "EPIPE")


@pytest.fixture
def no_reader():
    pipe = broken_pipe()
    yield pipe
    os.close(pipe)


def test_standard_error_on_a_full_device_gives_101(lone_launcher):
    with open("/dev/full", "wb") as full:
        assert lone_launcher.run([], stderr=full).returncode == 101


def test_no_reader_after_the_exec_was_tried_is_death_by_sigpipe(lone_launcher, no_reader):
    # The exec was tried, so SIGPIPE is back at its default action.
    assert lone_launcher.run([], stderr=no_reader).returncode == killed_by(SIGPIPE)


def test_no_reader_before_the_exec_was_tried_gives_101(sandbox, no_reader):
    # SIGPIPE is still ignored while the own path is read, so the write
    # fails with EPIPE, which the internal-failure report cannot deliver either.
    assert without_proc(sandbox, stderr=no_reader).returncode == 101
    traced = run_traced(sandbox, inject=[f"{READLINK}:error=EACCES"], stderr=no_reader)
    assert traced.result.returncode == 101
    assert REFUSED_FIRST_WRITE in traced.calls


def an_empty_link_target(sandbox):
    """The launcher's readlink of its own path gives nothing, so that the program path has no "/"."""
    # A readlink of the C library's own start-up comes before the launcher's.
    return dict(inject=[f"{READLINK}:retval=0:when={startup_count(READLINK) + 1}"])


def a_zund_that_leads_back(sandbox):
    """A copy of the launcher named zund, run by that name: the path it is executed by is its sibling's."""
    os.unlink(sandbox.sibling)
    shutil.copy2(sandbox.launcher, sandbox.sibling)
    return dict(argv0=sandbox.sibling)


@pytest.mark.parametrize("arrange", [
    pytest.param(an_empty_link_target, id="a program path without a slash"),
    pytest.param(a_zund_that_leads_back, id="a zund that leads back to the launcher"),
])
def test_a_refused_program_is_reported_with_sigpipe_still_ignored(sandbox, no_reader, arrange):
    # A refusal is no exec attempt: like every failure before the exec it is
    # reported while SIGPIPE is ignored, so the line meets EPIPE, not the signal.
    options = arrange(sandbox)
    # An exec here is wrong, and one that leads back would go on forever: strace ends the first one.
    options["inject"] = options.get("inject", []) + ["execve:signal=SIGKILL:when=1"]
    traced = run_traced(sandbox, stderr=no_reader, **options)
    assert traced.result.returncode == 101
    assert REFUSED_FIRST_WRITE in traced.calls
    assert traced.count("execve") == 0
    sigpipe_actions = [arguments.split(", ")[1] for name, arguments, *_ in traced.calls
                       if name == "rt_sigaction" and arguments.startswith("SIGPIPE, ")]
    assert sigpipe_actions == ["{sa_handler=SIG_IGN"], "SIGPIPE was set back to its default action"


def test_descriptor_2_closed_at_start_hides_the_line_and_keeps_126(lone_launcher):
    traced = run_traced(lone_launcher, stderr=None, preexec_fn=lambda: os.close(2))
    assert traced.result.returncode == 126
    written = [int(result) for name, arguments, result, _ in traced.calls
               if name == "write" and arguments.startswith("2, ")]
    # Eight pieces, each accepted whole by /dev/null on descriptor 2.
    assert len(written) == 8
    assert sum(written) == len(failure_line(os_error_text(2)))
