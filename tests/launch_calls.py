#!/usr/bin/env python3
"""The system calls a launch makes, under each architecture's own names: the one list that the tests, the
benchmark's judge and the checks on an emulated or a real arm64 kernel hold the launcher to.

Run as a program, it prints the list for the processor named, separated by spaces, for the shell and CMake; with
a second argument (poll, readlink, open, fcntl), the one name that architecture gives that call.
"""

import sys

# The newer architectures have only the generic calls: ppoll with a timeout
# argument, readlinkat and openat from AT_FDCWD. The 32-bit ones ask for
# descriptor flags with fcntl64, as strace and qemu name it.
CALL_NAMES = {
    "x86_64": {"poll": "poll", "readlink": "readlink", "open": "openat", "fcntl": "fcntl"},
    "aarch64": {"poll": "ppoll", "readlink": "readlinkat", "open": "openat", "fcntl": "fcntl"},
    "riscv64": {"poll": "ppoll", "readlink": "readlinkat", "open": "openat", "fcntl": "fcntl"},
    "i386": {"poll": "poll", "readlink": "readlink", "open": "openat", "fcntl": "fcntl64"},
    "arm": {"poll": "poll", "readlink": "readlink", "open": "openat", "fcntl": "fcntl64"},
}


def launch_calls(processor):
    """In order, through the exec of zund: look at the standard descriptors, ignore SIGPIPE, find the own file,
    set SIGPIPE back to its default, and execute."""
    names = CALL_NAMES[processor]
    return (names["poll"], "rt_sigaction", names["readlink"], "rt_sigaction", "execve")


if __name__ == "__main__":
    if len(sys.argv) == 3:
        print(CALL_NAMES[sys.argv[1]][sys.argv[2]])
    else:
        print(" ".join(launch_calls(sys.argv[1])))
