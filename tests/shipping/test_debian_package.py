import glob
import gzip
import os
import re
import subprocess
import tempfile
import unittest

from shipping import (ARGUMENTS, BUILD_DIR, CPACK, SOURCE_DIR, built_man_page, cached, is_static, launch,
                      place_probe, project_version, require_tool, run, sections)

MAINTAINER = re.compile(r"^[^<>]+ <[^<>@\s]+@[^<>@\s]+>$")


def build_package(build_dir, output_dir, env=None):
    """Runs cpack on a configured build into `output_dir`; returns the path of the one .deb it made."""
    run([CPACK, "-G", "DEB", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", output_dir],
        cwd=build_dir, env=env)
    packages = glob.glob(os.path.join(output_dir, "*.deb"))
    if len(packages) != 1:
        raise AssertionError(f"cpack made {packages}, expected one .deb")
    return packages[0]


def lintian_report(package):
    """The tags `lintian -I --show-overrides` reports, overridden ones included (as O: lines), without the
    overrides' comments. Shown overrides count towards lintian's failure status; the caller judges the tags
    instead, so only lintian's own failure fails here."""
    completed = subprocess.run([require_tool("lintian"), "-I", "--show-overrides", "--fail-on", "none", package],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    report = completed.stdout.decode(errors="replace")
    if completed.returncode != 0:
        raise AssertionError(f"lintian exited {completed.returncode}:\n{report}{completed.stderr.decode()}")
    return [line for line in report.splitlines() if not line.startswith("N:")]


def assert_lintian_is_content(test, package, build_dir, launcher):
    """lintian reports the one deliberate override of the package's linking for `launcher`, and nothing else."""
    report = lintian_report(package)
    if cached("ZUND_CLI_PLATFORM", build_dir) in ("bare", "hosted-static"):
        test.assertEqual(report, [f"O: zund-cli: statically-linked-binary [{launcher}]"])
    else:
        test.assertEqual(report, [f"O: zund-cli: hardening-no-fortify-functions [{launcher}]"])


class DebianPackage(unittest.TestCase):
    """The package cpack builds from this build: its fields, its contents, lintian, and a launch from it."""

    @classmethod
    def setUpClass(cls):
        cls.dpkg_deb = require_tool("dpkg-deb")
        cls._temporary = tempfile.TemporaryDirectory(prefix="zund-cli-deb-")
        cls.package = build_package(BUILD_DIR, os.path.join(cls._temporary.name, "out"))
        cls.static = is_static(os.path.join(BUILD_DIR, "zund-cli"))

    @classmethod
    def tearDownClass(cls):
        cls._temporary.cleanup()

    def field(self, name):
        completed = subprocess.run([self.dpkg_deb, "--field", self.package, name], stdout=subprocess.PIPE, check=True)
        return completed.stdout.decode().strip()

    def unpack(self):
        root = tempfile.mkdtemp(prefix="root-", dir=self._temporary.name)
        run([self.dpkg_deb, "-x", self.package, root])
        return os.path.realpath(root)

    def test_control_fields(self):
        architecture = run([require_tool("dpkg"), "--print-architecture"]).decode().strip()
        self.assertEqual(os.path.basename(self.package), f"zund-cli_{project_version()}_{architecture}.deb")
        for name, expected in (("Package", "zund-cli"), ("Version", project_version()), ("Section", "utils"),
                               ("Architecture", architecture)):
            with self.subTest(name):
                self.assertEqual(self.field(name), expected)
        self.assertRegex(self.field("Maintainer"), MAINTAINER)

    def test_dependencies_match_the_linking(self):
        depends = self.field("Depends")
        if self.static:
            self.assertEqual(depends, "", "a static binary needs no package at run time")
        else:
            # Computed by dpkg-shlibdeps, so with the minimum versions the symbols need.
            self.assertRegex(depends, r"(^|, )libc6 \(>= [0-9.]+\)")

    def test_contents(self):
        root = self.unpack()
        found = set()
        for directory, _, names in os.walk(root):
            found.update(os.path.relpath(os.path.join(directory, name), root) for name in names)
        expected = {"usr/bin/zund-cli", "usr/share/man/man1/zund-cli.1.gz", "usr/share/doc/zund-cli/copyright",
                    "usr/share/doc/zund-cli/changelog.gz", "usr/share/lintian/overrides/zund-cli"}
        self.assertEqual(found, expected)
        with gzip.open(os.path.join(root, "usr/share/man/man1/zund-cli.1.gz")) as page:
            self.assertEqual(page.read(), built_man_page())
        with gzip.open(os.path.join(root, "usr/share/doc/zund-cli/changelog.gz")) as changelog, \
                open(os.path.join(SOURCE_DIR, "packaging", "changelog"), "rb") as source:
            self.assertEqual(changelog.read(), source.read())

    def test_binary_is_stripped_as_debian_strips(self):
        # No symbol table, and no .comment (the tools' version strings), as dh_strip leaves Debian's binaries.
        binary = os.path.join(self.unpack(), "usr/bin/zund-cli")
        self.assertIn(", stripped", run([require_tool("file"), "-b", binary]).decode())
        self.assertEqual(sections(binary) & {".symtab", ".strtab", ".comment", ".debug_info"}, set())
        # The build's own binary keeps them: the package is stripped, not the build.
        self.assertIn(".symtab", sections(os.path.join(BUILD_DIR, "zund-cli")))

    def test_lintian_reports_only_the_deliberate_override(self):
        assert_lintian_is_content(self, self.package, BUILD_DIR, "usr/bin/zund-cli")

    def test_launches_a_zund_beside_the_unpacked_binary(self):
        root = self.unpack()
        zund = place_probe(os.path.join(root, "usr", "bin"))
        status, stderr, argv = launch(os.path.join(root, "usr", "bin", "zund-cli"))
        self.assertEqual((status, stderr), (0, b""))
        self.assertEqual(argv, [zund.encode(), *ARGUMENTS])


if __name__ == "__main__":
    unittest.main()
