"""What the exec maps, on every architecture and platform: no stack that can be executed, and no segment that is
both writable and executable. The launcher is read as a file, so under emulation too.

A binary without a GNU_STACK header gets an executable stack from the kernel on some processors, and a toolchain's
static objects can ask for one; only the link option makes sure of it, so it is checked on each build.
"""

from elf_layout import program_headers


def test_the_stack_is_readable_and_writable_only():
    assert [flags for kind, flags in program_headers() if kind == "GNU_STACK"] == ["RW"]


def test_no_segment_is_both_writable_and_executable():
    headers = program_headers()
    assert "LOAD" in [kind for kind, _ in headers], headers
    assert [(kind, flags) for kind, flags in headers if "W" in flags and "E" in flags] == [], headers
