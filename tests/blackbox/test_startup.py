"""The state the launcher puts the process in, as zund finds it."""

import os
import signal

import pytest

from harness import OPEN, POLL, QEMU_SIGNALS, run_traced, skip_when_emulated


# How a standard descriptor is handed to the launcher: a regular file of its
# own (the default), closed, opened with O_PATH (poll reports POLLNVAL for it,
# but it is open), the read end of a pipe whose writer is gone (POLLHUP) or
# the write end of a pipe whose reader is gone (POLLERR).
CLOSED = "closed"
PATH_ONLY = "O_PATH"
PIPE_AT_END = "pipe at end of file"
PIPE_WITHOUT_READER = "pipe without a reader"

# "?": the older calls, which the newer architectures do not have, are traced where they exist.
TRACED_CALLS = [POLL, "fcntl", "?open", OPEN, "dup", "?dup2", "dup3", "execve"]

# Descriptor kinds by number, and the launcher's calls from its poll on.
DESCRIPTOR_CASES = [
    pytest.param({}, [POLL], id="all open"),
    pytest.param({0: CLOSED}, [POLL, "fcntl", OPEN], id="0 closed"),
    pytest.param({1: CLOSED}, [POLL, "fcntl", OPEN], id="1 closed"),
    pytest.param({0: CLOSED, 2: CLOSED}, [POLL, "fcntl", OPEN, "fcntl", "dup"], id="0 and 2 closed"),
    # 2 is a copy of the null device just opened on 1, not of the file on 0.
    pytest.param({1: CLOSED, 2: CLOSED}, [POLL, "fcntl", OPEN, "fcntl", "dup"], id="1 and 2 closed, 0 a file"),
    pytest.param({0: CLOSED, 1: CLOSED, 2: CLOSED}, [POLL, "fcntl", OPEN, "fcntl", "dup", "fcntl", "dup"],
                 id="all three closed"),
    pytest.param({0: PATH_ONLY}, [POLL, "fcntl"], id="O_PATH on 0"),
    pytest.param({1: PATH_ONLY}, [POLL, "fcntl"], id="O_PATH on 1"),
    pytest.param({2: PATH_ONLY}, [POLL, "fcntl"], id="O_PATH on 2"),
    pytest.param({0: PATH_ONLY, 1: PATH_ONLY, 2: PATH_ONLY}, [POLL, "fcntl", "fcntl", "fcntl"],
                 id="O_PATH on all three"),
    # The repair of 0 must still land on 0, with the O_PATH descriptor on 1 left as it is.
    pytest.param({0: CLOSED, 1: PATH_ONLY}, [POLL, "fcntl", OPEN, "fcntl"], id="0 closed, O_PATH on 1"),
    pytest.param({0: PIPE_AT_END}, [POLL], id="stdin a pipe at end of file"),
    pytest.param({2: PIPE_WITHOUT_READER}, [POLL], id="stderr a pipe without a reader"),
    pytest.param({0: PIPE_AT_END, 1: PATH_ONLY, 2: PIPE_WITHOUT_READER}, [POLL, "fcntl"],
                 id="both pipes, O_PATH on 1"),
]


class GivenDescriptors:
    """Opens the three standard descriptors of one case; what each one is can then be compared with zund's."""

    def __init__(self, sandbox, kinds):
        self.fds = []
        self.expected = {}  # fd -> (target, path only), for the descriptors that must reach zund as given
        self.closed = [fd for fd, kind in kinds.items() if kind == CLOSED]
        for fd, name in enumerate(("in", "out", "err")):
            kind = kinds.get(fd)
            path = sandbox.path(name)
            open(path, "w").close()
            if kind in (None, CLOSED):
                given = os.open(path, os.O_RDONLY if fd == 0 else os.O_WRONLY)
            elif kind == PATH_ONLY:
                given = os.open(path, os.O_PATH)
            else:
                read_end, write_end = os.pipe()
                given, gone = (read_end, write_end) if kind == PIPE_AT_END else (write_end, read_end)
                os.close(gone)
            self.fds.append(given)
            if kind != CLOSED:
                self.expected[fd] = (os.readlink(f"/proc/self/fd/{given}"), kind == PATH_ONLY)

    def close(self):
        for fd in self.fds:
            os.close(fd)

    def run_options(self):
        return dict(stdin=self.fds[0], stdout=self.fds[1], stderr=self.fds[2],
                    preexec_fn=lambda: [os.close(fd) for fd in self.closed])


def assert_descriptors(given, record):
    for fd in (0, 1, 2):
        if fd in given.closed:
            assert record.fds[fd] == ("/dev/null", os.O_RDWR, 0), f"descriptor {fd} was not repaired"
        else:
            assert (record.fds[fd][0], fd in record.path_only) == given.expected[fd], (
                f"descriptor {fd} was not left as it was given")
    assert sorted(record.fds) == [0, 1, 2], f"no descriptor beyond the standard three: {record.fds}"


def run_case(sandbox, kinds, inject=()):
    """Runs the launcher with the standard descriptors of `kinds`, checks what zund got, and returns the
    launcher's calls from its poll on, as (name, arguments, result, errno name)."""
    given = GivenDescriptors(sandbox, kinds)
    try:
        traced = run_traced(sandbox, ["x"], trace=TRACED_CALLS, inject=inject, **given.run_options())
    finally:
        given.close()
    assert traced.result.returncode == 0
    assert traced.result.record is not None, "zund was not started"
    assert_descriptors(given, traced.result.record)
    # What the dynamic loader opens before main is not the launcher's doing.
    return traced.calls[traced.names().index(POLL):]


@pytest.mark.parametrize("kinds, calls", DESCRIPTOR_CASES)
def test_only_closed_descriptors_are_reopened_on_dev_null_and_inherited(sandbox, kinds, calls):
    assert [name for name, *_ in run_case(sandbox, kinds)] == calls


# The other errors that send the launcher to the fallback are rows of the
# fault matrix.
@pytest.mark.parametrize("kinds", [pytest.param(case.values[0], id=case.id) for case in DESCRIPTOR_CASES])
def test_when_poll_cannot_run_the_fallback_repairs_the_same_descriptors(sandbox, kinds):
    calls = run_case(sandbox, kinds, inject=[f"{POLL}:error=EINVAL"])
    asked = [arguments.split(",")[0] for name, arguments, *_ in calls if name == "fcntl"]
    assert asked == ["0", "1", "2"], f"each descriptor is asked about once, in order: {calls}"


def test_zund_gets_sigpipe_at_default_and_everything_else_as_given(sandbox):
    skip_when_emulated(QEMU_SIGNALS)
    def parent_state():
        signal.signal(signal.SIGPIPE, signal.SIG_IGN)
        signal.signal(signal.SIGUSR2, signal.SIG_IGN)
        signal.pthread_sigmask(signal.SIG_SETMASK, {signal.SIGUSR1, signal.SIGTERM})

    result = sandbox.run([], preexec_fn=parent_state, restore_signals=False)
    assert result.returncode == 0, result.stderr
    ignored = result.record.signal_set("SigIgn")
    assert signal.SIGPIPE not in ignored
    assert signal.SIGUSR2 in ignored
    assert result.record.signal_set("SigBlk") == {signal.SIGUSR1, signal.SIGTERM}


def test_a_parent_with_default_signals_passes_them_on_unchanged(sandbox):
    result = sandbox.run([], preexec_fn=lambda: signal.pthread_sigmask(signal.SIG_SETMASK, set()))
    assert result.returncode == 0, result.stderr
    assert result.record.signal_set("SigIgn") == set()
    assert result.record.signal_set("SigBlk") == set()
