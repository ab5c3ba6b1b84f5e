"""What the Python test modules share: how this build was made, what a test needs and does when it is missing,
the launcher's own lines, and the sandbox in which the real zund-cli binary runs beside a probe zund.

The probe records what it received (argument vector, environment, open
descriptors, signal state) in record.* files beside itself; Sandbox.run
returns that record together with the launcher's exit status and the exact
bytes it wrote to standard error.
"""

import ctypes
import errno
import os
import re
import shutil
import signal
import subprocess
import tempfile
import time
from dataclasses import dataclass, field

import pytest

from launch_calls import CALL_NAMES, launch_calls

LAUNCHER = os.environ["ZUND_CLI"]
PROBE = os.environ["ZUND_PROBE"]
# A program that does nothing, linked like the launcher.
BASELINE = os.environ["ZUND_STARTUP_BASELINE"]

# How the binary under test is made (the build's ZUND_CLI_PLATFORM): bare has
# no C library at all, and is static like hosted-static.
PLATFORM = os.environ["ZUND_CLI_PLATFORM"]
if PLATFORM not in ("bare", "hosted-static", "hosted-dynamic"):
    raise RuntimeError(f"ZUND_CLI_PLATFORM is bare, hosted-static or hosted-dynamic, not {PLATFORM!r}")
BARE = PLATFORM == "bare"
STATIC = PLATFORM in ("bare", "hosted-static")

# A cross build's binaries run here through qemu-user, which the kernel starts
# for them from the binfmt_misc handlers that its test set-up registers: the
# processor they were built for, or empty when they run natively.
EMULATED = os.environ.get("ZUND_CLI_EMULATED", "")
# The processor the binaries were built for, which a 32-bit build run natively
# by a 64-bit kernel does not share with this machine.
PROCESSOR = os.environ.get("ZUND_CLI_PROCESSOR") or EMULATED or os.uname().machine

# The size of a pointer of the launcher's machine, from its ELF class.
with open(LAUNCHER, "rb") as _elf:
    WORD_SIZE = {1: 4, 2: 8}[_elf.read(5)[4]]

# The system calls the tests name, under this architecture's own names.
if PROCESSOR not in CALL_NAMES:
    raise RuntimeError(f"no system-call names known for the processor {PROCESSOR!r}")
POLL = CALL_NAMES[PROCESSOR]["poll"]
READLINK = CALL_NAMES[PROCESSOR]["readlink"]
OPEN = CALL_NAMES[PROCESSOR]["open"]
FCNTL = CALL_NAMES[PROCESSOR]["fcntl"]
MMAP = CALL_NAMES[PROCESSOR]["mmap"]
# What the launcher itself does, in order, up to and with the execve of zund.
LAUNCH_CALLS = launch_calls(PROCESSOR)
# How strace shows the arguments of the one poll of the three standard
# descriptors that asks for no event and does not wait, and the start of the
# arguments of the read of the launcher's own path.
POLL_OF_STANDARD_DESCRIPTORS = r"\[\{fd=0, events=0\}, \{fd=1, events=0\}, \{fd=2, events=0\}\], 3, " + (
    "0" if POLL == "poll" else r"\{tv_sec=0, tv_nsec=0\}, NULL, 8")
READLINK_OF_OWN_PATH = ('"/proc/self/exe", ' if READLINK == "readlink" else 'AT_FDCWD, "/proc/self/exe", ')

# What qemu-user cannot model, each the reason for the tests it skips there.
QEMU_OWN_PATH = "qemu answers /proc/self/exe itself, even with /proc unmounted"
QEMU_SYSTEM_CALLS = "host strace sees qemu's own system calls, not the guest's"
QEMU_SIGNALS = ("zund's /proc/self/status is qemu's own, which catches every signal itself: its SigIgn shows "
                "nothing ignored, though zund's own sigaction sees what it inherited")
QEMU_MEMORY = ("memory limits and argument-size edges differ: qemu's own code buffer and mappings count "
               "against the limit")
QEMU_LOAD = ("thousands of launches at once measure qemu's translation of them, not the launcher, which keeps no "
             "state between launches: the native builds run them")
QEMU_HOST_DEBUGGER = ("the host's gdb debugs qemu, not the program it runs; the architecture checks walk the "
                      "guest's stack with gdb-multiarch")

