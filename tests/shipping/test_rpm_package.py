"""The RPM cpack builds from this build: its header, its files and directories, rpmlint, an install, and a launch
from it. The .deb's tests are in test_debian_package.py; the RPM must carry the same program, manual page,
licence and changelog."""

import gzip
import os
import re
import subprocess

import pytest

from harness import STATIC, unavailable
from shipping import (ARGUMENTS, BUILD_DIR, CPACK, SOURCE_DIR, built_man_page, files_under, launch, place_probe,
                      project_version, require_tool, run)

# The filters for this build's linking, which the build joins from packaging/rpmlintrc*.
RPMLINTRC = os.path.join(BUILD_DIR, "rpmlintrc")
FILES = {"usr/bin/zund-cli", "usr/share/man/man1/zund-cli.1.gz", "usr/share/licenses/zund-cli/LICENSE",
         "usr/share/doc/zund-cli/changelog.gz"}
# Errors rpmlint gives without the project's rpmlintrc: each is filtered there with its reason, and nothing else
# may be. The static binary's two only where it is static.
DELIBERATE = {"no-signature", "no-dependency-on locales-cli"}
DELIBERATE_STATIC = {"statically-linked-binary /usr/bin/zund-cli"}


class Rpm:
    def __init__(self, directory):
        self.rpm = require_tool("rpm")
        output = directory / "out"
        run([CPACK, "-G", "RPM", "--config", os.path.join(BUILD_DIR, "CPackConfig.cmake"), "-B", str(output)],
            cwd=BUILD_DIR)
        packages = [name for name in os.listdir(output) if name.endswith(".rpm")]
        assert len(packages) == 1, f"cpack made {packages}, expected one .rpm"
        self.path = str(output / packages[0])
        self.root = str(directory / "unpacked")
        os.mkdir(self.root)
        # rpm2cpio comes with rpm; cpio unpacks its archive as it is, with no database.
        with subprocess.Popen([require_tool("rpm2cpio"), self.path], stdout=subprocess.PIPE) as payload:
            run([require_tool("cpio"), "-idm", "--quiet"], stdin=payload.stdout, cwd=self.root)
        assert payload.returncode == 0

    def query(self, query_format):
        return run([self.rpm, "-qp", "--qf", query_format, self.path]).decode()


@pytest.fixture(scope="module")
def package(tmp_path_factory):
    return Rpm(tmp_path_factory.mktemp("zund-cli-rpm"))


def test_header_and_file_name(package):
    architecture = os.uname().machine
    header = package.query("%{NAME}|%{VERSION}|%{ARCH}|%{LICENSE}|%{SUMMARY}")
    summary = "Launcher that starts the zund program lying beside it"
    assert header == f"zund-cli|{project_version()}|{architecture}|MIT|{summary}"
    assert os.path.basename(package.path) == f"zund-cli-{project_version()}-1.{architecture}.rpm"
    # The description is the .deb's, not cpack's placeholder.
    assert package.query("%{DESCRIPTION}").startswith("zund-cli finds the program zund in the directory")


def test_requirements_match_the_linking(package):
    requirements = [line for line in run([package.rpm, "-qpR", package.path]).decode().splitlines()
                    if not line.startswith("rpmlib(")]
    if STATIC:
        assert requirements == [], "a static binary needs no package at run time"
    else:
        assert any(re.match(r"libc\.so\.6\(GLIBC_[0-9.]+\)", line) for line in requirements), requirements


def test_files_and_the_directories_it_owns(package):
    assert files_under(package.root) == FILES
    with gzip.open(os.path.join(package.root, "usr/share/man/man1/zund-cli.1.gz")) as page:
        assert page.read() == built_man_page()
    for packaged, source in (("usr/share/licenses/zund-cli/LICENSE", "LICENSE"),
                             ("usr/share/doc/zund-cli/changelog.gz", "packaging/changelog")):
        opener = gzip.open if packaged.endswith(".gz") else open
        with opener(os.path.join(package.root, packaged), "rb") as shipped, \
                open(os.path.join(SOURCE_DIR, source), "rb") as original:
            assert shipped.read() == original.read(), packaged
    assert package.query("[%{FILEFLAGS:fflags} %{FILENAMES}\n]").count("l /usr/share/licenses/zund-cli/LICENSE") == 1
    # Only its own directories: one that the system owns would go away with the package.
    owned = {name for mode, name in (line.split(" ", 1) for line in
                                     package.query("[%{FILEMODES:perms} %{FILENAMES}\n]").splitlines())
             if mode.startswith("d")}
    assert owned == {"/usr/share/doc/zund-cli", "/usr/share/licenses/zund-cli"}


def rpmlint_errors(package, *options):
    completed = subprocess.run([require_tool("rpmlint"), *options, package.path], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    report = completed.stdout.decode(errors="replace")
    return completed.returncode, report, set(re.findall(r"^zund-cli\.\w+: E: (.*?)\s*$", report, re.MULTILINE))


def test_rpmlint_finds_no_error_and_the_filters_hide_only_the_deliberate_ones(package):
    # A filter that matches nothing would be an error of rpmlint's own.
    status, report, errors = rpmlint_errors(package, "-r", RPMLINTRC)
    assert (status, errors) == (0, set()), report
    _, report, unfiltered = rpmlint_errors(package)
    assert unfiltered == DELIBERATE | (DELIBERATE_STATIC if STATIC else set()), report


def test_installs_with_rpm_and_launches_a_zund_beside_the_installed_binary(package, tmp_path):
    if os.geteuid() != 0:
        unavailable("rpm installs into another root only as root")
    root = str(tmp_path / "root")
    run([package.rpm, "--root", root, "--initdb"])
    run([package.rpm, "--root", root, "--install", "--nodeps", package.path])
    installed = run([package.rpm, "--root", root, "-ql", "zund-cli"]).decode().split()
    assert {name.lstrip("/") for name in installed if os.path.isfile(root + name)} == FILES
    zund = place_probe(os.path.join(root, "usr", "bin"))
    status, stderr, argv = launch(os.path.join(root, "usr", "bin", "zund-cli"))
    assert (status, stderr) == (0, b"")
    assert argv == [zund.encode(), *ARGUMENTS]
