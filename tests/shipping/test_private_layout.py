"""The layout of a product that keeps zund-cli and zund in a directory of its own, with a link to zund-cli in the
bin directory, and the package's relation to the package that ships zund.

These build the product apart, alone: tests off, and GoogleTest and Python hidden from CMake, so the build
also shows that the product does not need them.
"""

import os
import subprocess

import pytest

from shipping import (ARGUMENTS, CMAKE, SOURCE_DIR, configure_product, files_under, launch, place_probe, require_tool,
                      run, sections)
from test_debian_package import assert_lintian_is_content, build_package

PRIVATE_DIR = "lib/zund-product"
PRODUCT_ALONE = ["--no-warn-unused-cli", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
                 "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON"]


@pytest.fixture(scope="module")
def private_build(tmp_path_factory):
    return configure_product(str(tmp_path_factory.mktemp("private-build")), *PRODUCT_ALONE,
                             f"-DZUND_CLI_INSTALL_DIR={PRIVATE_DIR}", "-DZUND_CLI_BIN_LINK=ON")


def assert_launches_through_the_link(prefix):
    link = os.path.join(prefix, "bin", "zund-cli")
    # Relative, so that it holds in a staged or unpacked tree as well as in place.
    assert os.readlink(link) == f"../{PRIVATE_DIR}/zund-cli"
    launcher = os.path.join(prefix, PRIVATE_DIR, "zund-cli")
    assert sections(launcher) & {".symtab", ".comment"} == set(), "the shipped binary is not stripped"
    zund = place_probe(os.path.join(prefix, PRIVATE_DIR))
    # A zund beside the link is not the one started: the one beside the real file is.
    place_probe(os.path.join(prefix, "bin"))
    status, stderr, argv = launch(link)
    assert (status, stderr) == (0, b"")
    assert argv == [zund.encode(), *ARGUMENTS]


def test_installed_tree(private_build, tmp_path):
    prefix = str(tmp_path)
    run([CMAKE, "--install", private_build, "--prefix", prefix, "--strip"])
    assert files_under(prefix) == {"bin/zund-cli", f"{PRIVATE_DIR}/zund-cli", "share/man/man1/zund-cli.1.gz"}
    assert_launches_through_the_link(prefix)


def test_unpacked_package(private_build, tmp_path):
    package = build_package(private_build, str(tmp_path / "package"))
    root = str(tmp_path / "root")
    run([require_tool("dpkg-deb"), "-x", package, root])
    assert "usr/bin/zund-cli" in files_under(root)
    assert_launches_through_the_link(os.path.join(root, "usr"))
    # The lintian override names the binary where this layout puts it.
    assert_lintian_is_content(package, f"usr/{PRIVATE_DIR}/zund-cli")


@pytest.fixture(scope="module")
def plain_build(tmp_path_factory):
    return configure_product(str(tmp_path_factory.mktemp("relation-build")), *PRODUCT_ALONE)


# ZUND_CLI_ZUND_PACKAGE and ZUND_CLI_ZUND_RELATION give the package's Depends or Recommends field.
@pytest.mark.parametrize("name, relation, expected", [
    pytest.param("", "Depends", {"Depends": [], "Recommends": []}, id="no package"),
    pytest.param("zund", "Depends", {"Depends": ["zund"], "Recommends": []}, id="zund, Depends"),
    pytest.param("zund (>= 2.1)", "Recommends", {"Depends": [], "Recommends": ["zund (>= 2.1)"]},
                 id="zund with a version, Recommends"),
])
def test_relation_field_follows_the_settings(plain_build, tmp_path, name, relation, expected):
    dpkg_deb = require_tool("dpkg-deb")
    run([CMAKE, f"-DZUND_CLI_ZUND_PACKAGE={name}", f"-DZUND_CLI_ZUND_RELATION={relation}", plain_build])
    package = build_package(plain_build, str(tmp_path))
    found = {}
    for field in expected:
        value = subprocess.run([dpkg_deb, "--field", package, field], stdout=subprocess.PIPE,
                               check=True).stdout.decode().strip()
        found[field] = [entry for entry in value.split(", ") if entry]
    # A dynamic build's Depends also names the C library, from dpkg-shlibdeps.
    found["Depends"] = [entry for entry in found["Depends"]
                        if not entry.startswith(("libc6 ", "libstdc++6 ", "libgcc-s1 "))]
    assert found == expected


def test_other_relations_are_refused(tmp_path):
    completed = subprocess.run(
        [CMAKE, "-S", SOURCE_DIR, "-B", str(tmp_path), "-DZUND_CLI_TESTS=OFF",
         "-DZUND_CLI_ZUND_PACKAGE=zund", "-DZUND_CLI_ZUND_RELATION=Suggests"],
        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    assert completed.returncode != 0
    assert b"ZUND_CLI_ZUND_RELATION is Depends or Recommends" in completed.stdout
