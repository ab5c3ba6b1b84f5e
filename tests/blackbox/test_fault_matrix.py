"""Every system call the launcher makes, failed from outside with strace, and the end each failure must have."""

import errno
import os
import re
import subprocess
import unittest
from dataclasses import dataclass

from harness import (SIGABRT, Sandbox, failure_line, killed_by, os_error_text, require_tool, run_traced,
                     startup_count)

MISSING_LINE = failure_line(os_error_text(errno.ENOENT))
LAUNCHED = "launched"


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
    check: object = None  # further assertion on the traced calls and the record


def fcntl_on(traced):
    return [re.match(r"\d+", arguments).group() for name, arguments, *_ in traced.calls if name == "fcntl"]


def fallback_tests_each_descriptor(test, traced, record):
    test.assertEqual(fcntl_on(traced), ["0", "1", "2"])


MATRIX = {
    # poll on the standard descriptors
    "poll interrupted is repeated": Row(
        ["poll:error=EINTR:when=1"], LAUNCHED, check=lambda t, tr, r: t.assertEqual(tr.count("poll"), 2)),
    "poll EINVAL falls back to fcntl": Row(["poll:error=EINVAL"], LAUNCHED, check=fallback_tests_each_descriptor),
    "poll EAGAIN falls back to fcntl": Row(["poll:error=EAGAIN"], LAUNCHED, check=fallback_tests_each_descriptor),
    "poll ENOMEM falls back to fcntl": Row(["poll:error=ENOMEM"], LAUNCHED, check=fallback_tests_each_descriptor),
    "poll EFAULT aborts silently": Row(["poll:error=EFAULT"], killed_by(SIGABRT)),
    # fcntl, only reached when poll cannot run
    "fcntl EBADF marks the descriptor closed": Row(
        ["poll:error=EINVAL", "fcntl:error=EBADF:when=2"], LAUNCHED,
        check=lambda t, tr, r: t.assertEqual(tr.names("openat")[-1:], ["openat"])),
    "fcntl with another error takes it as open": Row(
        ["poll:error=EINVAL", "fcntl:error=EIO"], LAUNCHED,
        check=lambda t, tr, r: t.assertNotIn("/dev/null", str(tr.calls))),
    # open and dup of /dev/null for closed descriptors
    "open of /dev/null fails: abort": Row(["openat:error=ENOENT"], killed_by(SIGABRT), closed=(0,), path="/dev/null"),
    "open interrupted: abort, no retry": Row(["openat:error=EINTR"], killed_by(SIGABRT), closed=(0,),
                                             path="/dev/null"),
    "dup fails: /dev/null is opened again": Row(
        ["dup:error=EMFILE"], LAUNCHED, closed=(0, 1, 2),
        check=lambda t, tr, r: t.assertEqual(tr.names("openat", "dup")[-5:],
                                             ["openat", "dup", "openat", "dup", "openat"])),
    # rt_sigaction: ignoring SIGPIPE at start, restoring it before the exec
    "ignoring SIGPIPE fails: one line, abort": Row(
        ["rt_sigaction:error=EINVAL:when=1"], killed_by(SIGABRT),
        b"zund-cli: failed to ignore the broken-pipe signal (SIGPIPE)\n"),
    "restoring SIGPIPE fails: nothing is executed": Row(
        ["rt_sigaction:error=EINVAL:when=2"], 126, failure_line(os_error_text(errno.EINVAL)),
        check=lambda t, tr, r: t.assertEqual(tr.count("execve"), 0)),
    # readlink of /proc/self/exe
    "readlink ENOENT means no /proc": Row(
        ["readlink:error=ENOENT"], 126, failure_line(b"no /proc/self/exe available. Is /proc mounted?")),
    "readlink EACCES is shown as it is": Row(["readlink:error=EACCES"], 126, failure_line(os_error_text(errno.EACCES))),
    "readlink interrupted is not repeated": Row(
        ["readlink:error=EINTR"], 126, failure_line(os_error_text(errno.EINTR)),
        check=lambda t, tr, r: t.assertEqual(tr.count("readlink") - startup_count("readlink"), 1)),
    "readlink gives an empty target: nothing is searched or executed": Row(
        ["readlink:retval=0"], 126, MISSING_LINE, check=lambda t, tr, r: t.assertEqual(tr.count("execve"), 0)),
    # execve of zund (strace does not count the execve that starts the launcher)
    "execve ETXTBSY": Row(["execve:error=ETXTBSY:when=1"], 126, failure_line(os_error_text(errno.ETXTBSY))),
    "execve E2BIG": Row(["execve:error=E2BIG:when=1"], 126, failure_line(os_error_text(errno.E2BIG))),
    "execve interrupted is not repeated": Row(
        ["execve:error=EINTR:when=1"], 126, failure_line(os_error_text(errno.EINTR)),
        check=lambda t, tr, r: t.assertEqual(tr.count("execve"), 1)),
    # write of the failure line (zund is missing, so there is a line to write)
    "write interrupted: the same piece again": Row(
        ["write:error=EINTR:when=1"], 126, MISSING_LINE, sibling=False,
        check=lambda t, tr, r: t.assertEqual(tr.count("write"), 9)),
    "write returns 0": Row(["write:retval=0:when=1"], 101, internal_failure(b"failed to write whole buffer"),
                           sibling=False),
    "write ENOSPC": Row(["write:error=ENOSPC:when=1"], 101, internal_failure(os_error_text(errno.ENOSPC)),
                        sibling=False),
    "write EPIPE": Row(["write:error=EPIPE:when=1"], 101, internal_failure(os_error_text(errno.EPIPE)),
                       sibling=False),
    "write fails mid-line: the rest is not written": Row(
        ["write:error=ENOSPC:when=4"], 101,
        re.compile(re.escape(b"zund-cli: failed to launch zund: ") + internal_failure(os_error_text(errno.ENOSPC))
                   .pattern), sibling=False),
    "write EBADF swallows that piece only": Row(
        ["write:error=EBADF:when=1"], 126, MISSING_LINE[len(b"zund-cli: failed to launch "):], sibling=False),
    "write EBADF throughout: nothing, still 126": Row(["write:error=EBADF"], 126, b"", sibling=False),
}


