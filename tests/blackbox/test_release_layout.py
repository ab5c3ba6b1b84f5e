"""The binary's layout: what the exec maps, what runs before the entry, and what a debugger and crash tools find.

Every page the exec maps for writing costs a launch a fault, so the release
binary has one segment, readable and executable, and no writable data at
all. Every cached page of that segment costs a launch too, so the file is
small, and what a launch that succeeds runs and reads lies on its first
page. It still carries a build-id note, and frame pointers let gdb walk from the
exec of zund back down to the entry. A static build asks for no loader; the
bare one, with no C library, has nothing at all to run before its entry.
"""

import os
import re
import subprocess

import pytest

from elf_layout import entry_point, load_segments, program_headers, readelf, symbol_addresses
from harness import BARE, BASELINE, LAUNCHER, PROCESSOR, QEMU_HOST_DEBUGGER, STATIC, require_tool, skip_when_emulated
from launch_calls import architectures

only_bare = pytest.mark.skipif(
    not BARE, reason="the layout is the bare release binary's; over the C library it is the C library's")
PROGRAMS = [pytest.param(LAUNCHER, id="the launcher"), pytest.param(BASELINE, id="the program that does nothing")]
# What a C runtime would run or set up before main; the bare entry does none of it.
START_UP_SECTIONS = {".init_array", ".preinit_array", ".ctors", ".init", ".tdata", ".tbss", ".interp", ".dynamic"}


def section_flags(program=LAUNCHER):
    """{name: flags} of every named section, the flags as readelf letters (W for writable, A for loaded)."""
    flags = {}
    for line in readelf("-S", program=program).splitlines():
        # [Nr] Name Type Address Off Size ES Flg Lk Inf Al, the flags left out where there are none.
        match = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+\S+(?:\s+[0-9a-f]+){4}\s+([A-Za-z]*)\s+\d+\s+\d+\s+\d+$", line)
        if match:
            flags[match.group(1)] = match.group(2)
    assert ".text" in flags, flags
    return flags


def section_names(program=LAUNCHER):
    return list(section_flags(program))


@only_bare
def test_one_read_and_execute_segment_and_nothing_writable():
    headers = program_headers()
    assert [flags for kind, flags in headers if kind == "LOAD"] == ["RE"]
    assert not [kind for kind, flags in headers if "W" in flags and kind != "GNU_STACK"], headers


# The exec reads every program header: the segment, the build-id note and the
# stack's flags, and on MIPS the floating-point ABI's flags, from which its
# kernel sets the FPU mode before the entry runs.
HEADERS_OF_ITS_OWN = {"mips64el": ["ABIFLAGS"]}


@only_bare
def test_the_program_headers_are_the_segment_the_note_and_the_stack():
    expected = ["LOAD", "NOTE", "GNU_STACK", *HEADERS_OF_ITS_OWN.get(PROCESSOR, [])]
    assert sorted(kind for kind, _ in program_headers()) == sorted(expected)


# At the first fault the kernel maps every page of the segment that is in the
# page cache, and unmaps them all at the exec of zund: each page of the file
# costs every launch, whether its code runs or not. The limit is the one the
# architecture's row gives.
@only_bare
def test_the_one_segment_loads_at_most_its_architectures_limit():
    [limit] = {row["loaded_limit"] for row in architectures() if row["qemu_user"] == PROCESSOR}
    assert limit, f"the row of {PROCESSOR} in architectures.tsv names no loaded_limit"
    loaded = [size for kind, _, size in program_headers(with_file_size=True) if kind == "LOAD"]
    assert sum(loaded) <= int(limit), f"{sum(loaded):,} bytes loaded, more than {int(limit):,} on {PROCESSOR}"


# The smallest page of any kernel here.
PAGE_SIZE = 4096


def section_extents(program=LAUNCHER):
    """{name: (address, size)} of every named section."""
    extents = {}
    for line in readelf("-S", "-W", program=program).splitlines():
        match = re.match(r"\s*\[\s*\d+\]\s+(\S+)\s+\S+\s+([0-9a-f]+)\s+[0-9a-f]+\s+([0-9a-f]+)\s", line)
        if match:
            extents[match.group(1)] = (int(match.group(2), 16), int(match.group(3), 16))
    return extents


