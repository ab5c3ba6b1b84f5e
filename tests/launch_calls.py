#!/usr/bin/env python3
"""The system calls a launch makes, under each architecture's own names: the one list that the tests, the
benchmark's judge and the checks on an emulated or a real arm64 kernel hold the launcher to.

Run as a program, it prints the list for the processor named, separated by spaces, for the shell and CMake.
"""

import sys

# The newer architectures have only the generic calls: ppoll with a timeout
# argument, readlinkat and openat from AT_FDCWD; the older ones keep poll and
# readlink, which the C library uses where they exist. Processors as
# qemu-user names its emulators.
_OLD_CALLS = {"poll": "poll", "readlink": "readlink", "open": "openat"}
_GENERIC_CALLS = {"poll": "ppoll", "readlink": "readlinkat", "open": "openat"}
CALL_NAMES = {
    "x86_64": _OLD_CALLS,
    "aarch64": _GENERIC_CALLS,
    "riscv64": _GENERIC_CALLS,
    "ppc64le": _OLD_CALLS,
    "s390x": _OLD_CALLS,
    "mips64el": _OLD_CALLS,
}


def launch_calls(processor):
    """In order, through the exec of zund: look at the standard descriptors, ignore SIGPIPE, find the own file,
    set SIGPIPE back to its default, and execute."""
    names = CALL_NAMES[processor]
    return (names["poll"], "rt_sigaction", names["readlink"], "rt_sigaction", "execve")


if __name__ == "__main__":
    print(" ".join(launch_calls(sys.argv[1])))
