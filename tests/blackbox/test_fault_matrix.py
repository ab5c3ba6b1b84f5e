"""Every system call the launcher makes, failed from outside with strace, and the end each failure must have."""

import errno
import os
import re
import subprocess
from dataclasses import dataclass

import pytest

from harness import (FCNTL, MISSING_LINE, OPEN, POLL, PROC_MISSING, READLINK, SIGABRT, Sandbox, failure_line, killed_by,
                     os_error_text, require_tool, run_traced, startup_count)

LAUNCHED = "launched"


# The failure line for a missing zund as it is written: the prefix, the program's name, ": ", the message, the
# number in its brackets, the end of the line.
MISSING_LINE_PIECES = [b"zund-cli: failed to launch ", b"zund", b": ", os.strerror(errno.ENOENT).encode(), b" (os error ",
                       b"%d" % errno.ENOENT, b")", b"\n"]
assert b"".join(MISSING_LINE_PIECES) == MISSING_LINE


def internal_failure(message):
    """The report of an internal failure raised while the failure line was written."""
    return re.compile(rb"\ninternal failure in thread 'main' \((\d+)\) at src/launcher/failure_report\.cpp:\d+:\d+:\n"
                      + re.escape(b"failed printing to stderr: " + message) + rb"\n\Z")


@dataclass
class Row:
    inject: list
    end: object  # LAUNCHED, an exit status, or killed_by(signal)
    stderr: object = b""  # exact bytes, or a compiled pattern
    sibling: bool = True
    closed: tuple = ()  # standard descriptors closed when the launcher starts
    path: str | None = None  # scope the injection to calls on this path
    # A further check of the traced calls and the record: gives what was
    # found and what must be found, which the test compares.
    check: object = None


def fcntl_on(traced):
    return [re.match(r"\d+", arguments).group() for name, arguments, *_ in traced.calls if name == FCNTL]


def fallback_tests_each_descriptor(traced, record):
    return fcntl_on(traced), ["0", "1", "2"]


def null_device_beside_the_open_descriptor(traced, record):
    """fcntl said EBADF for descriptor 1, which is open: the launcher opens the null device for it, which lands on
    the lowest free descriptor, 3, and zund inherits it there, with 1 as it was given."""
    own_calls = traced.calls[traced.names().index(POLL):]
    opened = [(arguments, result) for name, arguments, result, _ in own_calls if name == OPEN]
    return ((opened, record.fds.get(3), record.fds[1][0], sorted(record.fds)),
            ([('AT_FDCWD, "/dev/null", O_RDWR', "3")], ("/dev/null", os.O_RDWR, 0), "/dev/null", [0, 1, 2, 3]))


