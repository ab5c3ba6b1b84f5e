import os
import re
import shutil
import subprocess
import tempfile
import unittest

from shipping import (BUILD_DIR, SOURCE_DIR, built_man_page, newest_changelog_version, project_version,
                      require_tool)

# The page as installed, after the build filled in its version.
MAN_PAGE = os.path.join(BUILD_DIR, "zund-cli.1")


class ManPageLint(unittest.TestCase):
    def test_no_linter_has_anything_to_say(self):
        linters = (
            ("mandoc", ["-T", "lint", "-W", "style"]),
            ("groff", ["-man", "-ww", "-z"]),
        )
        for tool, options in linters:
            with self.subTest(tool):
                completed = subprocess.run([require_tool(tool), *options, MAN_PAGE], stdout=subprocess.PIPE,
                                           stderr=subprocess.STDOUT)
                self.assertEqual(completed.stdout.decode(errors="replace"), "")
                self.assertEqual(completed.returncode, 0)


class DocumentedFailureLine(unittest.TestCase):
    """The failure line quoted to users is the one the launcher really writes."""

    def test_man_page_and_readme_quote_the_real_line(self):
        with tempfile.TemporaryDirectory(prefix="zund-cli-alone-") as directory:
            # A copy alone in its directory: there is no zund beside it.
            launcher = shutil.copy2(os.environ["ZUND_CLI"], os.path.join(directory, "zund-cli"))
            completed = subprocess.run([launcher], stderr=subprocess.PIPE, stdin=subprocess.DEVNULL)
        self.assertEqual(completed.returncode, 126)
        line = completed.stderr.decode().rstrip("\n")
        self.assertTrue(line.startswith("zund-cli: failed to launch zund: "), line)
        self.assertIn(line, readme())
        self.assertIn(line, built_man_page().decode().replace("\\-", "-"))


def readme():
    with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as file:
        return file.read()


class DocumentedOutcomes(unittest.TestCase):
    """What the README and the manual page say happens with a zund that cannot be started as a program, checked
    against the launcher: the shell's fallback for files the kernel cannot run, and a directory named zund."""

    def launch_beside(self, make_zund):
        with tempfile.TemporaryDirectory(prefix="zund-cli-odd-zund-") as directory:
            launcher = shutil.copy2(os.environ["ZUND_CLI"], os.path.join(directory, "zund-cli"))
            make_zund(os.path.join(directory, "zund"))
            completed = subprocess.run([launcher, "an argument"], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                       stderr=subprocess.PIPE, cwd=directory, timeout=60)
        return completed.returncode, completed.stderr

    def test_outcomes_are_the_documented_ones(self):
        def executable(content):
            def make(path):
                with open(path, "wb") as file:
                    file.write(content)
                os.chmod(path, 0o755)
            return make

        # A 64-bit ELF header for AArch64 (machine 183): a binary for another machine.
        other_machine = (b"\x7fELF\x02\x01\x01" + bytes(9) + (2).to_bytes(2, "little") + (183).to_bytes(2, "little")
                         + bytes(236))
        cases = (
            ("empty executable", executable(b""), 0, rb"^$"),
            ("text that is not a script", executable(b"this is not a script\n"), 127, rb"/zund: 1: this: not found\n$"),
            ("binary for another machine", executable(other_machine), 127, rb"/zund: 1: .*: not found\n$"),
            ("directory", os.mkdir, 126,
             rb"^zund-cli: failed to launch zund: Permission denied \(os error 13\)\n$"),
        )
        for name, make_zund, status, stderr in cases:
            with self.subTest(name):
                found_status, found_stderr = self.launch_beside(make_zund)
                self.assertEqual(found_status, status)
                self.assertRegex(found_stderr, stderr)
        text = readme()
        page = built_man_page().decode()
        for documented in ("runs as an empty script", "status is 0", "`.../zund: 1: this: not found` with 127",
                           "or is a directory"):
            with self.subTest(readme=documented):
                self.assertTrue(documented in text, f"the README does not say {documented!r}")
        for documented in ("runs as an empty script and the status is 0", "is not executable or is a directory"):
            with self.subTest(man_page=documented):
                self.assertTrue(documented in " ".join(page.split()), f"the manual page does not say {documented!r}")


class OneVersion(unittest.TestCase):
    """project() in CMakeLists.txt is the one source of the version: the manual page's footer and the package
    follow it (the package's Version is checked with the package); the changelog is written by hand, and its
    newest entry must say the same, or a release would ship with the notes of another."""

    def test_changelog_and_manual_page_carry_the_project_version(self):
        version = project_version()
        self.assertEqual(newest_changelog_version(), version,
                         "the newest entry of packaging/changelog is not for the version in project()")
        title = re.search(rb'^\.TH ZUND-CLI 1 \S+ "zund-cli ([^"]*)"', built_man_page(), re.MULTILINE)
        self.assertIsNotNone(title, "the manual page has no .TH line naming zund-cli and its version")
        self.assertEqual(title.group(1).decode(), version)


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


class Licence(unittest.TestCase):
    """LICENSE, the Debian copyright file and the README name the same licence and holder."""

    def test_copyright_file_carries_the_text_and_holder_of_license(self):
        with open(os.path.join(SOURCE_DIR, "LICENSE"), encoding="utf-8") as file:
            licence = file.read()
        self.assertTrue(licence.startswith("MIT License\n"), licence[:40])
        holder = re.search(r"^Copyright \(c\) (\d{4} .+)$", licence, re.MULTILINE).group(1)
        # The text after the copyright line, with lines joined: the copyright file wraps it its own way.
        body = " ".join(licence[licence.index("Permission is hereby granted"):].split())

        header, files, *licences = copyright_paragraphs()
        self.assertTrue(header["Format"].startswith("https://www.debian.org/doc/packaging-manuals/copyright-format/"))
        self.assertEqual(header["Upstream-Name"], "zund-cli")
        self.assertEqual((files["Files"], files["Copyright"]), ("*", holder))
        # Debian's name for the MIT licence is Expat; its text is in a stand-alone paragraph.
        self.assertEqual(files["License"], "Expat")
        [expat] = [paragraph for paragraph in licences if paragraph.get("License", "").startswith("Expat\n")]
        self.assertEqual(" ".join(expat["License"].split()[1:]), body)

    def test_readme_names_the_licence(self):
        self.assertRegex(readme(), r"(?m)^.*\bMIT\b.*\[`?LICENSE`?\]\(LICENSE\)")


if __name__ == "__main__":
    unittest.main()
