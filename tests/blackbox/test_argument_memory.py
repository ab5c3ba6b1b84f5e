"""What a launch maps and when, memory in proportion to the arguments, none for a report, and the ends that remain
when memory runs out.

The launcher copies no argument: zund's argument vector points at the strings
the kernel placed on the stack, so what the arguments cost it is one pointer
each, in one block of exactly that size. The paths live in 256 bytes on the
stack until a long own path needs more. A failure is reported from buffers
on the stack. These tests look from outside: strace shows the mappings the
launcher makes, address-space limits show that a large argument list still
launches with little more room than zund itself needs and that one the
launcher cannot hold ends by the memory line and SIGABRT, tiny data limits
still reach zund or give the whole failure line, and a refused signal call
shows that an abort still ends by a signal.
"""

import errno
import os
import re
import resource
import shutil
import signal
import subprocess

import pytest

from harness import (BARE, BASELINE, MISSING_LINE, MMAP, POLL, QEMU_MEMORY, SANITIZED, SIGABRT, WORD_SIZE, Sandbox,
                     directory_for_own_path, failure_line, killed_by, launcher_syscalls, os_error_text, require_tool,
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
    assert traced.count(MMAP) - startup_count(MMAP) <= 2, traced.names()
    assert traced.result.record.argv == [sandbox.sibling.encode()] + [a.encode() for a in arguments]


PAGE = 4096


def whole_pages(size):
    return -(-size // PAGE) * PAGE


# Each case in which a launch maps memory, and the ordinary ones beside them
# that map none: the own path's length and file name (None: a short path),
# the number of arguments, the blocks mapped (the release maps each block by
# itself, rounded up to whole pages) and the launch's failure, if it fails.
# The own path and then the sibling's live in 256 bytes in place; the
# sibling's path is the own path less its file name, with "zund" and a
# terminating zero.
@pytest.mark.parametrize("length, name, count, mappings, failure", [
    pytest.param(None, "zund-cli", 13, [], None, id="13 arguments: none"),
    pytest.param(None, "zund-cli", 14, [(MMAP, PAGE)], None, id="14 arguments: a page for the vector"),
    pytest.param(None, "zund-cli", 10000, [(MMAP, whole_pages(WORD_SIZE * 10003))], None,
                 id="10000 arguments: one pointer each and three more, in whole pages"),
    pytest.param(255, "zund-cli", 1, [], None, id="255-byte own path: none"),
    pytest.param(252, "z", 1, [], None, id="252-byte own path named z: the sibling's path fits in place"),
    pytest.param(253, "z", 1, [(MMAP, PAGE)], None, id="253-byte own path named z: its zero does not"),
    pytest.param(255, "z", 1, [(MMAP, PAGE)], None, id="255-byte own path named z: its zund does not"),
    pytest.param(255, "zzz", 1, [(MMAP, PAGE)], None, id="255-byte own path named zzz: a page"),
    pytest.param(255, "zzzz", 1, [], None, id="255-byte own path named zzzz: none"),
    pytest.param(256, "zund-cli", 1, [(MMAP, PAGE)], None, id="256-byte own path: the page it is read into"),
    pytest.param(4000, "zund-cli", 1, [(MMAP, PAGE)], None, id="4000-byte own path: the same one page"),
    pytest.param(4093, "z", 1, [(MMAP, PAGE), (MMAP, 2 * PAGE), ("munmap", PAGE)], errno.ENAMETOOLONG,
                 id="4093-byte own path named z: the sibling's moves to two pages, too long to execute"),
])
def test_what_a_launch_maps(tmp_path, length, name, count, mappings, failure):
    directory = None if length is None else directory_for_own_path(str(tmp_path), length, name)
    # zund's own files beside it, and the trace, would not fit in the longest paths.
    with Sandbox(directory, launcher_name=name, with_probe=failure is None) as sandbox:
        arguments = [str(index) for index in range(count)]
        traced = run_traced(sandbox, arguments, trace=["execve", MMAP, "munmap", "mremap", "brk"],
                            log=str(tmp_path / "strace.log"))
        if failure is None:
            assert (traced.result.returncode, traced.result.stderr) == (0, b"")
            assert traced.result.record.argv == [sandbox.sibling.encode()] + [a.encode() for a in arguments]
        else:
            assert (traced.result.returncode, traced.result.stderr) == (126, failure_line(os_error_text(failure)))
        if BARE:
            # Over the C library, malloc serves blocks from a heap it maps in sizes of its own.
            assert [(name, int(arguments.split(", ")[1]) if name != "brk" else arguments)
                    for name, arguments, *_ in traced.calls if name != "execve"] == mappings


@pytest.mark.parametrize("count", [3, 20], ids=["3 arguments", "20 arguments, past the vector's room in place"])
def test_reporting_a_missing_zund_asks_for_no_memory(lone_launcher, count):
    traced = run_traced(lone_launcher, ["x"] * count)
    assert (traced.result.returncode, traced.result.stderr) == (126, MISSING_LINE)
    names = traced.names()
    assert "execve" in names, names
    after_exec = names[names.index("execve") + 1:]
    assert after_exec.count("write") == 8, after_exec
    assert not {MMAP, "munmap", "brk", "mremap"} & set(after_exec), after_exec


def address_space_needed(program, args, cwd):
    """The smallest address-space limit, to a page, under which `program` runs `args` to a status of 0."""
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


@pytest.mark.skipif(not BARE,
                    reason="over the C library, its own start-up needs more than this before the launcher runs")
def test_a_one_byte_data_limit_still_gives_the_whole_failure_line(lone_launcher):
    """No memory is needed to report a missing zund: the line comes whole, with 126, not cut by a memory line.
    (A data limit of 0 the kernel waives below a higher hard limit; one byte it keeps.)"""
    skip_when_emulated(QEMU_MEMORY)
    prlimit = require_tool("prlimit")
    result = lone_launcher.run(["a", "b", "c"], command=[prlimit, "--data=1", "--"])
    assert (result.returncode, result.stderr) == (126, MISSING_LINE)


def test_an_abort_whose_signal_cannot_be_made_fatal_still_ends_by_a_signal(sandbox):
    """SIGABRT ignored by the caller, and the call that would set it back to its default refused (as a seccomp
    filter might refuse it): the abort after a failed poll must still end the process by a signal, never by an
    exit status that a caller would read as zund's."""
    traced = run_traced(sandbox, inject=[f"{POLL}:error=EFAULT", "rt_sigaction:error=EPERM"],
                        preexec_fn=ignoring_sigabrt())
    assert traced.result.returncode < 0, (traced.result.returncode, traced.result.stderr)
    assert traced.result.record is None, "zund was started"
    if BARE:
        # The last resort after the refused abort, on every architecture: an
        # illegal instruction.
        assert traced.result.returncode == -signal.SIGILL