IN_CI = os.environ.get("CI", "").lower() == "true"
# Set by the asan test preset to the sanitizers the binaries were built with.
SANITIZED = os.environ.get("ZUND_CLI_SANITIZED", "")
# What the sanitizer runtime itself calls before main: it reads
# /proc/self/exe and installs its signal handlers, so counts of these are off;
# and when a standard descriptor is closed it dups the /proc file that landed
# there until the copy is above 2, so a failing dup keeps it in that loop.
SANITIZER_COUNTED_CALLS = {READLINK, "rt_sigaction"}
SANITIZER_RUNTIME_CALLS = SANITIZER_COUNTED_CALLS | {"dup"}

# The coverage build's launcher writes gcov's counters before it execs or
# aborts, and at exit, framed by a close of each of these two numbers, which
# the launcher itself never makes (tests/coverage/counter_dump.cpp): the calls
# between them are gcov's, and launcher_syscalls leaves them out.
COVERAGE = os.environ.get("ZUND_CLI_COVERAGE", "") == "1"
COVERAGE_DUMP_BEGINS = ("close", "-1001")
COVERAGE_DUMP_ENDS = ("close", "-1002")


def unavailable(reason):
    """A tool or privilege the test needs is missing: the test is skipped, except in CI, where it fails."""
    if IN_CI:
        pytest.fail(f"{reason} (CI must have it)", pytrace=False)
    pytest.skip(reason)


def require_tool(name):
    path = shutil.which(name)
    if path is None:
        unavailable(f"{name} is not installed; this test needs it")
    return path


def require_root():
    if os.geteuid() != 0:
        unavailable("this test needs root to unshare a mount namespace")


def skip_when_sanitized(why):
    """For the few tests whose tool or set-up a sanitized binary cannot run under."""
    if SANITIZED:
        pytest.skip(f"not in the {SANITIZED} sanitized build: {why}")


def skip_when_emulated(why):
    """For what qemu-user cannot model: the test runs natively, and is skipped under emulation with the reason."""
    if EMULATED:
        pytest.skip(f"under qemu-user ({EMULATED}): {why}")


def failure_line(error_text):
    return b"zund-cli: failed to launch zund: " + error_text + b"\n"


# MIPS numbers the errors above ERANGE (34) its own way; the launcher shows the
# target's number with the text the C library gives every architecture.
_MIPS_ERRNO = {errno.ELOOP: 90, errno.ENAMETOOLONG: 78}
_TARGET_ERRNO = {"mips64el": _MIPS_ERRNO}


def os_error_text(code):
    """The error text of the host's errno `code` as the launcher under test writes it."""
    number = code
    if PROCESSOR in _TARGET_ERRNO and code > errno.ERANGE:
        # A KeyError here asks for the target's number of `code` in the table.
        number = _TARGET_ERRNO[PROCESSOR][code]
    return os.strerror(code).encode() + b" (os error %d)" % number


MISSING_LINE = failure_line(os_error_text(errno.ENOENT))
LOOP_LINE = failure_line(os_error_text(errno.ELOOP))
PROC_MISSING = failure_line(b"no /proc/self/exe available. Is /proc mounted?")


@dataclass
class Record:
    argv: list
    env: list
    fds: dict  # fd -> (target, access mode, close-on-exec)
    status: dict = field(default_factory=dict)
    path_only: set = field(default_factory=set)  # the fds opened with O_PATH

    def signal_set(self, key):
        mask = int(self.status[key], 16)
        return {number for number in range(1, 65) if mask & (1 << (number - 1))}


@dataclass
class Result:
    returncode: int
    stderr: bytes
    record: Record | None