MATRIX = [
    # poll on the standard descriptors
    pytest.param(Row([f"{POLL}:error=EINTR:when=1"], LAUNCHED, check=lambda traced, record: (traced.count(POLL), 2)),
                 id="poll interrupted is repeated"),
    # EINVAL, the fallback's own case, is tested with every kind of standard descriptor with the start-up.
    pytest.param(Row([f"{POLL}:error=EAGAIN"], LAUNCHED, check=fallback_tests_each_descriptor),
                 id="poll EAGAIN falls back to fcntl"),
    pytest.param(Row([f"{POLL}:error=ENOMEM"], LAUNCHED, check=fallback_tests_each_descriptor),
                 id="poll ENOMEM falls back to fcntl"),
    pytest.param(Row([f"{POLL}:error=EFAULT"], killed_by(SIGABRT)), id="poll EFAULT aborts silently"),
    # fcntl, only reached when poll cannot run
    pytest.param(Row([f"{POLL}:error=EINVAL", f"{FCNTL}:error=EBADF:when=2"], LAUNCHED,
                     check=null_device_beside_the_open_descriptor),
                 id="fcntl EBADF marks the descriptor closed"),
    pytest.param(Row([f"{POLL}:error=EINVAL", f"{FCNTL}:error=EIO"], LAUNCHED,
                     check=lambda traced, record: ("/dev/null" in str(traced.calls), False)),
                 id="fcntl with another error takes it as open"),
    # open and dup of /dev/null for closed descriptors
    pytest.param(Row([f"{OPEN}:error=ENOENT"], killed_by(SIGABRT), closed=(0,), path="/dev/null"),
                 id="open of /dev/null fails: abort"),
    pytest.param(Row([f"{OPEN}:error=EINTR"], killed_by(SIGABRT), closed=(0,), path="/dev/null"),
                 id="open interrupted: abort, no retry"),
    pytest.param(Row(["dup:error=EMFILE"], LAUNCHED, closed=(0, 1, 2),
                     check=lambda traced, record: (traced.names(OPEN, "dup")[-5:],
                                                   [OPEN, "dup", OPEN, "dup", OPEN])),
                 id="dup fails: /dev/null is opened again"),
    # rt_sigaction: ignoring SIGPIPE at start, restoring it before the exec
    pytest.param(Row(["rt_sigaction:error=EINVAL:when=1"], killed_by(SIGABRT),
                     b"zund-cli: failed to ignore the broken-pipe signal (SIGPIPE)\n"),
                 id="ignoring SIGPIPE fails: one line, abort"),
    pytest.param(Row(["rt_sigaction:error=EINVAL:when=2"], 126, failure_line(os_error_text(errno.EINVAL)),
                     check=lambda traced, record: (traced.count("execve"), 0)),
                 id="restoring SIGPIPE fails: nothing is executed"),
    # readlink of /proc/self/exe
    pytest.param(Row([f"{READLINK}:error=ENOENT"], 126, PROC_MISSING),
                 id="readlink ENOENT means no /proc"),
    pytest.param(Row([f"{READLINK}:error=EACCES"], 126, failure_line(os_error_text(errno.EACCES))),
                 id="readlink EACCES is shown as it is"),
    pytest.param(Row([f"{READLINK}:error=EINTR"], 126, failure_line(os_error_text(errno.EINTR)),
                     check=lambda traced, record: (traced.count(READLINK) - startup_count(READLINK), 1)),
                 id="readlink interrupted is not repeated"),
    pytest.param(Row([f"{READLINK}:retval=0"], 126, MISSING_LINE,
                     check=lambda traced, record: (traced.count("execve"), 0)),
                 id="readlink gives an empty target: nothing is searched or executed"),
    # execve of zund (strace does not count the execve that starts the launcher)
    pytest.param(Row(["execve:error=ETXTBSY:when=1"], 126, failure_line(os_error_text(errno.ETXTBSY))),
                 id="execve ETXTBSY"),
    pytest.param(Row(["execve:error=E2BIG:when=1"], 126, failure_line(os_error_text(errno.E2BIG))), id="execve E2BIG"),
    pytest.param(Row(["execve:error=EINTR:when=1"], 126, failure_line(os_error_text(errno.EINTR)),
                     check=lambda traced, record: (traced.count("execve"), 1)),
                 id="execve interrupted is not repeated"),
    # write of the failure line (zund is missing, so there is a line to write)
    pytest.param(Row(["write:error=EINTR:when=1"], 126, MISSING_LINE, sibling=False,
                     check=lambda traced, record: (traced.count("write"), 9)),
                 id="write interrupted: the same piece again"),
    pytest.param(Row(["write:retval=0:when=1"], 101, internal_failure(b"failed to write whole buffer"), sibling=False),
                 id="write returns 0"),
    pytest.param(Row(["write:error=ENOSPC:when=1"], 101, internal_failure(os_error_text(errno.ENOSPC)), sibling=False),
                 id="write ENOSPC"),
    pytest.param(Row(["write:error=EPIPE:when=1"], 101, internal_failure(os_error_text(errno.EPIPE)), sibling=False),
                 id="write EPIPE"),
    # The line's pieces, one write each: one that fails ends the line there, with the pieces before it written
    # whole and none after it.
    *[pytest.param(Row([f"write:error=ENOSPC:when={piece}"], 101,
                       re.compile(rb"\A" + re.escape(b"".join(MISSING_LINE_PIECES[:piece - 1]))
                                  + internal_failure(os_error_text(errno.ENOSPC)).pattern), sibling=False),
                   id=f"write fails on piece {piece} of the line: the rest is not written")
      for piece in range(2, len(MISSING_LINE_PIECES) + 1)],
    pytest.param(Row(["write:error=EBADF:when=1"], 126, MISSING_LINE[len(b"zund-cli: failed to launch "):],
                     sibling=False),
                 id="write EBADF swallows that piece only"),
    pytest.param(Row(["write:error=EBADF"], 126, b"", sibling=False), id="write EBADF throughout: nothing, still 126"),
]