# A launch that succeeds runs only the hot code and reads only the hot
# constants: with them all on the file's first page, the other pages are in
# the cache for a failure alone, and the launch's own reads stay on one page
# of code and data, and one of its translations.
@only_bare
def test_what_a_launch_runs_and_reads_lies_on_the_files_first_page():
    (start, _, _), *_ = load_segments()
    first_page_end = (start // PAGE_SIZE + 1) * PAGE_SIZE
    extents = section_extents()
    for name in (".text.hot", ".rodata.hot"):
        assert name in extents, f"no {name} section"
        address, size = extents[name]
        assert size > 0 and address + size <= first_page_end, f"{name}: {size} bytes from {address:#x}"
    hot_begin = min(extents[".text.hot"][0], extents[".rodata.hot"][0])
    assert hot_begin <= entry_point() < first_page_end
    addresses = symbol_addresses()
    # The link's name and the sibling's name, which every launch reads.
    for symbol in ("zund::OWN_EXECUTABLE_LINK", "zund::SIBLING_FILE_NAME_BYTES"):
        assert symbol in addresses, f"{symbol} is not in the symbol table"
        rodata_hot, rodata_hot_size = extents[".rodata.hot"]
        assert all(rodata_hot <= address < rodata_hot + rodata_hot_size for address in addresses[symbol]), (
            f"{symbol} at {', '.join(map(hex, addresses[symbol]))}")


@only_bare
def test_no_writable_data_sections():
    # By the flags, whatever a section is called; the data sections by name too, which are writable by nature. A
    # table that only the link fills in (64-bit POWER's TOC, which is named .got) may be loaded read-only.
    flags = section_flags()
    writable = [name for name, letters in flags.items() if "W" in letters]
    writable += [name for name in flags if name in (".data", ".bss", ".tdata", ".tbss", ".got.plt")
                 or name.startswith((".data.", ".bss."))]
    assert writable == []


@only_bare
@pytest.mark.parametrize("program", PROGRAMS)
def test_a_bare_build_has_nothing_to_run_before_its_entry(program):
    assert not {kind for kind, _ in program_headers(program)} & {"INTERP", "DYNAMIC", "TLS"}
    assert not set(section_names(program)) & START_UP_SECTIONS


@pytest.mark.skipif(not STATIC, reason="this build links the launcher dynamically (ZUND_CLI_PLATFORM=hosted-dynamic)")
@pytest.mark.parametrize("program", PROGRAMS)
def test_a_static_build_has_no_dynamic_loader_to_run(program):
    headers = {kind for kind, _ in program_headers(program)}
    assert not headers & {"INTERP", "DYNAMIC"}, f"{program} asks for the dynamic loader"


@only_bare
def test_a_build_id_note():
    notes = readelf("-n")
    assert re.search(r"NT_GNU_BUILD_ID.*\s+Build ID: [0-9a-f]{40}$", notes, re.MULTILINE), notes
    assert "NOTE" in [kind for kind, _ in program_headers()]


@only_bare
def test_gdb_walks_from_the_exec_of_zund_down_to_the_entry(sandbox):
    skip_when_emulated(QEMU_HOST_DEBUGGER)
    gdb = require_tool("gdb")
    completed = subprocess.run(
        [gdb, "-batch", "-nx", "-ex", "set startup-with-shell off", "-ex", "set backtrace past-main on",
         "-ex", "catch syscall execve", "-ex", "run", "-ex", "bt", "--args", sandbox.launcher, "an argument"],
        cwd=sandbox.directory, capture_output=True, text=True, timeout=120)
    frames = re.findall(r"^#\d+\s+(?:0x[0-9a-f]+ in )?([\w:]+)", completed.stdout, re.MULTILINE)
    assert frames, completed.stdout + completed.stderr
    # Stopped in the launcher's own execve, not in zund's start.
    assert "execute" in frames[1] or "execute" in frames[0], frames
    assert frames[-1] == "_start", frames
    for frame in ("zund::run_launcher", "main"):
        assert frame in frames, frames


# docs/building.md's table of the architectures gives each one's release as
# its package carries it: the bytes of the stripped file, then in brackets
# those of each segment the exec loads, in order. They are written once, from
# a build with the compiler the page names, and this holds them to the build.
DOCUMENTED_COMPILER = "GNU 12"


def documented_sizes(debian):
    with open(os.path.join(os.environ["ZUND_CLI_SOURCE_DIR"], "docs", "building.md"), encoding="utf-8") as page:
        rows = [line for line in page if line.startswith(f"| {debian} |")]
    assert len(rows) == 1, f"building.md has {len(rows)} rows for {debian}"
    match = re.search(r"\| bare \| ([\d,]+) \(([\d,+ ]+)\) \|", rows[0])
    assert match, f"building.md's row for {debian} gives no size with its segments: {rows[0]}"
    return int(match.group(1).replace(",", "")), [int(part.replace(",", "")) for part in match.group(2).split(" + ")]


@only_bare
def test_the_documented_sizes_are_this_builds(tmp_path):
    with open(os.path.join(os.environ["ZUND_CLI_BUILD_DIR"], "CMakeCache.txt"), encoding="utf-8") as file:
        cache = dict(re.findall(r"^(\w+):\w+=(.*)$", file.read(), re.MULTILINE))
    if cache.get("CMAKE_BUILD_TYPE") != "Release":
        pytest.skip("the documented sizes are a Release build's")
    compiler = os.environ["ZUND_CLI_COMPILER"]
    if not compiler.startswith(DOCUMENTED_COMPILER + "."):
        pytest.skip(f"the documented sizes are {DOCUMENTED_COMPILER}'s; this build's compiler is {compiler}")
    debian = cache.get("ZUND_CLI_CROSS_ARCHITECTURE") or subprocess.run(
        [require_tool("dpkg"), "--print-architecture"], check=True, capture_output=True, text=True).stdout.strip()
    # Installed as the package installs it: stripped, without the tools' .comment.
    subprocess.run([os.environ["ZUND_CLI_CMAKE"], "--install", os.environ["ZUND_CLI_BUILD_DIR"], "--prefix",
                    tmp_path, "--strip"], check=True, capture_output=True)
    installed = tmp_path / "bin" / "zund-cli"
    loaded = [size for kind, _, size in program_headers(installed, with_file_size=True) if kind == "LOAD"]
    assert documented_sizes(debian) == (installed.stat().st_size, loaded), (
        f"{debian}'s build: {installed.stat().st_size:,} bytes ({' + '.join(f'{size:,}' for size in loaded)})")
