"""What the exec maps, on every architecture and platform: no stack that can be executed, and no segment that is
both writable and executable. The launcher is read as a file, so under emulation too.

A binary without a GNU_STACK header gets an executable stack from the kernel on some processors, and a toolchain's
static objects can ask for one; only the link option makes sure of it, so it is checked on each build.
"""

import re
import subprocess

from harness import LAUNCHER, require_tool

HEADER = re.compile(r"^\s+([A-Z_]+|LOOS\+\w+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+"
                    r"0x[0-9a-f]+\s+([RWE ]+?)\s+0x[0-9a-f]+$")


def program_headers():
    """(type, flags) of every program header of the launcher."""
    listing = subprocess.run([require_tool("readelf"), "-W", "-l", LAUNCHER], check=True, capture_output=True,
                             text=True).stdout
    headers = [(match.group(1), match.group(2).replace(" ", ""))
               for match in map(HEADER.match, listing.splitlines()) if match]
    assert [kind for kind, _ in headers if kind == "LOAD"], listing
    return headers


def test_the_stack_is_readable_and_writable_only():
    assert [flags for kind, flags in program_headers() if kind == "GNU_STACK"] == ["RW"]


def test_no_segment_is_both_writable_and_executable():
    headers = program_headers()
    assert [(kind, flags) for kind, flags in headers if "W" in flags and "E" in flags] == [], headers
