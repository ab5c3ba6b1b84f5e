"""Memory in proportion to the arguments, and the ends that remain when memory runs out.

The launcher copies no argument: zund's argument vector points at the strings
the kernel placed on the stack, so what the arguments cost it is one pointer
each, in one block. These tests look from outside: strace counts the mappings
the launcher makes, an address-space limit shows that a large argument list
still launches, and a refused signal call shows that an abort still ends by a
signal.
"""

import resource
import signal

import pytest

from harness import BARE, POLL, QEMU_MEMORY, SANITIZED, run_traced, skip_when_emulated, startup_count

pytestmark = pytest.mark.skipif(bool(SANITIZED), reason="the sanitizer runtime maps and reserves memory of its own")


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
        # The trap after the refused abort: an illegal instruction.
        assert traced.result.returncode == -signal.SIGILL
