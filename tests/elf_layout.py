"""What readelf shows of a program's layout, for the tests that hold the launcher's segments and sections."""

import re
import subprocess

from harness import LAUNCHER, require_tool

# One program header as `readelf -W -l` lists it: type, offset, virtual and physical address, size in the file,
# size in memory, flags, alignment. Types the tool has no name for show as LOOS+n.
_HEADER = re.compile(r"\s+([A-Z_]+|LOOS\+\w+)\s+0x[0-9a-f]+\s+(0x[0-9a-f]+)\s+0x[0-9a-f]+\s+(0x[0-9a-f]+)\s+"
                     r"0x[0-9a-f]+\s+([RWE ]+?)\s+0x[0-9a-f]+$")


def readelf(*options, program=LAUNCHER):
    return subprocess.run([require_tool("readelf"), "-W", *options, program], check=True, capture_output=True,
                          text=True).stdout


def program_headers(program=LAUNCHER, with_file_size=False):
    """(type, flags) of every program header, or (type, flags, bytes in the file) with `with_file_size`."""
    headers = []
    for match in map(_HEADER.match, readelf("-l", program=program).splitlines()):
        if match:
            kind, flags = match.group(1), match.group(4).replace(" ", "")
            headers.append((kind, flags, int(match.group(3), 16)) if with_file_size else (kind, flags))
    assert headers, "readelf showed no program headers"
    return headers


def load_segments(program=LAUNCHER):
    """(first address, bytes in the file, flags) of every PT_LOAD header, in the order of the file."""
    segments = [(int(match.group(2), 16), int(match.group(3), 16), match.group(4).replace(" ", ""))
                for match in map(_HEADER.match, readelf("-l", program=program).splitlines())
                if match and match.group(1) == "LOAD"]
    assert segments, "readelf showed no PT_LOAD header"
    return segments


def entry_point(program=LAUNCHER):
    match = re.search(r"^\s*Entry point address:\s+(0x[0-9a-f]+)$", readelf("-h", program=program), re.MULTILINE)
    assert match, "readelf showed no entry point"
    return int(match.group(1), 16)


def symbol_addresses(program=LAUNCHER):
    """The addresses of each defined symbol of the symbol table, by its name as C++ writes it (a constant of
    internal linkage may have a copy per source file)."""
    addresses = {}
    for line in readelf("-s", "-C", program=program).splitlines():
        fields = line.split(maxsplit=7)
        if len(fields) == 8 and fields[0][:-1].isdigit() and fields[0].endswith(":") and fields[6] != "UND":
            addresses.setdefault(fields[7], []).append(int(fields[1], 16))
    return addresses
