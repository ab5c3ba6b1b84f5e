"""The launch path is counted: on top of the C library's own start-up, the
launcher makes only the calls it needs, and the build it is tested in is linked
the way it claims to be.

The start-up calls are taken from a program that does nothing, linked the same
way and traced on the same machine, so no list of glibc's internals lives here.
"""

import collections
import re
import struct
import subprocess

import pytest

from harness import (BARE, BASELINE, LAUNCHER, POLL, POLL_OF_STANDARD_DESCRIPTORS, READLINK, READLINK_OF_OWN_PATH,
                     STATIC, launcher_syscalls, require_tool, skip_when_sanitized, startup_calls, strace_command)

# What the launcher itself does, in this order, before the execve of zund:
# look at the standard descriptors, ignore SIGPIPE, find its own file, and set
# SIGPIPE back to default.
LAUNCHER_CALLS = (POLL, "rt_sigaction", READLINK, "rt_sigaction")

PT_DYNAMIC = 2
PT_INTERP = 3
PT_TLS = 7
# What a C runtime would run or set up before main; the bare entry does none of it.
START_UP_SECTIONS = {".init_array", ".preinit_array", ".ctors", ".init", ".tdata", ".tbss", ".interp", ".dynamic"}

ARGUMENT_SETS = [
    pytest.param((), id="no arguments"),
    pytest.param(("--help",), id="one argument"),
    pytest.param(("", "two words", "-"), id="empty and spaced arguments"),
]
PROGRAMS = [pytest.param(LAUNCHER, id="the launcher"), pytest.param(BASELINE, id="the program that does nothing")]
# The bare platform has no C library, so no start-up of one: from its first
# instruction the launcher makes its own calls and nothing else.
only_bare = pytest.mark.skipif(not BARE, reason="this build runs over the C library, whose start-up makes calls, "
                                                "runs constructors and sets up TLS of its own")


def segment_types(path):
    """The program header types of an ELF file of either class and byte order."""
    with open(path, "rb") as file:
        header = file.read(64)
        assert header[:4] == b"\x7fELF" and header[4] in (1, 2) and header[5] in (1, 2), f"{path} is no ELF file"
        order = "<" if header[5] == 1 else ">"
        if header[4] == 2:
            phoff, = struct.unpack_from(order + "Q", header, 32)
            phentsize, phnum = struct.unpack_from(order + "HH", header, 54)
        else:
            phoff, = struct.unpack_from(order + "I", header, 28)
            phentsize, phnum = struct.unpack_from(order + "HH", header, 42)
        file.seek(phoff)
        table = file.read(phentsize * phnum)
    return {struct.unpack_from(order + "I", table, index * phentsize)[0] for index in range(phnum)}


@pytest.fixture(autouse=True)
def not_sanitized():
    skip_when_sanitized("the sanitizer runtime makes system calls of its own around the launcher's")


@pytest.fixture(scope="module")
def startup():
    calls = startup_calls()
    if not BARE:
        assert calls, "the baseline's start-up calls were not seen"
    return calls


def traced_launch(sandbox, args):
    log = sandbox.path("launch.strace")
    result = sandbox.run(args, command=strace_command(log=log))
    assert result.returncode == 0, result.stderr
    assert result.record is not None, "zund was not started"
    assert result.record.argv[1:] == [argument.encode() for argument in args]
    return launcher_syscalls(log, sandbox.launcher)


@pytest.mark.parametrize("args", ARGUMENT_SETS)
def test_only_the_launchers_own_calls_come_on_top_of_start_up(sandbox, startup, args):
    names = [name for name, *_ in traced_launch(sandbox, args)]
    launched, started = collections.Counter(names), collections.Counter(startup)
    assert launched - started == collections.Counter(LAUNCHER_CALLS), (
        f"launch: {names}\nstart-up alone: {startup}")
    # Nor does the launcher leave out a call of the start-up's, which would
    # hide a call of the same kind on the launch path: the start-up's calls
    # and its own, nothing more and nothing less (then the execve of zund).
    assert launched == started + collections.Counter(LAUNCHER_CALLS), (
        f"launch: {names}\nstart-up alone: {startup}")


@only_bare
@pytest.mark.parametrize("args", ARGUMENT_SETS)
def test_a_bare_build_makes_exactly_the_launchers_calls_and_the_exec(sandbox, startup, args):
    assert startup == [], "a program that does nothing made system calls"
    names = [name for name, *_ in traced_launch(sandbox, args)]
    assert tuple(names) == LAUNCHER_CALLS, "the calls before the execve that started zund"


@only_bare
@pytest.mark.parametrize("program", PROGRAMS)
def test_a_bare_build_has_nothing_to_run_before_its_entry(program):
    readelf = require_tool("readelf")
    assert not segment_types(program) & {PT_INTERP, PT_DYNAMIC, PT_TLS}
    listing = subprocess.run([readelf, "-SW", program], check=True, stdout=subprocess.PIPE, text=True).stdout
    sections = set(re.findall(r"\]\s+(\.\S+)", listing))
    assert sections, listing
    assert not sections & START_UP_SECTIONS, listing


def test_the_launchers_own_calls_are_the_last_before_the_exec(sandbox):
    calls = traced_launch(sandbox, ("a",))
    own = calls[-len(LAUNCHER_CALLS):]
    assert tuple(name for name, *_ in own) == LAUNCHER_CALLS, calls
    poll, ignore, readlink, restore = (arguments for _, arguments, *_ in own)
    assert re.search(f"^{POLL_OF_STANDARD_DESCRIPTORS}$", poll), poll
    assert re.search(r"^SIGPIPE, \{sa_handler=SIG_IGN,", ignore)
    assert readlink.startswith(READLINK_OF_OWN_PATH), readlink
    assert re.search(r"^SIGPIPE, \{sa_handler=SIG_DFL,", restore)


@pytest.mark.skipif(not STATIC, reason="this build links the launcher dynamically (ZUND_CLI_PLATFORM=hosted-dynamic)")
@pytest.mark.parametrize("program", PROGRAMS)
def test_a_static_build_has_no_dynamic_loader_to_run(program):
    assert not segment_types(program) & {PT_INTERP, PT_DYNAMIC}, f"{program} asks for the dynamic loader"
