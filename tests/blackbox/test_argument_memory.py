"""Memory in proportion to the arguments, and the ends that remain when memory runs out.

The launcher copies no argument: zund's argument vector points at the strings
the kernel placed on the stack, so what the arguments cost it is one pointer
each, in one block. These tests look from outside: strace counts the mappings
the launcher makes, address-space limits show that a large argument list
still launches and that one the launcher cannot hold ends by the memory line
and SIGABRT, a tiny data limit still reaches zund, and a refused signal call
shows that an abort still ends by a signal.
"""

import re
import resource
import signal

import pytest

from harness import (BARE, POLL, QEMU_MEMORY, SANITIZED, SIGABRT, killed_by, launcher_syscalls, require_tool,
                     run_traced, skip_when_emulated, startup_count, strace_command)

pytestmark = pytest.mark.skipif(bool(SANITIZED), reason="the sanitizer runtime maps and reserves memory of its own")

MEMORY_LINE = re.compile(rb"\Amemory allocation of \d+ bytes failed\n\Z")

# 150,000 one-byte arguments: the argument vector of zund, one pointer per
# argument (1.2 MB), is the one block the launcher allocates that grows with
# them, so there is a range of address-space limits under which it starts but
# cannot make that block. (Long arguments cost it nothing: it copies none.)
LARGE_ARGUMENTS = [str(index % 10) for index in range(150000)]


def test_ten_thousand_arguments_take_at_most_two_mappings(sandbox):
    arguments = [f"{index:020d}" for index in range(10000)]
    traced = run_traced(sandbox, arguments)
    assert traced.result.returncode == 0, traced.result.stderr
    # Over the C library its own start-up maps memory before main; a program
    # that does nothing, linked the same way, shows how much.
    assert traced.count("mmap") - startup_count("mmap") <= 2, traced.names()
    assert traced.result.record.argv == [sandbox.sibling.encode()] + [a.encode() for a in arguments]


def limit_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (64 << 20, 64 << 20))


@pytest.mark.parametrize("count", [100000, 180000], ids=["100000 arguments", "180000 arguments"])
def test_many_one_byte_arguments_launch_under_a_64_mib_address_space(sandbox, count):
    skip_when_emulated(QEMU_MEMORY)
    result = sandbox.run(["x"] * count, preexec_fn=limit_address_space, timeout=120)
    assert (result.returncode, result.stderr) == (0, b"")
    assert result.record.argv == [sandbox.sibling.encode()] + [b"x"] * count


def ignoring_sigabrt(block=False):
    """What the caller does to SIGABRT before it starts the launcher: ignores it, and blocks it if told to."""
    def arrange():
        signal.signal(signal.SIGABRT, signal.SIG_IGN)
        if block:
            signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGABRT})
    return arrange


@pytest.fixture
def run_limited(sandbox):
    """Runs the launcher under a limit set by prlimit between strace and the launcher, so that only the launcher
    (and what it starts) runs under it; the trace tells whether the launcher got as far as its own first call
    and whether it executed zund."""
    skip_when_emulated(QEMU_MEMORY)
    prlimit = require_tool("prlimit")

    def run(limit, args=(), **options):
        """The result, whether the launcher reached its own first call, and the arguments of the execve of zund
        it made (None when it made none).

        An execve that the kernel fails late, past its point of no return, kills the process by SIGSEGV: the
        launcher still got that far."""
        log = sandbox.path("limited.strace")
        result = sandbox.run(args, command=strace_command(log=log) + [prlimit, limit, "--"], **options)
        # Before the poll run only the kernel, and over the C library its loader and start-up.
        reached_poll = POLL in (name for name, *_ in launcher_syscalls(log, sandbox.launcher))
        with open(log, encoding="utf-8", errors="replace") as trace:
            zund_execve = re.search(r'^execve\((' + re.escape(f'"{sandbox.sibling}"') + r", .*)\) += ",
                                    trace.read(), re.MULTILINE)
        return result, reached_poll, zund_execve and zund_execve.group(1)
    return run


def test_exhausted_memory_ends_by_the_memory_line_and_sigabrt_whatever_the_caller_set(run_limited):
    short_of_memory = {}  # limit -> how the launcher ended
    for limit in range(1 << 20, 16 << 20, 256 << 10):
        result, ran, zund_execve = run_limited(f"--as={limit}", LARGE_ARGUMENTS,
                                               preexec_fn=ignoring_sigabrt(block=True))
        if ran and zund_execve is None:  # it started, and could not make the launch
            short_of_memory[limit] = (result.returncode, bool(MEMORY_LINE.match(result.stderr)))
    assert short_of_memory, "no limit left the launcher running but short of memory for its copies"
    # SIGABRT ignored and blocked by the caller still ends the process.
    assert short_of_memory == dict.fromkeys(short_of_memory, (killed_by(SIGABRT), True))


@pytest.mark.skipif(not BARE,
                    reason="over the C library, its own start-up needs more than this before the launcher runs")
@pytest.mark.parametrize("limit", [16 << 10, 64 << 10], ids=lambda limit: f"{limit >> 10} KiB of data")
def test_a_tiny_data_limit_still_reaches_zund(sandbox, run_limited, limit):
    # What the kernel and zund then make of so little memory is theirs: at
    # the smallest limit the kernel fails the exec past its point of no
    # return, at the larger one zund's own loader gives up.
    result, ran, zund_execve = run_limited(f"--data={limit}", ["x"])
    assert ran, result
    assert zund_execve is not None, f"the launcher did not execute zund: {result}"
    assert zund_execve.startswith(f'"{sandbox.sibling}", ["{sandbox.sibling}", "x"], '), zund_execve


def test_an_abort_whose_signal_cannot_be_made_fatal_still_ends_by_a_signal(sandbox):
    """SIGABRT ignored by the caller, and the call that would set it back to its default refused (as a seccomp
    filter might refuse it): the abort after a failed poll must still end the process by a signal, never by an
    exit status that a caller would read as zund's."""
    traced = run_traced(sandbox, inject=[f"{POLL}:error=EFAULT", "rt_sigaction:error=EPERM"],
                        preexec_fn=ignoring_sigabrt())
    assert traced.result.returncode < 0, (traced.result.returncode, traced.result.stderr)
    assert traced.result.record is None, "zund was started"
    if BARE:
        # The trap after the refused abort: an illegal instruction.
        assert traced.result.returncode == -signal.SIGILL
