"""The own path comes from /proc/self/exe however long it is, and zund is looked for beside it."""

import os
import re
import subprocess

import pytest

from harness import (READLINK, READLINK_OF_OWN_PATH, Sandbox, hold_at_first_poll, launcher_syscalls, startup_count,
                     strace_command, wait_until_held)

FIRST_BUFFER = 256


def directory_for_own_path(root, length):
    """A directory under `root` in which the launcher's absolute path has exactly `length` bytes."""
    remaining = length - len(root) - len("/zund-cli")
    parts = []
    while remaining > 0:
        # Each component costs its name plus one "/".
        size = min(200, remaining - 1)
        if 0 < remaining - (size + 1) < 2:
            size -= 2
        parts.append("d" * size)
        remaining -= size + 1
    assert remaining == 0, remaining
    return os.path.join(root, *parts)


@pytest.fixture
def sandbox_at_length(request, tmp_path):
    """The launcher beside the probe, at an absolute path of request.param bytes."""
    sandbox = Sandbox(directory_for_own_path(str(tmp_path), request.param))
    assert len(sandbox.launcher) == request.param
    return sandbox


# Around the first buffer's size, and up to the longest path the kernel gives.
@pytest.mark.parametrize("sandbox_at_length", [255, 256, 511, 1000, 4000], indirect=True,
                         ids=lambda length: f"{length} bytes")
def test_a_full_buffer_is_read_again_once_with_room_for_the_longest_link(sandbox_at_length):
    sandbox = sandbox_at_length
    length = len(sandbox.launcher)
    log = sandbox.path("strace.log")
    result = sandbox.run([b"x"], command=strace_command("-e", f"trace=execve,{READLINK}", log=log))
    assert (result.returncode, result.stderr) == (0, b"")
    assert result.record is not None, "zund did not run"
    assert result.record.argv == [sandbox.sibling.encode(), b"x"]
    reads = [(int(size), int(returned))
             for name, arguments, returned, _ in launcher_syscalls(log, sandbox.launcher)
             if name == READLINK and arguments.startswith(READLINK_OF_OWN_PATH)
             for size in re.findall(r", (\d+)$", arguments)]
    # A static C library, or a sanitizer runtime, reads the link before main.
    reads = reads[startup_count(READLINK):]
    # Past the first buffer, one read with room for any link target the
    # kernel makes (PATH_MAX): no growing step by step, and no more memory
    # than one page.
    sizes = [FIRST_BUFFER] if length < FIRST_BUFFER else [FIRST_BUFFER, 4096]
    # A read that fills the buffer may have been cut off; one that does not is the whole path.
    assert reads == [(size, size) for size in sizes[:-1]] + [(sizes[-1], length)]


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
