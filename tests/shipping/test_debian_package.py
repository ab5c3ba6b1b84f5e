"""The package cpack builds from this build: its fields, its contents, lintian, and a launch from it."""

import glob
import gzip
import os
import re
import subprocess
import tempfile

import pytest

from harness import STATIC
from shipping import (ARGUMENTS, BUILD_DIR, CPACK, SOURCE_DIR, built_man_page, files_under, launch, place_probe,
                      project_version, require_tool, run, sections)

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


# The one tag each linking gives, overridden with its reason in packaging/lintian-overrides-*.in.
LINKING_OVERRIDE = {True: "statically-linked-binary", False: "hardening-no-fortify-functions"}


def assert_lintian_is_content(package, launcher, static=STATIC):
    """lintian reports the one deliberate override of the package's linking for `launcher`, and nothing else."""
    assert lintian_report(package) == [f"O: zund-cli: {LINKING_OVERRIDE[static]} [{launcher}]"]


class Package:
    def __init__(self, directory):
        self.directory = directory
        self.dpkg_deb = require_tool("dpkg-deb")
        self.path = build_package(BUILD_DIR, os.path.join(directory, "out"))

    def field(self, name):
        completed = subprocess.run([self.dpkg_deb, "--field", self.path, name], stdout=subprocess.PIPE, check=True)
        return completed.stdout.decode().strip()

    def unpack(self):
        root = tempfile.mkdtemp(prefix="root-", dir=self.directory)
        run([self.dpkg_deb, "-x", self.path, root])
        return os.path.realpath(root)


@pytest.fixture(scope="module")
def package():
    with tempfile.TemporaryDirectory(prefix="zund-cli-deb-") as directory:
        yield Package(directory)


@pytest.fixture(scope="module")
def architecture():
    return run([require_tool("dpkg"), "--print-architecture"]).decode().strip()


@pytest.mark.parametrize("name, expected", [
    pytest.param("Package", "zund-cli", id="Package"),
    pytest.param("Version", "{version}", id="Version"),
    pytest.param("Section", "utils", id="Section"),
    pytest.param("Architecture", "{architecture}", id="Architecture"),
])
def test_control_fields(package, architecture, name, expected):
    assert package.field(name) == expected.format(version=project_version(), architecture=architecture)


def test_file_name_and_maintainer(package, architecture):
    assert os.path.basename(package.path) == f"zund-cli_{project_version()}_{architecture}.deb"
    assert MAINTAINER.match(package.field("Maintainer")), package.field("Maintainer")


def test_dependencies_match_the_linking(package):
    depends = package.field("Depends")
    if STATIC:
        assert depends == "", "a static binary needs no package at run time"
    else:
        # Computed by dpkg-shlibdeps, so with the minimum versions the symbols need.
        assert re.search(r"(^|, )libc6 \(>= [0-9.]+\)", depends), depends


def test_contents(package):
    root = package.unpack()
    expected = {"usr/bin/zund-cli", "usr/share/man/man1/zund-cli.1.gz", "usr/share/doc/zund-cli/copyright",
                "usr/share/doc/zund-cli/changelog.gz", "usr/share/lintian/overrides/zund-cli"}
    assert files_under(root) == expected
    with gzip.open(os.path.join(root, "usr/share/man/man1/zund-cli.1.gz")) as page:
        assert page.read() == built_man_page()
    with gzip.open(os.path.join(root, "usr/share/doc/zund-cli/changelog.gz")) as changelog, \
            open(os.path.join(SOURCE_DIR, "packaging", "changelog"), "rb") as source:
        assert changelog.read() == source.read()


def test_binary_is_stripped_as_debian_strips(package):
    # No symbol table, and no .comment (the tools' version strings), as dh_strip leaves Debian's binaries.
    binary = os.path.join(package.unpack(), "usr/bin/zund-cli")
    assert ", stripped" in run([require_tool("file"), "-b", binary]).decode()
    assert sections(binary) & {".symtab", ".strtab", ".comment", ".debug_info"} == set()
    # The build's own binary keeps them: the package is stripped, not the build.
    assert ".symtab" in sections(os.path.join(BUILD_DIR, "zund-cli"))


def test_lintian_reports_only_the_deliberate_override(package):
    assert_lintian_is_content(package.path, "usr/bin/zund-cli")


def test_launches_a_zund_beside_the_unpacked_binary(package):
    root = package.unpack()
    zund = place_probe(os.path.join(root, "usr", "bin"))
    status, stderr, argv = launch(os.path.join(root, "usr", "bin", "zund-cli"))
    assert (status, stderr) == (0, b"")
    assert argv == [zund.encode(), *ARGUMENTS]
