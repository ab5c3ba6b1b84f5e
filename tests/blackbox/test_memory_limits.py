"""The launcher short of memory: it reaches the exec of zund, or it ends by the memory line and SIGABRT.

The limits are set by prlimit between strace and the launcher, so that only
the launcher (and what it starts) runs under them; the trace tells whether the
launcher got as far as its own first call and whether it executed zund.
"""

import re
import signal

import pytest

from harness import (BARE, MISSING_LINE, POLL, QEMU_MEMORY, SIGABRT, killed_by, launcher_syscalls, require_tool,
                     skip_when_emulated, skip_when_sanitized, strace_command)

MEMORY_LINE = re.compile(rb"\Amemory allocation of \d+ bytes failed\n\Z")

# 150,000 one-byte arguments: the argument vector of zund, one pointer per
# argument (1.2 MB), is the one block the launcher allocates that grows with
# them, so there is a range of address-space limits under which it starts but
# cannot make that block. (Long arguments cost it nothing: it copies none.)
LARGE_ARGUMENTS = [str(index % 10) for index in range(150000)]


def ignore_and_block_sigabrt():
    signal.signal(signal.SIGABRT, signal.SIG_IGN)
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGABRT})


@pytest.fixture
def run_limited(sandbox):
    skip_when_sanitized("the sanitizer runtime reserves more address space than these limits allow")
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
        result, ran, zund_execve = run_limited(f"--as={limit}", LARGE_ARGUMENTS, preexec_fn=ignore_and_block_sigabrt)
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


@pytest.mark.skipif(not BARE,
                    reason="over the C library, its own start-up needs more than this before the launcher runs")
def test_a_one_byte_data_limit_still_gives_the_whole_failure_line(lone_launcher):
    """No memory is needed to report a missing zund: the line comes whole, with 126, not cut by a memory line.
    (A data limit of 0 the kernel waives below a higher hard limit; one byte it keeps.)"""
    skip_when_sanitized("the sanitizer runtime needs memory of its own")
    skip_when_emulated(QEMU_MEMORY)
    prlimit = require_tool("prlimit")
    result = lone_launcher.run(["a", "b", "c"], command=[prlimit, "--data=1", "--"])
    assert (result.returncode, result.stderr) == (126, MISSING_LINE)
