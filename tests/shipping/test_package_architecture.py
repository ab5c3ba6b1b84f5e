"""A cross build for a target whose architecture nobody can name still configures and builds; only cpack stops,
for each kind of package, with a message that says why and how to name it. A compiler that answers -dumpmachine
with a triplet dpkg-architecture does not know stands in for such a target.
"""

import os
import subprocess

import pytest

from builds import build, configure
from shipping import CMAKE, CPACK, SOURCE_DIR, cached, require_tool, run

TRIPLET = "z80-unknown-linux-gnu"


@pytest.fixture(scope="module")
def unknown_target_build(tmp_path_factory):
    require_tool("dpkg-architecture")
    base = tmp_path_factory.mktemp("unknown-target")
    compiler = base / "g++"
    compiler.write_text(f'#!/bin/sh\n[ "$1" = -dumpmachine ] && {{ echo {TRIPLET}; exit 0; }}\n'
                        f'exec "{cached("CMAKE_CXX_COMPILER")}" "$@"\n')
    compiler.chmod(0o755)
    build_dir = str(base / "build")
    configure(SOURCE_DIR, build_dir, "-DCMAKE_SYSTEM_NAME=Linux", "-DCMAKE_SYSTEM_PROCESSOR=z80",
              f"-DCMAKE_CXX_COMPILER={compiler}", "-DZUND_CLI_TESTS=OFF", "-DZUND_CLI_PLATFORM=hosted-static")
    build(build_dir)
    return build_dir


@pytest.mark.parametrize("generator, variable", [
    pytest.param("DEB", "CPACK_DEBIAN_PACKAGE_ARCHITECTURE", id="deb"),
    pytest.param("RPM", "CPACK_RPM_PACKAGE_ARCHITECTURE", id="rpm"),
])
def test_cpack_stops_with_the_reason_and_the_way_out(unknown_target_build, tmp_path, generator, variable):
    completed = subprocess.run([CPACK, "-G", generator, "-B", str(tmp_path)], cwd=unknown_target_build,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = " ".join(completed.stdout.decode(errors="replace").split())
    assert completed.returncode != 0, output
    assert f"No {generator} package: dpkg-architecture knows no Debian architecture for the compiler's target " \
           f"{TRIPLET}." in output
    assert f"configure with -D{variable}=<name>" in output
    assert [name for name in os.listdir(tmp_path) if name.endswith((".deb", ".rpm"))] == []


def test_a_named_architecture_is_taken_as_given(unknown_target_build, tmp_path):
    run([CMAKE, "-DCPACK_DEBIAN_PACKAGE_ARCHITECTURE=z80", unknown_target_build])
    run([CPACK, "-G", "DEB", "-B", str(tmp_path)], cwd=unknown_target_build)
    [package] = [name for name in os.listdir(tmp_path) if name.endswith(".deb")]
    assert package.endswith("_z80.deb")
