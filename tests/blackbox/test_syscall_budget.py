"""The launch path is counted: on top of the C library's own start-up, the
launcher makes only the calls it needs.

The start-up calls are taken from a program that does nothing, linked the same
way and traced on the same machine, so no list of glibc's internals lives here.
"""

import collections
import re

import pytest

from harness import (BARE, LAUNCH_CALLS, POLL_OF_STANDARD_DESCRIPTORS, READLINK_OF_OWN_PATH, launcher_syscalls,
                     skip_when_sanitized, startup_calls, strace_command)

# The trace of a launch ends before the execve that starts zund.
LAUNCHER_CALLS = LAUNCH_CALLS[:-1]

ARGUMENT_SETS = [
    pytest.param((), id="no arguments"),
    pytest.param(("--help",), id="one argument"),
    pytest.param(("", "two words", "-"), id="empty and spaced arguments"),
]


@pytest.fixture(autouse=True)
def not_sanitized():
    skip_when_sanitized("the sanitizer runtime makes system calls of its own around the launcher's")


@pytest.fixture(scope="module")
def startup():
    calls = startup_calls()
    if not BARE:
        assert calls, "the baseline's start-up calls were not seen"
    return calls


def traced_launch(sandbox, args):
    log = sandbox.path("launch.strace")
    result = sandbox.run(args, command=strace_command(log=log))
    assert result.returncode == 0, result.stderr
    assert result.record is not None, "zund was not started"
    assert result.record.argv[1:] == [argument.encode() for argument in args]
    return launcher_syscalls(log, sandbox.launcher)


@pytest.mark.parametrize("args", ARGUMENT_SETS)
def test_the_start_up_then_the_launchers_own_calls_and_nothing_else(sandbox, startup, args):
    calls = traced_launch(sandbox, args)
    names = [name for name, *_ in calls]
    # The start-up's calls and the launcher's own, nothing more and nothing
    # less: a start-up call left out would hide one of the same kind on the
    # launch path.
    assert collections.Counter(names) == collections.Counter(startup) + collections.Counter(LAUNCHER_CALLS), (
        f"launch: {names}\nstart-up alone: {startup}")
    # The launcher's own come last, in order, each asking for what it must.
    own = calls[-len(LAUNCHER_CALLS):]
    assert tuple(name for name, *_ in own) == LAUNCHER_CALLS, calls
    poll, ignore, readlink, restore = (arguments for _, arguments, *_ in own)
    assert re.search(f"^{POLL_OF_STANDARD_DESCRIPTORS}$", poll), poll
    assert re.search(r"^SIGPIPE, \{sa_handler=SIG_IGN,", ignore)
    assert readlink.startswith(READLINK_OF_OWN_PATH), readlink
    assert re.search(r"^SIGPIPE, \{sa_handler=SIG_DFL,", restore)
    if BARE:
        # No C library, so no start-up: the launch is its own calls alone.
        assert startup == [], "a program that does nothing made system calls"
        assert tuple(names) == LAUNCHER_CALLS
