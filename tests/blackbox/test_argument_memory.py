"""Memory in proportion to the arguments, none for a report, and the ends that remain when memory runs out.

The launcher copies no argument: zund's argument vector points at the strings
the kernel placed on the stack, so what the arguments cost it is one pointer
each, in one block of exactly that size. A failure is reported from buffers
on the stack. These tests look from outside: strace counts the mappings the
launcher makes, an address-space limit shows that a large argument list still
launches, and a refused signal call shows that an abort still ends by a
signal.
"""

import os
import resource
import shutil
import signal
import subprocess

import pytest

from harness import (BARE, BASELINE, MISSING_LINE, POLL, QEMU_MEMORY, SANITIZED, run_traced, skip_when_emulated,
                     startup_count)

pytestmark = pytest.mark.skipif(bool(SANITIZED), reason="the sanitizer runtime maps and reserves memory of its own")


def test_ten_thousand_arguments_take_at_most_two_mappings(sandbox):
    arguments = [f"{index:020d}" for index in range(10000)]
    traced = run_traced(sandbox, arguments)
    assert traced.result.returncode == 0, traced.result.stderr
    # Over the C library its own start-up maps memory before main; a program
    # that does nothing, linked the same way, shows how much.
    assert traced.count("mmap") - startup_count("mmap") <= 2, traced.names()
    assert traced.result.record.argv == [sandbox.sibling.encode()] + [a.encode() for a in arguments]


@pytest.mark.parametrize("count", [3, 20], ids=["3 arguments", "20 arguments, past the vector's room in place"])
def test_reporting_a_missing_zund_asks_for_no_memory(lone_launcher, count):
    traced = run_traced(lone_launcher, ["x"] * count)
    assert (traced.result.returncode, traced.result.stderr) == (126, MISSING_LINE)
    names = traced.names()
    assert "execve" in names, names
    after_exec = names[names.index("execve") + 1:]
    assert after_exec.count("write") == 8, after_exec
    assert not {"mmap", "munmap", "brk", "mremap"} & set(after_exec), after_exec


def address_space_needed(program, args, cwd):
    """The smallest address-space limit, in pages, under which `program` runs `args` to a status of 0."""
    def runs(limit):
        def set_limit():
            resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
        completed = subprocess.run([program, *args], cwd=cwd, preexec_fn=set_limit, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
        return completed.returncode == 0
    low, high = 0, 256 << 20
    assert runs(high), f"{program} does not run even under {high} bytes of address space"
    while high - low > 4096:
        middle = (low + high) // 2 // 4096 * 4096
        low, high = (low, middle) if runs(middle) else (middle, high)
    return high


def test_150000_arguments_need_one_pointer_each_beyond_what_zund_needs(lone_launcher):
    """The argument vector is reserved at its known size, so the launcher needs little more address space than
    zund itself with the same arguments: the vector, its own file and some slack. zund here is a program that
    does nothing, linked like the launcher, so that what it needs is little more than the arguments' own stack;
    a zund with more of its own would hide a launcher that takes too much."""
    skip_when_emulated(QEMU_MEMORY)
    shutil.copy2(BASELINE, lone_launcher.sibling)
    arguments = ["x"] * 150000
    zund_alone = address_space_needed(lone_launcher.sibling, arguments, lone_launcher.directory)
    limit = zund_alone + 8 * len(arguments) + os.path.getsize(lone_launcher.launcher) + (64 << 10)

    def set_limit():
        resource.setrlimit(resource.RLIMIT_AS, (limit, limit))
    result = lone_launcher.run(arguments, preexec_fn=set_limit, timeout=120)
    assert (result.returncode, result.stderr) == (0, b""), f"under {limit} bytes ({zund_alone} for zund alone)"


def limit_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (64 << 20, 64 << 20))


@pytest.mark.parametrize("count", [100000, 180000], ids=["100000 arguments", "180000 arguments"])
def test_many_one_byte_arguments_launch_under_a_64_mib_address_space(sandbox, count):
    skip_when_emulated(QEMU_MEMORY)
    result = sandbox.run(["x"] * count, preexec_fn=limit_address_space, timeout=120)
    assert (result.returncode, result.stderr) == (0, b"")
    assert result.record.argv == [sandbox.sibling.encode()] + [b"x"] * count


def ignore_sigabrt():
    signal.signal(signal.SIGABRT, signal.SIG_IGN)


def test_an_abort_whose_signal_cannot_be_made_fatal_still_ends_by_a_signal(sandbox):
    """SIGABRT ignored by the caller, and the call that would set it back to its default refused (as a seccomp
    filter might refuse it): the abort after a failed poll must still end the process by a signal, never by an
    exit status that a caller would read as zund's."""
    traced = run_traced(sandbox, inject=[f"{POLL}:error=EFAULT", "rt_sigaction:error=EPERM"], preexec_fn=ignore_sigabrt)
    assert traced.result.returncode < 0, (traced.result.returncode, traced.result.stderr)
    assert traced.result.record is None, "zund was started"
    if BARE:
        # The last resort after the refused abort, on every architecture: an
        # illegal instruction.
        assert traced.result.returncode == -signal.SIGILL
