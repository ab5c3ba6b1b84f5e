"""A release build over the C library, linked dynamically, is hardened as Debian's dpkg-buildflags hardens a
package (every symbol bound at load, the C library's checked functions where a size is known), so that lintian
says no more about its package than about the release binary's: the one override its linking explains.

Runs in the release configuration, whose own build is the bare release binary.
"""

import json
import os

import pytest

from builds import build, configure
from shipping import SOURCE_DIR
from test_debian_package import assert_lintian_is_content, build_package


@pytest.fixture(scope="module")
def hosted_dynamic_build(tmp_path_factory):
    build_dir = str(tmp_path_factory.mktemp("hosted-dynamic") / "build")
    configure(SOURCE_DIR, build_dir, "-DCMAKE_BUILD_TYPE=Release", "-DZUND_CLI_PLATFORM=hosted-dynamic",
              "-DZUND_CLI_TESTS=OFF", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON")
    build(build_dir)
    return build_dir


# The release binary's own package is judged with the package of every build.
def test_lintian_reports_only_the_override_of_the_linking(hosted_dynamic_build, tmp_path):
    package = build_package(hosted_dynamic_build, str(tmp_path / "out"))
    assert_lintian_is_content(package, "usr/bin/zund-cli", static=False)


def test_hosted_sources_are_built_with_fortify(hosted_dynamic_build):
    # The override says that _FORTIFY_SOURCE is set and only finds no call it could check: every source of the
    # hosted build must indeed be compiled with it.
    with open(os.path.join(hosted_dynamic_build, "compile_commands.json"), encoding="utf-8") as file:
        commands = json.load(file)
    launcher_sources = [entry for entry in commands if "/src/" in entry["file"]]
    assert launcher_sources
    unfortified = [entry["file"] for entry in launcher_sources if "-D_FORTIFY_SOURCE=2" not in entry["command"]]
    assert unfortified == []