class Sandbox:
    """A temporary directory holding the launcher and, unless told otherwise, the probe as zund."""

    def __init__(self, directory=None, launcher_name="zund-cli", with_probe=True):
        self._temporary = None
        if directory is None:
            self._temporary = tempfile.TemporaryDirectory(prefix="zund-cli-test-")
            directory = self._temporary.name
        self.directory = os.path.realpath(directory)
        os.makedirs(self.directory, exist_ok=True)
        self.launcher = os.path.join(self.directory, launcher_name)
        self.sibling = os.path.join(self.directory, "zund")
        shutil.copy2(LAUNCHER, self.launcher)
        if with_probe:
            shutil.copy2(PROBE, self.sibling)

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.cleanup()

    def cleanup(self):
        if self._temporary is not None:
            self._temporary.cleanup()

    def path(self, name):
        return os.path.join(self.directory, name)

    def clear_record(self):
        for name in os.listdir(self.directory):
            if name.startswith("record."):
                os.unlink(self.path(name))

    def record(self):
        if not os.path.exists(self.path("record.argv")):
            return None

        def entries(name):
            with open(self.path(name), "rb") as file:
                data = file.read()
            return data.split(b"\0")[:-1]

        fds = {}
        path_only = set()
        with open(self.path("record.fds"), "rb") as file:
            for line in file.read().splitlines():
                number, target, mode, cloexec, o_path = line.split(b"\t")
                fds[int(number)] = (target.decode(errors="surrogateescape"), int(mode), int(cloexec))
                if o_path == b"1":
                    path_only.add(int(number))
        status = {}
        with open(self.path("record.status"), encoding="ascii") as file:
            for line in file:
                key, _, value = line.partition(":")
                status[key] = value.strip()
        return Record(entries("record.argv"), entries("record.env"), fds, status, path_only)

    def run(self, args=(), *, command=None, argv0=None, env=None, cwd=None, stdin=subprocess.DEVNULL,
            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=None, pass_fds=(), timeout=60,
            restore_signals=True):
        """Runs the launcher (or `command`, a prefix such as strace, then the launcher) and collects the result."""
        self.clear_record()
        program = [self.launcher] if argv0 is None else [argv0]
        argv = (list(command) if command else []) + program + list(args)
        executable = None if command or argv0 is None else self.launcher
        completed = subprocess.run(argv, executable=executable, env=env, cwd=cwd or self.directory, stdin=stdin,
                                   stdout=stdout, stderr=stderr, preexec_fn=preexec_fn, pass_fds=pass_fds,
                                   timeout=timeout, restore_signals=restore_signals)
        return Result(completed.returncode, completed.stderr if completed.stderr is not None else b"",
                      self.record())


def directory_for_own_path(root, length, launcher_name="zund-cli"):
    """A directory under `root` in which the launcher, named `launcher_name`, has an absolute path of exactly
    `length` bytes."""
    remaining = length - len(root) - len("/" + launcher_name)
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


def place_link_and_decoy(directory, launcher):
    """In `directory`: a symbolic link zund-cli to `launcher`, and beside it a decoy zund that exits 3, which a
    launch through the link must not start. Returns the link."""
    decoy = os.path.join(directory, "zund")
    with open(decoy, "w", encoding="ascii") as script:
        script.write("#!/bin/sh\nexit 3\n")
    os.chmod(decoy, 0o755)
    link = os.path.join(directory, "zund-cli")
    os.symlink(launcher, link)
    return link


def strace_command(*options, log, execs_only=False):
    """strace with its own output in `log`, so that standard error stays the launcher's.

    With `execs_only` the caller reads nothing but the execs from the trace: qemu-user makes each exec of the
    program it runs as its own, by the same path and arguments, so those still hold under emulation."""
    if not execs_only:
        skip_when_emulated(QEMU_SYSTEM_CALLS)
    if COVERAGE:
        # A trace of a few calls also shows the frame of gcov's dump, so
        # that gcov's calls among them are known for its own.
        options = tuple(option + ",close" if option.startswith("trace=") else option for option in options)
    if SANITIZED:
        # LeakSanitizer stops the process with ptrace at exit, which fails
        # under strace; the leak check is made in the untraced tests.
        asan_options = os.environ.get("ASAN_OPTIONS", "")
        options = ("-E", f"ASAN_OPTIONS={asan_options}:detect_leaks=0") + options
    return [require_tool("strace"), "-qq", "-s", "65536", "-o", log, *options, "--"]


_SYSCALL_LINE = re.compile(r"^(?:\d+ +)?([a-z_0-9]+)\((.*)\) += (-?\d+|\?|0x[0-9a-f]+)(?: ([A-Z0-9]+))?")


def launcher_syscalls(log_path, launcher_path):
    """The system calls the launcher made: after its own execve, up to the execve that started zund.

    Returns a list of (name, arguments, result, errno name or None)."""
    calls = []
    inside = False
    in_coverage_dump = False
    with open(log_path, encoding="utf-8", errors="replace") as log:
        for line in log:
            match = _SYSCALL_LINE.match(line)
            if not match:
                continue
            name, arguments, result, error = match.groups()
            if COVERAGE and (name, arguments) in (COVERAGE_DUMP_BEGINS, COVERAGE_DUMP_ENDS):
                in_coverage_dump = (name, arguments) == COVERAGE_DUMP_BEGINS
                continue
            if in_coverage_dump:
                continue
            if name == "execve" and result == "0":
                if inside:
                    break
                inside = arguments.startswith('"' + launcher_path + '"')
                continue
            if inside:
                calls.append((name, arguments, result, error))
    return calls


