import os
import shutil
import subprocess
import tempfile
import unittest

from shipping import SOURCE_DIR, require_tool, source_man_page

MAN_PAGE = os.path.join(SOURCE_DIR, "man", "zund-cli.1")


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
        with open(os.path.join(SOURCE_DIR, "README.md"), encoding="utf-8") as readme:
            self.assertIn(line, readme.read())
        self.assertIn(line, source_man_page().decode().replace("\\-", "-"))


if __name__ == "__main__":
    unittest.main()
