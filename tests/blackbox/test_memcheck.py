"""valgrind memcheck over the failure paths: no invalid access and no use of uninitialised memory."""

import errno
import os
import subprocess
import unittest

from harness import (Sandbox, failure_line, hold_at_first_poll, os_error_text, require_root, require_tool,
                     skip_when_sanitized, strace_command, wait_until_held)

MEMCHECK_ERRORS = 99  # the exit status valgrind gives when it found an error
MISSING_LINE = failure_line(os_error_text(errno.ENOENT))
PROC_MISSING = failure_line(b"no /proc/self/exe available. Is /proc mounted?")


def memcheck_command(sandbox):
    """valgrind in front of the launcher, its own report kept out of the launcher's standard error."""
    return [require_tool("valgrind"), "--tool=memcheck", f"--error-exitcode={MEMCHECK_ERRORS}", "--track-origins=yes",
            "--leak-check=no", f"--log-file={sandbox.path('memcheck.log')}", "--"]


def failed_printing(error_text):
    return b"failed printing to stderr: " + error_text + b"\n"


class MemcheckTest(unittest.TestCase):
    def setUp(self):
        skip_when_sanitized("a sanitized binary cannot run under valgrind")

    def assert_clean(self, sandbox, returncode, status):
        with open(sandbox.path("memcheck.log"), "rb") as log:
            report = log.read()
        self.assertEqual(returncode, status, report.decode(errors="replace"))
        self.assertIn(b"ERROR SUMMARY: 0 errors from 0 contexts", report)

    def test_missing_sibling(self):
        with Sandbox(with_probe=False) as sandbox:
            result = sandbox.run(["a"], command=memcheck_command(sandbox))
            self.assert_clean(sandbox, result.returncode, 126)
            self.assertEqual(result.stderr, MISSING_LINE)

    def test_standard_error_on_a_full_device(self):
        with Sandbox(with_probe=False) as sandbox, open("/dev/full", "wb") as full:
            result = sandbox.run(["a"], command=memcheck_command(sandbox), stderr=full)
            self.assert_clean(sandbox, result.returncode, 101)

    def test_injected_write_faults(self):
        # strace sees only the calls on the launcher's standard error file, so
        # valgrind's own writes to its log are neither counted nor failed.
        rows = {
            "write returns 0": ("write:retval=0:when=1", 101, failed_printing(b"failed to write whole buffer")),
            "ENOSPC in mid-line": ("write:error=ENOSPC:when=4", 101, failed_printing(os_error_text(errno.ENOSPC))),
            "EPIPE": ("write:error=EPIPE:when=1", 101, failed_printing(os_error_text(errno.EPIPE))),
            "EINTR, then the same piece again": ("write:error=EINTR:when=2", 126, MISSING_LINE),
            "EBADF swallows one piece": ("write:error=EBADF:when=1", 126,
                                         MISSING_LINE[len(b"zund-cli: failed to launch "):]),
        }
        for name, (inject, status, ending) in rows.items():
            with self.subTest(name), Sandbox(with_probe=False) as sandbox:
                stderr_path = sandbox.path("stderr")
                command = strace_command("-P", stderr_path, "-e", "inject=" + inject,
                                         log=sandbox.path("strace.log")) + memcheck_command(sandbox)
                with open(stderr_path, "wb") as stderr:
                    result = sandbox.run(["a"], command=command, stderr=stderr)
                self.assert_clean(sandbox, result.returncode, status)
                with open(stderr_path, "rb") as stderr:
                    self.assertTrue(stderr.read().endswith(ending))

    def test_proc_missing(self):
        # valgrind needs /proc to start, so the launcher is held at its first
        # own system call (poll) until /proc is gone from its mount namespace.
        require_root()
        unshare, nsenter = require_tool("unshare"), require_tool("nsenter")
        with Sandbox(with_probe=False) as sandbox:
            log = sandbox.path("strace.log")
            command = [unshare, "--mount", "--propagation", "private"] + hold_at_first_poll(log) + memcheck_command(
                sandbox)
            with subprocess.Popen(command + [sandbox.launcher, "x"], cwd=sandbox.directory,
                                  stdin=subprocess.DEVNULL, stderr=subprocess.PIPE) as process:
                try:
                    wait_until_held(log)
                    subprocess.run([nsenter, "-t", str(process.pid), "-m", "umount", "-l", "/proc"], check=True)
                    _, stderr = process.communicate(timeout=60)
                finally:
                    process.kill()
            self.assert_clean(sandbox, process.returncode, 126)
            self.assertEqual(stderr, PROC_MISSING)


if __name__ == "__main__":
    unittest.main()