def exec_with_empty_argv(program, env=None):
    """Runs `program` with an argument vector of no entries at all, which only a raw execve can arrange."""
    read_end, write_end = os.pipe()
    pid = os.fork()
    if pid == 0:
        try:
            os.dup2(write_end, 2)
            libc = ctypes.CDLL(None, use_errno=True)
            argv = (ctypes.c_char_p * 1)(None)
            environment = [f"{k}={v}".encode() for k, v in (env or os.environ).items()]
            envp = (ctypes.c_char_p * (len(environment) + 1))(*environment, None)
            libc.execve(program.encode(), argv, envp)
        finally:
            os._exit(99)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as reader:
        stderr = reader.read()
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), stderr


def killed_by(signal_number):
    return -signal_number


SIGPIPE = signal.SIGPIPE
SIGABRT = signal.SIGABRT


class Traced:
    """The launcher run under strace: its result and the system calls it made."""

    def __init__(self, result, calls):
        self.result = result
        self.calls = calls

    def names(self, *wanted):
        return [name for name, *_ in self.calls if not wanted or name in wanted]

    def count(self, name):
        return self.names(name).count(name)


def run_traced(sandbox, args=(), *, inject=(), trace=None, path=None, log=None, **run_options):
    """Runs the launcher under strace, each entry of `inject` becoming one `-e inject=` option.

    With `path`, strace sees (and injects into) only the calls on that path. With `argv0`, that file is run
    in place of the launcher, and its calls are the ones returned. The trace goes to `log`, by default a file
    in the sandbox."""
    shared = ({injection.split(":")[0] for injection in inject} & SANITIZER_RUNTIME_CALLS) | (
        set(trace or ()) & SANITIZER_COUNTED_CALLS)
    if shared:
        skip_when_sanitized(f"the sanitizer runtime makes {', '.join(sorted(shared))} calls of its own, "
                            "which the injection or the count would take for the launcher's")
    log = log or sandbox.path("strace.log")
    options = [part for injection in inject for part in ("-e", "inject=" + injection)]
    if path:
        options += ["-P", path]
    if trace:
        options += ["-e", "trace=" + ",".join(trace)]
    result = sandbox.run(args, command=strace_command(*options, log=log), **run_options)
    return Traced(result, launcher_syscalls(log, run_options.get("argv0") or sandbox.launcher))


def broken_pipe():
    """The writing end of a pipe whose reader has gone; the caller closes it."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    return write_end


def without_proc(sandbox, *args, **run_options):
    """Runs the launcher in a mount namespace of its own where /proc is unmounted."""
    skip_when_sanitized("without /proc the sanitizer runtime finds no stack bounds and no leak check can run")
    skip_when_emulated(QEMU_OWN_PATH)
    require_root()
    unshare = require_tool("unshare")
    script = 'umount -l /proc && exec "$0" "$@"'
    return sandbox.run(args, command=[unshare, "--mount", "--propagation", "private", "sh", "-c", script],
                       **run_options)


_startup_calls = None


def startup_calls():
    """The system calls the C library's own start-up (before main) makes, in order.

    Measured on a program that does nothing, linked like the launcher: a
    static glibc, for one, reads /proc/self/exe itself, so an injection meant
    for the launcher's own call has to skip that many."""
    global _startup_calls
    if _startup_calls is None:
        directory = tempfile.mkdtemp(prefix="zund-cli-baseline-")
        try:
            program = os.path.join(directory, "startup_baseline")
            shutil.copy2(BASELINE, program)
            log = os.path.join(directory, "strace.log")
            subprocess.run(strace_command(log=log) + [program], check=True, stdin=subprocess.DEVNULL,
                           stdout=subprocess.DEVNULL, timeout=60)
            _startup_calls = [call[0] for call in launcher_syscalls(log, program) if call[0] != "exit_group"]
        finally:
            shutil.rmtree(directory)
    return list(_startup_calls)


def startup_count(name):
    """How often the C library's own start-up makes the system call `name`."""
    return startup_calls().count(name)


def hold_at_first_poll(log, *options):
    """strace options that stop the launcher on entry to its first own system call, the poll, for two seconds.

    Call wait_until_held(log) before acting on the held process: the poll is then on its way in."""
    return strace_command("-e", f"trace={POLL},{READLINK}", "-e", f"inject={POLL}:delay_enter=2000000:when=1",
                          *options, log=log)


def wait_until_held(log, timeout=60):
    deadline = time.monotonic() + timeout
    while True:
        if os.path.exists(log):
            with open(log, encoding="utf-8", errors="replace") as trace:
                if f"{POLL}(" in trace.read():
                    return
        if time.monotonic() > deadline:
            raise AssertionError("the launcher never reached its poll")
        time.sleep(0.02)
