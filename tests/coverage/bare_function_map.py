#!/usr/bin/env python3
"""Which functions of the bare release binary the ends that the black-box tests provoke run, from the instructions
that qemu-user translates (-d in_asm), mapped to the functions by addr2line.

  tests/coverage/bare_function_map.py RELEASE_BINARY PROBE

RELEASE_BINARY is an x86-64 bare build with its symbol table (build/release/zund-cli, not the installed one),
PROBE the probe that stands in for zund (build/release/tests/probe_zund). Prints each function of the binary with
the scenarios that ran it, and exits 1 when one ran in none. The scenarios are the ends the black-box modules
provoke, each named with its module; the faults they inject (into qemu's own calls for the program's, one for
one) are those of the fault matrix. gcov cannot count this binary, which links no C library and so no gcov
runtime; this is its measure.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile


# Functions with code in the binary that no launch can run, each with the reason, as the coverage report's
# exclusions give theirs.
UNREACHABLE = {
}


def functions(binary):
    """(start, size, name) of every function with code in `binary`."""
    listing = subprocess.run(["nm", "--defined-only", "-S", "-C", binary], check=True, capture_output=True,
                             text=True).stdout
    found = []
    for line in listing.splitlines():
        parts = line.split(maxsplit=3)
        if len(parts) == 4 and parts[2] in "tT" and int(parts[1], 16) > 0:
            found.append((int(parts[0], 16), int(parts[1], 16), parts[3]))
    return sorted(found)


def executed_addresses(log):
    with open(log, encoding="utf-8", errors="replace") as file:
        return {int(match.group(1), 16) for match in re.finditer(r"^0x([0-9a-f]+):", file.read(), re.MULTILINE)}


def function_names(binary, addresses):
    """The function of each address, by addr2line."""
    if not addresses:
        return set()
    ordered = sorted(addresses)
    answer = subprocess.run(["addr2line", "-f", "-C", "-e", binary] + [hex(address) for address in ordered],
                            check=True, capture_output=True, text=True).stdout.splitlines()
    return {name for name in answer[0::2]}


class Scenario:
    """One run of the launcher: `own_length` is the length of its absolute path, `launcher_name` its file name;
    `inject` the strace faults, `native` runs it without qemu, where only the address of a fatal signal shows."""

    def __init__(self, name, module, args=(), sibling="probe", stderr=None, close=(), inject=(), ignore_abort=False,
                 own_length=0, launcher_name="zund-cli", argv0=None, native=False, stderr_path=False):
        self.name, self.module, self.args, self.sibling = name, module, list(args), sibling
        self.stderr, self.close, self.inject, self.ignore_abort = stderr, close, inject, ignore_abort
        self.own_length, self.launcher_name, self.argv0, self.native = own_length, launcher_name, argv0, native
        self.stderr_path = stderr_path


def no_reader():
    read_end, write_end = os.pipe()
    os.close(read_end)
    return write_end


SCENARIOS = [
    Scenario("a launch", "test_forwarding", ["a", "", "two words"]),
    Scenario("zund missing: the failure line", "test_launch_failures", sibling=None),
    Scenario("more than 13 arguments: the vector in a mapping", "test_argument_memory", [str(n) for n in range(40)]),
    Scenario("an own path of 300 bytes", "test_own_path", own_length=300),
    Scenario("an own path of 254 bytes named z: the sibling's name passes the bytes in place", "test_own_path",
             own_length=254, launcher_name="z"),
    Scenario("an own path of 300 bytes, zund missing, standard error full: the buffer released", "test_abnormal_ends",
             own_length=300, sibling=None, stderr="/dev/full"),
    Scenario("standard input and output closed: repaired", "test_startup", close=(0, 1)),
    Scenario("poll EINVAL: each descriptor asked", "test_fault_matrix", inject=["ppoll:error=EINVAL:when=1"]),
    Scenario("standard error on a full device: the internal-failure report", "test_abnormal_ends", sibling=None,
             stderr="/dev/full"),
    Scenario("a write of the failure line gives 0: a message error's text", "test_fault_matrix", sibling=None,
             stderr_path=True, inject=["write:retval=0:when=1"]),
    Scenario("no reader after the exec was tried: SIGPIPE", "test_abnormal_ends", sibling=None, stderr="no reader"),
    Scenario("a zund the kernel cannot run: the shell", "test_forwarding", sibling="script"),
    Scenario("a zund that leads back: refused", "test_abnormal_ends", sibling="launcher", argv0="zund"),
    Scenario("poll fails with EFAULT: abort", "test_fault_matrix", inject=["ppoll:error=EFAULT:when=1"]),
    Scenario("SIGPIPE cannot be ignored: the line and abort", "test_fault_matrix",
             inject=["rt_sigaction:error=EINVAL:when={guest_sigaction}"]),
    Scenario("no memory for the vector: the memory line and abort", "test_argument_memory",
             [str(n) for n in range(40)], inject=["mmap:error=ENOMEM:when={guest_mmap}+"]),
    # qemu-user keeps the program's signal dispositions itself and delivers SIGABRT whatever the program set:
    # natively, strace shows where the illegal instruction is.
    Scenario("an abort whose SIGABRT stays ignored: SIGILL", "test_argument_memory", native=True,
             inject=["poll:error=EFAULT:when=1", "rt_sigaction:error=EPERM"], ignore_abort=True),
]


def host_calls_before_the_guest(directory, launcher):
    """How many rt_sigaction and mmap calls qemu makes of its own before the program's first call, the poll."""
    log = os.path.join(directory, "startup.strace")
    subprocess.run(["strace", "-f", "-qq", "-o", log, "-e", "trace=rt_sigaction,mmap,ppoll", "qemu-x86_64", launcher],
                   check=False, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # strace counts a call for an injection per thread, and a newer qemu makes
    # threads of its own: only the calls of the thread that runs the program,
    # the one that makes its poll, count.
    calls = []
    with open(log, encoding="utf-8", errors="replace") as trace:
        for line in trace:
            match = re.match(r"(\d+) +(\w+)\(", line)
            if match:
                calls.append((match.group(1), match.group(2)))
    guest = next(thread for thread, name in calls if name == "ppoll")
    before = [name for thread, name in calls[:calls.index((guest, "ppoll"))] if thread == guest]
    return {"guest_sigaction": before.count("rt_sigaction") + 1, "guest_mmap": before.count("mmap") + 1}


def own_directory(root, own_length, launcher_name):
    """A directory under `root` in which the launcher's absolute path has exactly `own_length` bytes."""
    remaining = own_length - len(root) - len("/" + launcher_name)
    parts = []
    while remaining > 0:
        size = min(200, remaining - 1)
        if 0 < remaining - (size + 1) < 2:
            size -= 2
        parts.append("d" * size)
        remaining -= size + 1
    return os.path.join(root, *parts)


def run(scenario, binary, probe, root, offsets):
    """Runs the scenario; returns its status and the addresses of the instructions it ran."""
    base = os.path.join(root, "run")
    shutil.rmtree(base, ignore_errors=True)
    os.makedirs(base)
    directory = own_directory(base, scenario.own_length, scenario.launcher_name) if scenario.own_length else base
    os.makedirs(directory, exist_ok=True)
    launcher = os.path.join(directory, scenario.launcher_name)
    shutil.copy2(binary, launcher)
    sibling = os.path.join(directory, "zund")
    if scenario.sibling == "probe":
        shutil.copy2(probe, sibling)
    elif scenario.sibling == "script":
        with open(sibling, "w", encoding="ascii") as script:
            script.write("exit 0\n")
        os.chmod(sibling, 0o755)
    elif scenario.sibling == "launcher":
        shutil.copy2(binary, sibling)
    log = os.path.join(root, "in_asm.log")
    program = sibling if scenario.argv0 else launcher
    # With descriptors closed, qemu logs to standard error: a log file it opened would land on one of them.
    log_options = [] if scenario.close else ["-D", log]
    command = [program] if scenario.native else ["qemu-x86_64", "-d", "in_asm", *log_options, program]
    command += scenario.args
    stderr_file = None
    if scenario.stderr == "no reader":
        stderr_file = no_reader()
    elif scenario.stderr:
        stderr_file = os.open(scenario.stderr, os.O_WRONLY)
    elif scenario.close:
        stderr_file = os.open(log, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    elif scenario.stderr_path:
        stderr_file = os.open(os.path.join(root, "stderr"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644)
    trace = os.path.join(root, "strace.log")
    if scenario.inject:
        options = [part for injection in scenario.inject for part in ("-e", "inject=" + injection.format(**offsets))]
        if scenario.stderr_path:
            options += ["-P", os.path.join(root, "stderr")]
        command = ["strace", "-f", "-qq", "-o", trace, *options, "--"] + command

    def arrange():
        for fd in scenario.close:
            os.close(fd)
        if scenario.ignore_abort:
            signal.signal(signal.SIGABRT, signal.SIG_IGN)

    completed = subprocess.run(command, cwd=directory, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=stderr_file if stderr_file is not None else subprocess.DEVNULL,
                               preexec_fn=arrange, restore_signals=True)
    if stderr_file is not None:
        os.close(stderr_file)
    if scenario.native:
        with open(trace, encoding="utf-8", errors="replace") as file:
            return completed.returncode, {int(address, 16) for address in
                                          re.findall(r"--- SIG[A-Z]+ \{.*si_addr=(0x[0-9a-f]+)", file.read())}
    addresses = executed_addresses(log)
    os.unlink(log)
    return completed.returncode, addresses


def main(arguments):
    if len(arguments) != 2:
        sys.exit(__doc__)
    binary, probe = arguments
    for tool in ("qemu-x86_64", "strace", "nm", "addr2line"):
        if shutil.which(tool) is None:
            print(f"{tool} is not installed; the map needs it", file=sys.stderr)
            return 1 if os.environ.get("CI", "").lower() == "true" else 77
    all_functions = functions(binary)
    ran = {name: [] for _, _, name in all_functions}
    never_ran = False
    with tempfile.TemporaryDirectory(prefix="zund-cli-bare-map-") as root:
        offsets = host_calls_before_the_guest(root, binary)
        for scenario in SCENARIOS:
            status, addresses = run(scenario, binary, probe, root, offsets)
            print(f"{scenario.name} ({scenario.module}): status {status}, {len(addresses)} instructions")
            if not addresses:
                print("  no instruction seen: the scenario did not run", file=sys.stderr)
                never_ran = True
            for name in function_names(binary, addresses):
                ran.setdefault(name, []).append(scenario.name)
    print()
    never = []
    for _, _, name in all_functions:
        if ran[name]:
            print(f"{name}: {'; '.join(ran[name])}")
        elif name in UNREACHABLE:
            print(f"{name}: not run, as no launch can: {UNREACHABLE[name]}")
        else:
            print(f"{name}: NOT RUN")
            never.append(name)
    print(f"\n{sum(1 for _, _, name in all_functions if ran[name])} of {len(all_functions)} functions run"
          + (f"; NOT RUN: {', '.join(never)}" if never else "; each of the others is one no launch can run"))
    return 1 if never or never_ran else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
