"""The layout of a product that keeps zund-cli and zund in a directory of its own, with a link to zund-cli in the
bin directory, and the package's relation to the package that ships zund.

These build the product apart, alone: tests off, and GoogleTest and Python hidden from CMake, so the build
also shows that the product does not need them.
"""

import os
import subprocess
import tempfile
import unittest

from shipping import (ARGUMENTS, CMAKE, SOURCE_DIR, configure_product, launch, place_probe, require_tool, run,
                      sections)
from test_debian_package import assert_lintian_is_content, build_package

PRIVATE_DIR = "lib/zund-product"
PRODUCT_ALONE = ["--no-warn-unused-cli", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                 "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON"]


def files_under(root):
    """Every file and link under `root`, relative to it; directories left out."""
    found = set()
    for directory, subdirectories, names in os.walk(root):
        links = [name for name in subdirectories if os.path.islink(os.path.join(directory, name))]
        found.update(os.path.relpath(os.path.join(directory, name), root) for name in names + links)
    return found


class PrivateDirectory(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls._temporary = tempfile.TemporaryDirectory(prefix="zund-cli-private-")
        cls.build = configure_product(os.path.join(cls._temporary.name, "build"), *PRODUCT_ALONE,
                                      f"-DZUND_CLI_INSTALL_DIR={PRIVATE_DIR}", "-DZUND_CLI_BIN_LINK=ON")

    @classmethod
    def tearDownClass(cls):
        cls._temporary.cleanup()

    def assert_launches_through_the_link(self, prefix):
        link = os.path.join(prefix, "bin", "zund-cli")
        # Relative, so that it holds in a staged or unpacked tree as well as in place.
        self.assertEqual(os.readlink(link), f"../{PRIVATE_DIR}/zund-cli")
        launcher = os.path.join(prefix, PRIVATE_DIR, "zund-cli")
        self.assertEqual(sections(launcher) & {".symtab", ".comment"}, set(), "the shipped binary is not stripped")
        zund = place_probe(os.path.join(prefix, PRIVATE_DIR))
        # A zund beside the link is not the one started: the one beside the real file is.
        place_probe(os.path.join(prefix, "bin"))
        status, stderr, argv = launch(link)
        self.assertEqual((status, stderr), (0, b""))
        self.assertEqual(argv, [zund.encode(), *ARGUMENTS])

    def test_installed_tree(self):
        prefix = os.path.realpath(tempfile.mkdtemp(prefix="prefix-", dir=self._temporary.name))
        run([CMAKE, "--install", self.build, "--prefix", prefix, "--strip"])
        self.assertEqual(files_under(prefix), {"bin/zund-cli", f"{PRIVATE_DIR}/zund-cli",
                                               "share/man/man1/zund-cli.1.gz"})
        self.assert_launches_through_the_link(prefix)

    def test_unpacked_package(self):
        package = build_package(self.build, os.path.join(self._temporary.name, "package"))
        root = os.path.realpath(tempfile.mkdtemp(prefix="root-", dir=self._temporary.name))
        run([require_tool("dpkg-deb"), "-x", package, root])
        self.assertIn("usr/bin/zund-cli", files_under(root))
        self.assert_launches_through_the_link(os.path.join(root, "usr"))
        # The lintian override names the binary where this layout puts it.
        assert_lintian_is_content(self, package, self.build, f"usr/{PRIVATE_DIR}/zund-cli")


class RelationToTheZundPackage(unittest.TestCase):
    """ZUND_CLI_ZUND_PACKAGE and ZUND_CLI_ZUND_RELATION give the package's Depends or Recommends field."""

    def test_field_follows_the_settings(self):
        dpkg_deb = require_tool("dpkg-deb")
        cases = (
            ("", "Depends", {"Depends": [], "Recommends": []}),
            ("zund", "Depends", {"Depends": ["zund"], "Recommends": []}),
            ("zund (>= 2.1)", "Recommends", {"Depends": [], "Recommends": ["zund (>= 2.1)"]}),
        )
        with tempfile.TemporaryDirectory(prefix="zund-cli-relation-") as temporary:
            build = configure_product(os.path.join(temporary, "build"), *PRODUCT_ALONE)
            for index, (name, relation, expected) in enumerate(cases):
                with self.subTest(package=name, relation=relation):
                    run([CMAKE, f"-DZUND_CLI_ZUND_PACKAGE={name}", f"-DZUND_CLI_ZUND_RELATION={relation}", build])
                    package = build_package(build, os.path.join(temporary, f"out-{index}"))
                    for field, entries in expected.items():
                        value = subprocess.run([dpkg_deb, "--field", package, field], stdout=subprocess.PIPE,
                                               check=True).stdout.decode().strip()
                        found = [entry for entry in value.split(", ") if entry]
                        # A dynamic build's Depends also names the C library, from dpkg-shlibdeps.
                        if field == "Depends":
                            found = [entry for entry in found if not entry.startswith(("libc6 ", "libstdc++6 ",
                                                                                       "libgcc-s1 "))]
                        self.assertEqual(found, entries, field)

    def test_other_relations_are_refused(self):
        with tempfile.TemporaryDirectory(prefix="zund-cli-relation-") as temporary:
            completed = subprocess.run(
                [CMAKE, "-S", SOURCE_DIR, "-B", temporary, "-DZUND_CLI_TESTS=OFF",
                 "-DZUND_CLI_ZUND_PACKAGE=zund", "-DZUND_CLI_ZUND_RELATION=Suggests"],
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        self.assertNotEqual(completed.returncode, 0)
        self.assertIn(b"ZUND_CLI_ZUND_RELATION is Depends or Recommends", completed.stdout)


if __name__ == "__main__":
    unittest.main()
