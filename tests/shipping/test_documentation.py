"""The README, the topic pages in docs/ and the manual page against what the launcher and the machine do, against
each other, and the version and the licence.

The manual page is the whole reference for users; the README keeps the failure line and the table of statuses,
and links to the rest. The documents are read as statements (a paragraph, a list item, a table row, an entry of
a list of terms), each found by a few words that name its case; what is checked is what it states: the status
and the line.
"""

import errno
import os
import glob
import re
import shutil
import signal
import subprocess

import pytest

from harness import LAUNCHER, MISSING_LINE
from launch_calls import CALL_NAMES, architectures, launch_calls
from shipping import BUILD_DIR, SOURCE_DIR, built_man_page, newest_changelog_version, project_version, require_tool

# The page as installed, after the build filled in its version.
MAN_PAGE = os.path.join(BUILD_DIR, "zund-cli.1")
FAILURE_PREFIX = "zund-cli: failed to launch zund: "
BINFMT_MISC = "/proc/sys/fs/binfmt_misc"
# The handlers are the kernel's, but their list is a file system of its own,
# which a chroot's /proc (sbuild, pbuilder) lacks: whether one takes a file is
# then known only from what the kernel does with it.
UNLISTED = "a binfmt_misc handler (the handlers are not listed here: binfmt_misc is not mounted)"


