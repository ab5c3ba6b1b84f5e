"""Build types and generators a newcomer or a packager configures with, each from a fresh build directory and
ending in an installed zund-cli that reports a missing zund and then starts one beside it.

The bare platform links no C++ runtime library, so a build type that does not optimise would leave calls into
it unresolved; a plain configure must still give a release build, and Unix Makefiles run in parallel must not
race over a generated source.
"""

import os

import pytest

from builds import build, configure, install
from harness import MISSING_LINE
from shipping import ARGUMENTS, SOURCE_DIR, cached, launch, place_probe

ROUTES = [
    # Nothing but the generator: tests on, as at the top level, so every target that uses the generated errno
    # table is built at once.
    pytest.param("Unix Makefiles", [], "Release", id="unix-makefiles-parallel-no-build-type"),
    pytest.param("Ninja", ["-DCMAKE_BUILD_TYPE=Debug", "-DZUND_CLI_TESTS=OFF"], "Debug", id="debug"),
    pytest.param("Ninja", ["-DCMAKE_BUILD_TYPE=MinSizeRel", "-DZUND_CLI_TESTS=OFF"], "MinSizeRel", id="minsizerel"),
    # Debian's build type; without dpkg-buildflags' CXXFLAGS it optimises nothing by itself.
    pytest.param("Ninja", ["-DCMAKE_BUILD_TYPE=None", "-DZUND_CLI_TESTS=OFF"], "None", id="none-without-flags"),
]


@pytest.mark.parametrize("generator, options, build_type", ROUTES)
def test_route_builds_a_bare_launcher_that_starts_zund(tmp_path, generator, options, build_type):
    build_dir = str(tmp_path / "build")
    configure(SOURCE_DIR, build_dir, *options, generator=generator)
    assert cached("ZUND_CLI_PLATFORM", build_dir) == "bare"
    assert cached("CMAKE_BUILD_TYPE", build_dir) == build_type
    build(build_dir)

    prefix = install(build_dir, str(tmp_path / "prefix"))
    launcher = os.path.join(prefix, "bin", "zund-cli")
    status, stderr, argv = launch(launcher)
    assert (status, stderr, argv) == (126, MISSING_LINE, None)
    zund = place_probe(os.path.dirname(launcher))
    status, stderr, argv = launch(launcher)
    assert (status, stderr) == (0, b"")
    assert argv == [zund.encode(), *ARGUMENTS]
