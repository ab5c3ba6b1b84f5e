"""What readelf shows of a program's layout, for the tests that hold the launcher's segments and sections."""

import re
import subprocess

from harness import LAUNCHER, require_tool

# One program header as `readelf -W -l` lists it: type, offset, virtual and physical address, size in the file,
# size in memory, flags, alignment. Types the tool has no name for show as LOOS+n.
_HEADER = re.compile(r"\s+([A-Z_]+|LOOS\+\w+)\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+0x[0-9a-f]+\s+(0x[0-9a-f]+)\s+"
                     r"0x[0-9a-f]+\s+([RWE ]+?)\s+0x[0-9a-f]+$")


def readelf(*options, program=LAUNCHER):
    return subprocess.run([require_tool("readelf"), "-W", *options, program], check=True, capture_output=True,
                          text=True).stdout


def program_headers(program=LAUNCHER, with_file_size=False):
    """(type, flags) of every program header, or (type, flags, bytes in the file) with `with_file_size`."""
    headers = []
    for match in map(_HEADER.match, readelf("-l", program=program).splitlines()):
        if match:
            kind, flags = match.group(1), match.group(3).replace(" ", "")
            headers.append((kind, flags, int(match.group(2), 16)) if with_file_size else (kind, flags))
    assert headers, "readelf showed no program headers"
    return headers
