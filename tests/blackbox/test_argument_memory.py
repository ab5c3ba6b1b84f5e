"""Memory in proportion to the arguments, and the ends that remain when memory runs out.

The launcher copies no argument: zund's argument vector points at the strings
the kernel placed on the stack, so what the arguments cost it is one pointer
each, in one block. These tests look from outside: strace counts the mappings
the launcher makes, an address-space limit shows that a large argument list
still launches, and a refused signal call shows that an abort still ends by a
signal.
"""

import os
import resource
import shutil
import signal
import subprocess

import pytest

LAUNCHER = os.environ["ZUND_CLI"]
PROBE = os.environ["ZUND_PROBE"]
BASELINE = os.environ["ZUND_STARTUP_BASELINE"]
PLATFORM = os.environ.get("ZUND_CLI_PLATFORM", "")
SANITIZED = os.environ.get("ZUND_CLI_SANITIZED", "")
IN_CI = os.environ.get("CI", "").lower() == "true"

pytestmark = pytest.mark.skipif(bool(SANITIZED), reason="the sanitizer runtime maps and reserves memory of its own")


def tool(name):
    path = shutil.which(name)
    if path is None:
        if IN_CI:
            pytest.fail(f"{name} is not installed; this test needs it")
        pytest.skip(f"{name} is not installed; this test needs it")
    return path


@pytest.fixture
def sandbox(tmp_path):
    """A directory with the launcher and the probe as zund beside it."""
    shutil.copy2(LAUNCHER, tmp_path / "zund-cli")
    shutil.copy2(PROBE, tmp_path / "zund")
    return tmp_path


def received_arguments(sandbox):
    with open(sandbox / "record.argv", "rb") as file:
        return file.read().split(b"\0")[:-1]


def calls_between_execs(log, program):
    """The names of the calls `program` made after its own execve, up to the next execve that worked."""
    names = []
    inside = False
    with open(log, encoding="utf-8", errors="replace") as trace:
        for line in trace:
            name = line.split("(", 1)[0].strip()
            if name == "execve" and line.rstrip().endswith("= 0"):
                if inside:
                    break
                inside = line.startswith(f'execve("{program}"')
                continue
            if inside and name:
                names.append(name)
    return names


def traced_calls(program, arguments, log, cwd):
    subprocess.run([tool("strace"), "-qq", "-o", str(log), "--", str(program), *arguments], cwd=cwd, check=False,
                   stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=120)
    return calls_between_execs(log, program)


def test_ten_thousand_arguments_take_at_most_two_mappings(sandbox):
    arguments = [f"{index:020d}" for index in range(10000)]
    launched = traced_calls(sandbox / "zund-cli", arguments, sandbox / "launcher.strace", sandbox)
    # Over the C library, its own start-up maps memory before main; a program
    # that does nothing, linked the same way, shows how much.
    baseline = shutil.copy2(BASELINE, sandbox / "startup_baseline")
    start_up = traced_calls(baseline, [], sandbox / "baseline.strace", sandbox)
    assert launched[-1:] != [], "the launcher made no call at all"
    assert launched.count("mmap") - start_up.count("mmap") <= 2, launched
    assert received_arguments(sandbox) == [str(sandbox / "zund").encode()] + [a.encode() for a in arguments]


@pytest.mark.parametrize("count", [100000, 180000], ids=["100000 arguments", "180000 arguments"])
def test_many_one_byte_arguments_launch_under_a_64_mib_address_space(sandbox, count):
    arguments = ["x"] * count

    def limit_address_space():
        resource.setrlimit(resource.RLIMIT_AS, (64 << 20, 64 << 20))

    completed = subprocess.run([str(sandbox / "zund-cli"), *arguments], cwd=sandbox, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=limit_address_space,
                               timeout=120)
    assert (completed.returncode, completed.stderr) == (0, b"")
    received = received_arguments(sandbox)
    assert len(received) == count + 1 and set(received[1:]) == {b"x"}


def ignore_sigabrt():
    signal.signal(signal.SIGABRT, signal.SIG_IGN)


def test_an_abort_whose_signal_cannot_be_made_fatal_still_ends_by_a_signal(sandbox):
    """SIGABRT ignored by the caller, and the call that would set it back to its default refused (as a seccomp
    filter might refuse it): the abort after a failed poll must still end the process by a signal, never by an
    exit status that a caller would read as zund's."""
    completed = subprocess.run(
        [tool("strace"), "-qq", "-o", "/dev/null", "-e", "inject=poll:error=EFAULT", "-e",
         "inject=rt_sigaction:error=EPERM", "--", str(sandbox / "zund-cli")],
        cwd=sandbox, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
        preexec_fn=ignore_sigabrt, timeout=60)
    assert completed.returncode < 0, (completed.returncode, completed.stderr)
    assert not (sandbox / "record.argv").exists(), "zund was started"
    if PLATFORM == "bare":
        # The trap after the refused abort: an illegal instruction.
        assert completed.returncode == -signal.SIGILL
