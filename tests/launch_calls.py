#!/usr/bin/env python3
"""The system calls a launch makes, under each architecture's own names: the one list that the tests, the
benchmark's judge and the checks on an emulated or a real arm64 kernel hold the launcher to.

Run as a program, it prints the list for the processor named, separated by spaces, for the shell and CMake; with
a second argument (poll, readlink, open, fcntl, mmap), the one name that architecture gives that call.
"""

import sys

# The newer architectures have only the generic calls: ppoll with a timeout
# argument, readlinkat and openat from AT_FDCWD; the older ones keep poll and
# readlink, which the C library uses where they exist. The 32-bit ones ask for
# descriptor flags with fcntl64, as strace and qemu name it, and map memory
# with mmap2. Processors as qemu-user names its emulators (and i386, which
# this kernel runs itself).
_OLD_CALLS = {"poll": "poll", "readlink": "readlink", "open": "openat", "fcntl": "fcntl", "mmap": "mmap"}
_GENERIC_CALLS = {"poll": "ppoll", "readlink": "readlinkat", "open": "openat", "fcntl": "fcntl", "mmap": "mmap"}
_OLD_32_BIT_CALLS = {**_OLD_CALLS, "fcntl": "fcntl64", "mmap": "mmap2"}
CALL_NAMES = {
    "x86_64": _OLD_CALLS,
    "aarch64": _GENERIC_CALLS,
    "riscv64": _GENERIC_CALLS,
    "ppc64le": _OLD_CALLS,
    "s390x": _OLD_CALLS,
    "mips64el": _OLD_CALLS,
    "arm": _OLD_32_BIT_CALLS,
    "i386": _OLD_32_BIT_CALLS,
}


def launch_calls(processor):
    """In order, through the exec of zund: look at the standard descriptors, ignore SIGPIPE, find the own file,
    set SIGPIPE back to its default, and execute."""
    names = CALL_NAMES[processor]
    return (names["poll"], "rt_sigaction", names["readlink"], "rt_sigaction", "execve")


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or sys.argv[1] not in CALL_NAMES:
        sys.exit(f"usage: {sys.argv[0]} {'|'.join(CALL_NAMES)} [{'|'.join(_OLD_CALLS)}]")
    if len(sys.argv) == 3:
        print(CALL_NAMES[sys.argv[1]][sys.argv[2]])
    else:
        print(" ".join(launch_calls(sys.argv[1])))