# A fault meant for every later call is injected into this many at most: a
# launcher that wrongly repeats the call after it (readlink on EINTR, say)
# then gets through at once and the row fails with the count below, instead
# of spinning until the run's timeout. No correct path comes near this many
# calls of one kind (the failure line takes the most: nine writes).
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


class FaultMatrixTest(unittest.TestCase):
    def test_every_fault_has_its_specified_end(self):
        require_tool("strace")
        for name, row in MATRIX.items():
            with self.subTest(name), Sandbox(with_probe=row.sibling) as sandbox:
                inject, bounded_calls = [], []
                for injection in row.inject:
                    # A readlink of the C library's own start-up comes before the launcher's.
                    first = startup_count("readlink") + 1 if injection.startswith("readlink:") else 1
                    injection, call = bounded(injection, first)
                    inject.append(injection)
                    if call:
                        bounded_calls.append(call)
                options = dict(preexec_fn=(lambda closed=row.closed: [os.close(fd) for fd in closed]))
                if 2 in row.closed:
                    options["stderr"] = None
                try:
                    traced = run_traced(sandbox, ["arg"], inject=inject, path=row.path, timeout=ROW_TIMEOUT,
                                        **options)
                except subprocess.TimeoutExpired:
                    self.fail(f"the launcher was still running after {ROW_TIMEOUT} s with {inject}")
                for call in bounded_calls:
                    self.assertLess(traced.count(call), INJECTED_AT_MOST,
                                    f"{call} was made again and again into a fault injected into every call "
                                    f"({inject}): it is repeated where it must fail")
                result = traced.result
                if row.end == LAUNCHED:
                    self.assertEqual(result.returncode, 0, result.stderr)
                    self.assertIsNotNone(result.record)
                    self.assertEqual(result.record.argv, [sandbox.sibling.encode(), b"arg"])
                    for fd in row.closed:
                        self.assertEqual(result.record.fds[fd][0], "/dev/null")
                else:
                    self.assertEqual(result.returncode, row.end, result.stderr)
                    self.assertIsNone(result.record)
                if isinstance(row.stderr, re.Pattern):
                    self.assertRegex(result.stderr, row.stderr)
                    # The report names the kernel's id of the thread that raised it.
                    thread_id = row.stderr.search(result.stderr).group(1).decode()
                    self.assertIn(("gettid", "", thread_id, None), traced.calls)
                else:
                    self.assertEqual(result.stderr, row.stderr)
                if row.check:
                    row.check(self, traced, result.record)


if __name__ == "__main__":
    unittest.main()
