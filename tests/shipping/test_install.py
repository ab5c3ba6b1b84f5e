import gzip
import os
import stat
import tempfile
import unittest

from shipping import ARGUMENTS, BUILD_DIR, CMAKE, built_man_page, launch, place_probe, run, sections


class InstalledTree(unittest.TestCase):
    """`cmake --install --strip` into a fresh prefix, as the README says, then launches through the installed file."""

    @classmethod
    def setUpClass(cls):
        cls._temporary = tempfile.TemporaryDirectory(prefix="zund-cli-install-")
        cls.prefix = os.path.realpath(cls._temporary.name)
        run([CMAKE, "--install", BUILD_DIR, "--prefix", cls.prefix, "--strip"])
        cls.launcher = os.path.join(cls.prefix, "bin", "zund-cli")

    @classmethod
    def tearDownClass(cls):
        cls._temporary.cleanup()

    def installed_files(self):
        found = set()
        for directory, _, names in os.walk(self.prefix):
            found.update(os.path.relpath(os.path.join(directory, name), self.prefix) for name in names)
        return found

    def test_installs_the_binary_and_the_compressed_man_page_only(self):
        # Debian's copyright and changelog belong to the package, not to a plain install.
        self.assertEqual(self.installed_files(), {"bin/zund-cli", "share/man/man1/zund-cli.1.gz"})
        self.assertTrue(os.stat(self.launcher).st_mode & stat.S_IXOTH, "zund-cli is not executable by all")
        with gzip.open(os.path.join(self.prefix, "share/man/man1/zund-cli.1.gz")) as page:
            self.assertEqual(page.read(), built_man_page())

    def test_binary_is_stripped_without_comment_section(self):
        self.assertEqual(sections(self.launcher) & {".symtab", ".strtab", ".comment"}, set())

    def test_launches_the_zund_beside_the_real_file(self):
        zund = place_probe(os.path.dirname(self.launcher))
        with tempfile.TemporaryDirectory(prefix="zund-cli-elsewhere-") as elsewhere:
            # A zund beside the link must not be the one started.
            decoy = os.path.join(elsewhere, "zund")
            with open(decoy, "w", encoding="ascii") as script:
                script.write("#!/bin/sh\nexit 3\n")
            os.chmod(decoy, 0o755)
            link = os.path.join(elsewhere, "zund-cli")
            os.symlink(self.launcher, link)
            for name, launcher in (("installed file", self.launcher), ("link from another directory", link)):
                with self.subTest(name):
                    status, stderr, argv = launch(launcher, cwd=elsewhere)
                    self.assertEqual((status, stderr), (0, b""))
                    self.assertEqual(argv, [zund.encode(), *ARGUMENTS])


if __name__ == "__main__":
    unittest.main()
