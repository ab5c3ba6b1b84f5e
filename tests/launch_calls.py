#!/usr/bin/env python3
"""The system calls a launch makes, under each architecture's own names, from the table of architectures
(architectures.tsv): the one list that the tests, the benchmark's judge and the checks on an emulated or a real
kernel hold the launcher to.

Run as a program, it prints the list for the processor named, separated by spaces, for the shell and CMake; with
a second argument (poll, readlink, open, fcntl, mmap), the one name that architecture gives that call.
"""

import csv
import os
import sys

TABLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "architectures.tsv")


def architectures():
    """The rows of the table, in its order, each a dict from column to field ("-", a field left empty, as "")."""
    with open(TABLE, encoding="utf-8", newline="") as file:
        lines = [line for line in file if line.strip() and not line.startswith("#")]
    rows = list(csv.DictReader(lines, delimiter="\t", quoting=csv.QUOTE_NONE, strict=True))
    return [{column: ("" if field == "-" else field) for column, field in row.items()} for row in rows]


def _call_names(row):
    """In the launch's order: look at the standard descriptors, ignore SIGPIPE, find the own file, set SIGPIPE
    back to its default, and execute. Descriptors are opened with openat everywhere."""
    poll, _, readlink, _, _ = row["calls"].split()
    return {"poll": poll, "readlink": readlink, "open": "openat", "fcntl": row["fcntl"], "mmap": row["mmap"]}


# Keyed by the processor as qemu-user names its emulators (x86_64 and i386 too, which this kernel runs itself);
# armhf and armel share theirs, and their calls.
CALL_NAMES = {row["qemu_user"]: _call_names(row) for row in architectures()}
_LAUNCH_CALLS = {row["qemu_user"]: tuple(row["calls"].split()) for row in architectures()}


def launch_calls(processor):
    """In order, through the exec of zund."""
    return _LAUNCH_CALLS[processor]


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3) or sys.argv[1] not in CALL_NAMES or (
            len(sys.argv) == 3 and sys.argv[2] not in CALL_NAMES[sys.argv[1]]):
        sys.exit(f"usage: {sys.argv[0]} {'|'.join(CALL_NAMES)} [{'|'.join(next(iter(CALL_NAMES.values())))}]")
    if len(sys.argv) == 3:
        print(CALL_NAMES[sys.argv[1]][sys.argv[2]])
    else:
        print(" ".join(launch_calls(sys.argv[1])))
