"""valgrind memcheck over the failure paths: no invalid access and no use of uninitialised memory."""

import errno
import subprocess

import pytest

from harness import (MISSING_LINE, PROC_MISSING, hold_at_first_poll, os_error_text, require_root, require_tool,
                     skip_when_sanitized, strace_command, wait_until_held)

MEMCHECK_ERRORS = 99  # the exit status valgrind gives when it found an error


@pytest.fixture(autouse=True)
def not_sanitized():
    skip_when_sanitized("a sanitized binary cannot run under valgrind")


def memcheck_command(sandbox):
    """valgrind in front of the launcher, its own report kept out of the launcher's standard error."""
    return [require_tool("valgrind"), "--tool=memcheck", f"--error-exitcode={MEMCHECK_ERRORS}", "--track-origins=yes",
            "--leak-check=no", f"--log-file={sandbox.path('memcheck.log')}", "--"]


def failed_printing(error_text):
    return b"failed printing to stderr: " + error_text + b"\n"


def assert_clean(sandbox, returncode, status):
    with open(sandbox.path("memcheck.log"), "rb") as log:
        report = log.read()
    assert returncode == status, report.decode(errors="replace")
    assert b"ERROR SUMMARY: 0 errors from 0 contexts" in report


def test_missing_sibling(lone_launcher):
    result = lone_launcher.run(["a"], command=memcheck_command(lone_launcher))
    assert_clean(lone_launcher, result.returncode, 126)
    assert result.stderr == MISSING_LINE


def test_standard_error_on_a_full_device(lone_launcher):
    with open("/dev/full", "wb") as full:
        result = lone_launcher.run(["a"], command=memcheck_command(lone_launcher), stderr=full)
    assert_clean(lone_launcher, result.returncode, 101)


# strace sees only the calls on the launcher's standard error file, so
# valgrind's own writes to its log are neither counted nor failed.
@pytest.mark.parametrize("inject, status, ending", [
    pytest.param("write:retval=0:when=1", 101, failed_printing(b"failed to write whole buffer"), id="write returns 0"),
    pytest.param("write:error=ENOSPC:when=4", 101, failed_printing(os_error_text(errno.ENOSPC)),
                 id="ENOSPC in mid-line"),
    pytest.param("write:error=EPIPE:when=1", 101, failed_printing(os_error_text(errno.EPIPE)), id="EPIPE"),
    pytest.param("write:error=EINTR:when=2", 126, MISSING_LINE, id="EINTR, then the same piece again"),
    pytest.param("write:error=EBADF:when=1", 126, MISSING_LINE[len(b"zund-cli: failed to launch "):],
                 id="EBADF swallows one piece"),
])
def test_injected_write_faults(lone_launcher, inject, status, ending):
    stderr_path = lone_launcher.path("stderr")
    command = strace_command("-P", stderr_path, "-e", "inject=" + inject,
                             log=lone_launcher.path("strace.log")) + memcheck_command(lone_launcher)
    with open(stderr_path, "wb") as stderr:
        result = lone_launcher.run(["a"], command=command, stderr=stderr)
    assert_clean(lone_launcher, result.returncode, status)
    with open(stderr_path, "rb") as stderr:
        assert stderr.read().endswith(ending)


def test_proc_missing(lone_launcher):
    # valgrind needs /proc to start, so the launcher is held at its first
    # own system call (poll) until /proc is gone from its mount namespace.
    require_root()
    unshare, nsenter = require_tool("unshare"), require_tool("nsenter")
    log = lone_launcher.path("strace.log")
    command = [unshare, "--mount", "--propagation", "private"] + hold_at_first_poll(log) + memcheck_command(
        lone_launcher)
    with subprocess.Popen(command + [lone_launcher.launcher, "x"], cwd=lone_launcher.directory,
                          stdin=subprocess.DEVNULL, stderr=subprocess.PIPE) as process:
        try:
            wait_until_held(log)
            # -r: the held process's root, not its namespace's: in a chroot
            # (sbuild, pbuilder) the namespace's root has another /proc.
            subprocess.run([nsenter, "-t", str(process.pid), "-m", "-r", "umount", "-l", "/proc"], check=True)
            _, stderr = process.communicate(timeout=60)
        finally:
            process.kill()
    assert_clean(lone_launcher, process.returncode, 126)
    assert stderr == PROC_MISSING