# A fault meant for every later call is injected into this many at most: a
# launcher that wrongly repeats the call after it (readlink on EINTR, say)
# then gets through at once and the row fails with the count below, instead
# of spinning until the run's timeout. No correct path comes near this many
# calls of one kind (the most is a failure line whose last piece fails, its
# eight writes and then the internal-failure report's: 21 writes).
INJECTED_AT_MOST = 50
# Every row ends in well under a second; one that does not is stuck.
ROW_TIMEOUT = 20


def bounded(injection, first):
    """The injection with its `when=` made `first..first+INJECTED_AT_MOST-1` if it was open-ended.

    Returns the injection and the name of its call when it was bounded, else None."""
    call, *options = injection.split(":")
    when = [option for option in options if option.startswith("when=")]
    if when and not when[0].endswith("+"):
        return injection, None
    if when:
        first = int(when[0][len("when="):-1])
        options.remove(when[0])
    return ":".join([call, *options, f"when={first}..{first + INJECTED_AT_MOST - 1}"]), call


@pytest.mark.parametrize("row", MATRIX)
def test_every_fault_has_its_own_end(row):
    require_tool("strace")
    with Sandbox(with_probe=row.sibling) as sandbox:
        inject, bounded_calls = [], []
        for injection in row.inject:
            # A readlink of the C library's own start-up comes before the launcher's.
            first = startup_count(READLINK) + 1 if injection.startswith(f"{READLINK}:") else 1
            injection, call = bounded(injection, first)
            inject.append(injection)
            if call:
                bounded_calls.append(call)
        options = dict(preexec_fn=(lambda closed=row.closed: [os.close(fd) for fd in closed]))
        if 2 in row.closed:
            options["stderr"] = None
        try:
            traced = run_traced(sandbox, ["arg"], inject=inject, path=row.path, timeout=ROW_TIMEOUT, **options)
        except subprocess.TimeoutExpired:
            pytest.fail(f"the launcher was still running after {ROW_TIMEOUT} s with {inject}")
        for call in bounded_calls:
            assert traced.count(call) < INJECTED_AT_MOST, (
                f"{call} was made again and again into a fault injected into every call ({inject}): "
                "it is repeated where it must fail")
        result = traced.result
        if row.end == LAUNCHED:
            assert result.returncode == 0, result.stderr
            assert result.record is not None
            assert result.record.argv == [sandbox.sibling.encode(), b"arg"]
            for fd in row.closed:
                assert result.record.fds[fd][0] == "/dev/null"
        else:
            assert result.returncode == row.end, result.stderr
            assert result.record is None
        if isinstance(row.stderr, re.Pattern):
            assert row.stderr.search(result.stderr), result.stderr
            # The report names the kernel's id of the thread that raised it.
            thread_id = row.stderr.search(result.stderr).group(1).decode()
            assert ("gettid", "", thread_id, None) in traced.calls
        else:
            assert result.stderr == row.stderr
        if row.check:
            found, expected = row.check(traced, result.record)
            assert found == expected