@pytest.mark.parametrize("tool, options", [
    pytest.param("mandoc", ["-T", "lint", "-W", "style"], id="mandoc"),
    pytest.param("groff", ["-man", "-ww", "-z"], id="groff"),
])
def test_no_linter_has_anything_to_say_about_the_manual_page(tool, options):
    completed = subprocess.run([require_tool(tool), *options, MAN_PAGE], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    assert completed.stdout.decode(errors="replace") == ""
    assert completed.returncode == 0


def readme():
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as file:
        return file.read()


def man_page_text():
    """The manual page as mandoc renders it, without its bold and underlining, on lines as long as it likes."""
    rendered = subprocess.run([require_tool("mandoc"), "-T", "ascii", "-O", "width=1000", MAN_PAGE],
                              stdout=subprocess.PIPE, check=True).stdout.decode()
    return re.sub(r".\x08", "", rendered)


class Statement:
    def __init__(self, text, term=None):
        self.text = " ".join(text.split())
        self.term = term  # what a table row or an entry of a list of terms is about

    def statuses(self):
        """The exit statuses it names: "status is 0", "with 127", "127 for a command ..."."""
        return {int(after or before)
                for after, before in re.findall(r"\b(?:status(?: is)?|with) (\d+)\b|\b(\d+) for a\b", self.text)}

    def examples(self):
        """The lines it gives as examples with their statuses: "`.../zund: 1: this: not found` with 127", or in
        quotes as the manual page renders them."""
        return [(line, int(status))
                for line, status in re.findall(r"[`\"](\.\.\.[^`\"]*)[`\"] with (\d+)", self.text)]


def readme_statements():
    statements = []
    for block in re.split(r"\n\s*\n", readme()):
        lines = block.splitlines()
        if lines and all(line.startswith("|") for line in lines):
            for row in lines:
                cells = [cell.strip() for cell in row.strip().strip("|").split(" | ")]
                statements.append(Statement(" ".join(cells[1:]), term=cells[0].strip("`")))
        else:
            items = re.split(r"\n(?=- )", block)
            statements.extend(Statement(item) for item in items)
    return statements


def man_statements():
    """The sentences of each paragraph, and the entries of the lists of terms: a term at the paragraph's indent, on
    a line of its own or, when short, with its text beside it."""
    statements = []
    for block in re.split(r"\n\s*\n", man_page_text()):
        lines = block.splitlines()
        first, rest = lines[0], lines[1:]
        if rest and first.startswith(" " * 7) and not first.startswith(" " * 8) and all(
                line.startswith(" " * 14) for line in rest):
            statements.append(Statement(" ".join(rest), term=first.strip()))
        elif first[:7].isspace() and first[13:14] == " " and " " not in first[7:13].strip() and first[14:15].strip():
            statements.append(Statement(first[14:] + " " + " ".join(rest), term=first[7:14].strip()))
        else:
            # mandoc ends a sentence with two spaces.
            statements.extend(Statement(sentence) for sentence in re.split(r"(?<=\.)  (?=\S)", " ".join(lines)))
    return statements


class Document:
    def __init__(self, name, statements):
        self.name = name
        self.statements = statements


DOCUMENTS = [pytest.param(Document("README", readme_statements), id="README"),
             pytest.param(Document("manual page", man_statements), id="manual page")]


def statement_about(statements, *words):
    """The first statement that names all of `words`."""
    for statement in statements:
        if all(word in statement.text for word in words):
            return statement
    raise AssertionError(f"no statement names {' and '.join(map(repr, words))}")


def test_man_page_and_readme_quote_the_real_line(tmp_path):
    # A copy alone in its directory: there is no zund beside it.
    launcher = shutil.copy2(LAUNCHER, tmp_path / "zund-cli")
    completed = subprocess.run([launcher], stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
    assert (completed.returncode, completed.stderr) == (126, MISSING_LINE)
    line = completed.stderr.decode().rstrip("\n")
    assert line in readme()
    assert line in built_man_page().decode().replace("\\-", "-")


def executable(content):
    def make(path):
        with open(path, "wb") as file:
            file.write(content)
        os.chmod(path, 0o755)
    return make


# A 64-bit ELF header for AArch64 (machine 183): a binary for another machine.
OTHER_MACHINE = (b"\x7fELF\x02\x01\x01" + bytes(9) + (2).to_bytes(2, "little") + (183).to_bytes(2, "little")
                 + bytes(236))


def binfmt_handler(path):
    """The interpreter of the binfmt_misc handler the kernel would start for the file at `path`, None, or UNLISTED.

    binfmt_misc, when mounted, lists each handler in a file of its own: enabled or not, its interpreter, and
    what it recognises, bytes under a mask at an offset or an extension of the file name."""
    try:
        with open(os.path.join(BINFMT_MISC, "status"), encoding="ascii") as status:
            if status.read().strip() != "enabled":
                return None
        names = os.listdir(BINFMT_MISC)
    except FileNotFoundError:
        return UNLISTED
    with open(path, "rb") as file:
        head = file.read(256)  # as much as the kernel reads before it chooses a format
    for name in sorted(set(names) - {"status", "register"}):
        with open(os.path.join(BINFMT_MISC, name), encoding="utf-8", errors="replace") as entry:
            lines = entry.read().splitlines()
        fields = dict(line.split(" ", 1) for line in lines[1:] if " " in line)
        if lines[:1] != ["enabled"]:
            continue
        if "extension" in fields:
            if path.endswith(fields["extension"].strip()):
                return fields["interpreter"]
            continue
        magic = bytes.fromhex(fields["magic"])
        mask = bytes.fromhex(fields["mask"]) if "mask" in fields else b"\xff" * len(magic)
        offset = int(fields.get("offset", "0"))
        found = head[offset:offset + len(magic)]
        if len(found) == len(magic) and all(a & m == b & m for a, b, m in zip(found, magic, mask)):
            return fields["interpreter"]
    return None


def run(command, cwd):
    completed = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                               cwd=cwd, timeout=60)
    return completed.returncode, completed.stderr


def what_the_machine_does(zund, cwd):
    """The end of a start of the file `zund` by its path as the kernel and the shell make it, without the launcher,
    and the binfmt_misc handler involved, if any: the handler's end when one takes the file, the shell's when the
    kernel cannot run it."""
    handler = binfmt_handler(zund)
    try:
        direct = run([zund, "an argument"], cwd)
    except OSError as error:
        assert error.errno == errno.ENOEXEC, error
        assert handler in (None, UNLISTED), f"{handler} is registered for {zund}, yet the kernel did not run it"
        return None, run(["/bin/sh", zund, "an argument"], cwd)
    assert handler is not None, f"the kernel ran {zund}, which it cannot run without a binfmt_misc handler"
    return handler, direct


def launch_beside(directory, make_zund):
    """Runs the launcher in `directory` beside a zund made by `make_zund`; returns its end and what the machine
    does with that zund alone (the handler involved, the end)."""
    directory = str(directory)
    launcher = shutil.copy2(LAUNCHER, os.path.join(directory, "zund-cli"))
    zund = os.path.join(directory, "zund")
    make_zund(zund)
    end = run([launcher, "an argument"], directory)
    return end, what_the_machine_does(zund, directory) if os.path.isfile(zund) else (None, None)


def as_pattern(example):
    """A documented example line, its "..." standing for anything."""
    return re.compile("".join(".*" if part == "..." else re.escape(part) for part in re.split(r"(\.\.\.)", example)))


# Files the kernel does not run: what happens is the shell's doing, unless a
# binfmt_misc handler takes the file; only the manual page describes them.
# (how zund is made, the words that name the case, whether the page gives the
# case's own line as an example)
@pytest.mark.parametrize("make_zund, words, own_example", [
    pytest.param(executable(b""), ["empty executable"], False, id="empty executable"),
    pytest.param(executable(b"this is not a script\n"), ["text that is not a script"], True,
                 id="text that is not a script"),
    pytest.param(executable(OTHER_MACHINE), ["binary for another machine", "own status"], False,
                 id="binary for another machine"),
])
def test_a_file_the_kernel_does_not_run_ends_as_documented(tmp_path, make_zund, words, own_example):
    (status, stderr), (handler, by_the_machine) = launch_beside(tmp_path, make_zund)
    assert (status, stderr) == by_the_machine
    statements = man_statements()
    if handler is not None:
        # The kernel ran the file through the handler: the documents must say
        # that a handler changes the outcome.
        statement_about(statements, "binfmt_misc handler", "outcome is the handler's")
        return
    statement = statement_about(statements, *words)
    assert status in statement.statuses(), statement.text
    if own_example:
        line = stderr.decode(errors="replace").rstrip("\n")
        assert (line, status) in [(line, example_status) for example, example_status in statement.examples()
                                  if as_pattern(example).fullmatch(line)], statement.text


@pytest.mark.parametrize("document", DOCUMENTS)
def test_a_directory_named_zund_ends_with_the_documented_line_and_status(tmp_path, document):
    (status, stderr), _ = launch_beside(tmp_path, os.mkdir)
    cause = statement_about(man_statements(), "is a directory")
    assert stderr == (FAILURE_PREFIX + cause.term + "\n").encode(), cause.text
    assert status == int(statement_about(document.statements(), "launch could not be made").term)


def shell_status(statement):
    """The status a shell reports for an end that a statement names: its own number, or 128 plus the number of
    the signal that killed it ("killed by SIGPIPE" is 141)."""
    signal_name = re.search(r"\bkilled by (SIG[A-Z]+)", statement.term or "")
    return 128 + signal.Signals[signal_name.group(1)] if signal_name else int(statement.term)


def documented_ends(statements):
    """Each end the statements list with a status of its own (a number, or killed by a signal), by the status a
    shell reports for it, with the statement."""
    return {shell_status(statement): statement for statement in statements
            if statement.term and re.fullmatch(r"\d+|killed by SIG[A-Z]+.*", statement.term)}


def test_readme_lists_the_ends_of_the_manual_page_with_their_shell_statuses():
    in_readme = documented_ends(readme_statements())
    in_man_page = documented_ends(man_statements())
    assert sorted(in_readme) == sorted(in_man_page)
    for status, statement in in_man_page.items():
        if status > 128:
            # The manual page says the status a shell shows in a sentence of its own; the README beside the signal.
            assert f"status {status}" in statement.text, statement.text
            assert f"({status} in a shell)" in in_readme[status].term, in_readme[status].term


def markdown_pages():
    pages = [os.path.join(SOURCE_DIR, "README.md")]
    pages += sorted(glob.glob(os.path.join(SOURCE_DIR, "docs", "*.md")))
    return pages


def anchors(page):
    """The anchors of a page's headings, made as GitHub makes them: lower case, punctuation but - and _ dropped,
    spaces as -."""
    with open(page, encoding="utf-8") as file:
        headings = re.findall(r"(?m)^#+ (.+)$", file.read())
    return {re.sub(r"[^\w\- ]", "", heading.lower()).replace(" ", "-") for heading in headings}


def test_every_link_between_the_pages_leads_somewhere():
    broken = []
    for page in markdown_pages():
        with open(page, encoding="utf-8") as file:
            # Indented lines are code, where brackets are no links.
            text = "\n".join(line for line in file.read().splitlines() if not line.startswith("    "))
        for target in re.findall(r"\]\(([^)\s]+)\)", text):
            if re.match(r"[a-z]+:", target):
                continue
            path, _, anchor = target.partition("#")
            linked = os.path.normpath(os.path.join(os.path.dirname(page), path)) if path else page
            if not os.path.exists(linked) or (anchor and anchor not in anchors(linked)):
                broken.append(f"{os.path.relpath(page, SOURCE_DIR)}: {target}")
    assert broken == []


def test_benchmark_page_names_the_launchs_calls_on_every_architecture():
    with open(os.path.join(SOURCE_DIR, "docs", "benchmark.md"), encoding="utf-8") as file:
        page = " ".join(file.read().replace("`", "").split())
    for processor in CALL_NAMES:
        assert " ".join(launch_calls(processor)) in page, processor


def building_page_architectures():
    """The rows of the table of architectures in docs/building.md, each a dict from its heading to its cell."""
    with open(os.path.join(SOURCE_DIR, "docs", "building.md"), encoding="utf-8") as file:
        section = file.read().split("## Other architectures", 1)[1]
    lines = next(block.splitlines() for block in re.split(r"\n\s*\n", section)
                 if block.strip() and all(line.startswith("|") for line in block.splitlines()))
    cells = [[cell.strip() for cell in line.strip().strip("|").split("|")] for line in lines]
    heading, _, *rows = cells
    return [dict(zip(heading, row)) for row in rows]


def test_building_page_lists_every_architecture_as_the_table_of_architectures_has_it():
    documented = building_page_architectures()
    table = architectures()
    assert [row["Debian"] for row in documented] == [row["debian"] for row in table]
    for page, row in zip(documented, table):
        assert page["GNU type"].split()[0] == f"`{row['gnu_type']}`", row["debian"]
        assert page["platform"] == ("bare" if row["bare"] else "hosted-static"), row["debian"]
        assert page["RPM"] == row["rpm"], row["debian"]
        # A real kernel in a VM where the row names one, and only there.
        assert ("real" in page["how CI tests it"] and "kernel in a VM" in page["how CI tests it"]) == bool(
            row["kernel"]), row["debian"]


def test_readme_links_every_topic_page():
    for page in markdown_pages()[1:]:
        assert f"](docs/{os.path.basename(page)})" in readme(), page


def test_changelog_and_manual_page_carry_the_project_version():
    # project() in CMakeLists.txt is the one source of the version: the
    # manual page's footer and the package follow it (the package's Version
    # is checked with the package); the changelog is written by hand, and its
    # newest entry must say the same, or a release would ship with the notes
    # of another.
    version = project_version()
    assert newest_changelog_version() == version, (
        "the newest entry of packaging/changelog is not for the version in project()")
    title = re.search(rb'^\.TH ZUND-CLI 1 \S+ "zund-cli ([^"]*)"', built_man_page(), re.MULTILINE)
    assert title is not None, "the manual page has no .TH line naming zund-cli and its version"
    assert title.group(1).decode() == version


def copyright_paragraphs():
    """packaging/copyright as a list of paragraphs, each a dict of field name to value (continuation lines
    unindented, a lone "." standing for an empty line), as the machine-readable format defines them."""
    with open(os.path.join(SOURCE_DIR, "packaging", "copyright"), encoding="utf-8") as file:
        text = file.read()
    paragraphs = []
    for block in text.strip("\n").split("\n\n"):
        fields = {}
        name = None
        for line in block.splitlines():
            if line.startswith((" ", "\t")):
                continuation = line.strip()
                fields[name] += "\n" + ("" if continuation == "." else continuation)
            else:
                name, _, value = line.partition(":")
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def test_copyright_file_carries_the_text_and_holder_of_license():
    with open(os.path.join(SOURCE_DIR, "LICENSE"), encoding="utf-8") as file:
        licence = file.read()
    assert licence.startswith("MIT License\n"), licence[:40]
    holder = re.search(r"^Copyright \(c\) (\d{4} .+)$", licence, re.MULTILINE).group(1)
    # The text after the copyright line, with lines joined: the copyright file wraps it its own way.
    body = " ".join(licence[licence.index("Permission is hereby granted"):].split())

    header, files, *licences = copyright_paragraphs()
    assert header["Format"].startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/")
    assert header["Upstream-Name"] == "zund-cli"
    assert (files["Files"], files["Copyright"]) == ("*", holder)
    # Debian's name for the MIT licence is Expat; its text is in a stand-alone paragraph.
    assert files["License"] == "Expat"
    [expat] = [paragraph for paragraph in licences if paragraph.get("License", "").startswith("Expat\n")]
    assert " ".join(expat["License"].split()[1:]) == body


def test_readme_names_the_licence():
    assert re.search(r"(?m)^.*\bMIT\b.*\[`?LICENSE`?\]\(LICENSE\)", readme())
