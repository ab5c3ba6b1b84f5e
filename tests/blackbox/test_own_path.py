"""The own path comes from /proc/self/exe however long it is, and zund is looked for beside it.

The link is read into 256 bytes first; a read that fills its buffer may have
been cut off, so the whole target is read again, from its start, into twice
the room: 512, 1024, 2048 bytes and on.
"""

import errno
import os
import re
import subprocess

import pytest

from harness import (BASELINE, EMULATED, PROC_MISSING, READLINK, READLINK_OF_OWN_PATH, Sandbox,
                     directory_for_own_path, failure_line, hold_at_first_poll, launcher_syscalls, os_error_text,
                     run_traced, startup_count, strace_command, wait_until_held)


@pytest.fixture
def sandbox_at_length(request, tmp_path):
    """The launcher beside the probe, at an absolute path of request.param bytes."""
    sandbox = Sandbox(directory_for_own_path(str(tmp_path), request.param))
    assert len(sandbox.launcher) == request.param
    return sandbox


def reads_of_own_path(calls):
    """(size asked for, answer) of each readlink of /proc/self/exe among strace's `calls`."""
    return [(int(size), int(returned))
            for name, arguments, returned, _ in calls
            if name == READLINK and arguments.startswith(READLINK_OF_OWN_PATH)
            for size in re.findall(r", (\d+)$", arguments)]


# qemu-user's own trace of the program it runs, as QEMU_STRACE asks for it:
# "PID readlinkat(AT_FDCWD,"/proc/self/exe",0x...,256) = 21", and so on up to
# the exec.
_QEMU_READ_OF_OWN_PATH = re.compile(r'^\d+ ' + READLINK + r'\((?:AT_FDCWD,)?"/proc/self/exe",0x[0-9a-f]+,(\d+)\) = '
                                    r'(-?\d+)$')
_QEMU_EXECVE = re.compile(r"^\d+ execve\(")


def qemu_reads_of_own_path(trace):
    """(size asked for, answer) of each read of /proc/self/exe in qemu's trace, before the first exec."""
    reads = []
    for line in trace.decode(errors="replace").splitlines():
        if _QEMU_EXECVE.match(line):
            break
        if match := _QEMU_READ_OF_OWN_PATH.match(line):
            reads.append((int(match.group(1)), int(match.group(2))))
    return reads


def run_reading_own_path(sandbox, args):
    """The launcher's result and its own reads of its own path, after those of the C library's start-up.

    Natively from the host's strace; under qemu-user, which the host's strace cannot see into and which answers
    the link itself, from qemu's own trace on standard error, which also shows the probe's calls after the exec."""
    if not EMULATED:
        log = sandbox.path("strace.log")
        result = sandbox.run(args, command=strace_command("-e", f"trace=execve,{READLINK}", log=log))
        assert result.stderr == b""
        # A static C library, or a sanitizer runtime, reads the link before main.
        return result, reads_of_own_path(launcher_syscalls(log, sandbox.launcher))[startup_count(READLINK):]
    traced = {**os.environ, "QEMU_STRACE": "1"}
    result = sandbox.run(args, env=traced)
    baseline = subprocess.run([BASELINE], env=traced, stdin=subprocess.DEVNULL, capture_output=True, check=True,
                              timeout=60)
    return result, qemu_reads_of_own_path(result.stderr)[len(qemu_reads_of_own_path(baseline.stderr)):]


# Each row: the own path's length and the sizes of the reads the rule makes.
@pytest.mark.parametrize("sandbox_at_length, sizes", [
    pytest.param(255, [256], id="255 bytes: one read"),
    pytest.param(256, [256, 512], id="256 bytes fill the first buffer: again into 512"),
    pytest.param(511, [256, 512], id="511 bytes: 256, 512"),
    pytest.param(512, [256, 512, 1024], id="512 bytes: 256, 512, 1024"),
    pytest.param(1000, [256, 512, 1024], id="1000 bytes: 256, 512, 1024"),
    pytest.param(4000, [256, 512, 1024, 2048, 4096], id="4000 bytes: five reads, 256 to 4096"),
], indirect=["sandbox_at_length"])
def test_a_full_buffer_is_read_again_whole_into_twice_the_room(sandbox_at_length, sizes):
    sandbox = sandbox_at_length
    result, reads = run_reading_own_path(sandbox, [b"x"])
    assert result.returncode == 0, result.stderr
    assert result.record is not None, "zund did not run"
    assert result.record.argv == [sandbox.sibling.encode(), b"x"]
    # Every read but the last fills its buffer; the last gives the whole path.
    assert reads == [(size, size) for size in sizes[:-1]] + [(sizes[-1], len(sandbox.launcher))]


# A read after the first fails, or fills even 4096 bytes, which no target the
# kernel makes can do (strace answers in the kernel's place): the row's read,
# its answer, and the sizes of the reads the launcher then makes.
@pytest.mark.parametrize("sandbox_at_length, read, answer, sizes, end, stderr", [
    pytest.param(1000, 3, "error=EACCES", [256, 512, 1024], 126, failure_line(os_error_text(errno.EACCES)),
                 id="the third read fails: its error, unchanged, and no exec"),
    pytest.param(1000, 2, "error=ENOENT", [256, 512], 126, PROC_MISSING, id="ENOENT on the second read means no /proc"),
    pytest.param(1000, 2, "error=EINTR", [256, 512], 126, failure_line(os_error_text(errno.EINTR)),
                 id="an interrupted later read is not repeated"),
    pytest.param(4000, 5, "retval=4096", [256, 512, 1024, 2048, 4096, 8192], 0, b"",
                 id="4096 bytes filled: again into 8192"),
], indirect=["sandbox_at_length"])
def test_each_later_read_takes_the_kernels_answer(sandbox_at_length, read, answer, sizes, end, stderr):
    sandbox = sandbox_at_length
    traced = run_traced(sandbox, [b"x"], inject=[f"{READLINK}:{answer}:when={startup_count(READLINK) + read}"],
                        trace=["execve", READLINK])
    assert (traced.result.returncode, traced.result.stderr) == (end, stderr)
    assert (traced.result.record is not None) == (end == 0)
    assert [size for size, _ in reads_of_own_path(traced.calls)[startup_count(READLINK):]] == sizes


def test_a_path_that_is_not_text_is_kept_byte_for_byte(tmp_path):
    sandbox = Sandbox(os.fsdecode(os.path.join(os.fsencode(tmp_path), b"\xff\xfe \n\x01")))
    result = sandbox.run(["y"])
    assert result.returncode == 0, result.stderr
    assert result.record.argv == [os.fsencode(sandbox.sibling), b"y"]


def test_a_launcher_deleted_while_it_starts_still_finds_zund(sandbox):
    # The kernel then reports ".../zund-cli (deleted)"; the marker belongs
    # to the file name and goes with it. strace holds the launcher at its
    # first system call of its own, before it reads the link, while the
    # file is deleted.
    log = sandbox.path("strace.log")
    process = subprocess.Popen(hold_at_first_poll(log) + [sandbox.launcher, "z"], cwd=sandbox.directory,
                               stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wait_until_held(log)
    os.unlink(sandbox.launcher)
    _, stderr = process.communicate(timeout=30)
    assert (process.returncode, stderr) == (0, b"")
    with open(log) as trace:
        assert ' (deleted)"' in trace.read()
    assert sandbox.record().argv == [sandbox.sibling.encode(), b"z"]
