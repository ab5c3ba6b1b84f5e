"""A cross build picks the bare release for a processor with a bare layer under whichever name the build passes:
Debian's package builds, other distributions and a packager's own toolchain file each spell 32-bit Arm, i386,
64-bit POWER and 64-bit MIPS their own way. Only the configure step runs; the emulator is never started there.
"""

import re

import pytest

from builds import configure
from shipping import SOURCE_DIR, require_tool

ARMHF = "arm-linux-gnueabihf-g++"
ARMEL = "arm-linux-gnueabi-g++"
I686 = "i686-linux-gnu-g++"
PPC64EL = "powerpc64le-linux-gnu-g++"
S390X = "s390x-linux-gnu-g++"
MIPS64EL = "mips64el-linux-gnuabi64-g++"


def configured_platform(tmp_path, processor, compiler, *options):
    output = configure(SOURCE_DIR, str(tmp_path / "build"), "-DCMAKE_SYSTEM_NAME=Linux",
                       f"-DCMAKE_SYSTEM_PROCESSOR={processor}", f"-DCMAKE_CXX_COMPILER={require_tool(compiler)}",
                       "-DCMAKE_CROSSCOMPILING_EMULATOR=/bin/false", "-DZUND_CLI_TESTS=OFF",
                       "-DZUND_CLI_PACKAGE=OFF", *options).decode()
    match = re.search(rf"^-- zund-cli platform: (\S+) for {re.escape(processor)} \(default here: (\S+)\)$", output,
                      re.MULTILINE)
    assert match and match.group(1) == match.group(2), output
    return match.group(1)


@pytest.mark.parametrize("processor, compiler, platform", [
    # Debian's name for both Arm ports, and uname's on their machines.
    pytest.param("armv7l", ARMHF, "bare", id="armv7l"),
    pytest.param("arm", ARMHF, "bare", id="arm"),
    pytest.param("armv7", ARMHF, "bare", id="armv7"),
    pytest.param("armv7hl", ARMHF, "bare", id="armv7hl (rpm)"),
    pytest.param("armv6l", ARMHF, "bare", id="armv6l (Raspberry Pi OS)"),
    pytest.param("armv5tel", ARMEL, "bare", id="armv5tel"),
    pytest.param("armel", ARMEL, "bare", id="armel"),
    # Big-endian Arm has no bare layer.
    pytest.param("armv7b", ARMHF, "hosted-static", id="armv7b"),
    pytest.param("i686", I686, "bare", id="i686"),
    pytest.param("i386", I686, "bare", id="i386"),
    pytest.param("i586", I686, "bare", id="i586"),
    # 64-bit POWER: Debian's and uname's name, the GNU CPU's, Debian's architecture; big-endian has no bare layer.
    pytest.param("ppc64le", PPC64EL, "bare", id="ppc64le"),
    pytest.param("powerpc64le", PPC64EL, "bare", id="powerpc64le"),
    pytest.param("ppc64el", PPC64EL, "bare", id="ppc64el"),
    pytest.param("ppc64", PPC64EL, "hosted-static", id="ppc64 (big-endian)"),
    # Big-endian, under its one name everywhere.
    pytest.param("s390x", S390X, "bare", id="s390x"),
    # Debian's and uname's name for 64-bit MIPS of either byte order, and the
    # GNU triplet's for the little-endian one.
    pytest.param("mips64", MIPS64EL, "bare", id="mips64"),
    pytest.param("mips64el", MIPS64EL, "bare", id="mips64el"),
    # A name whose layer is for other pointers than the compiler's (x32, n32).
    pytest.param("x86_64", I686, "hosted-static", id="x86_64 with 32-bit pointers"),
])
def test_the_platform_follows_the_processor_under_each_of_its_names(tmp_path, processor, compiler, platform):
    assert configured_platform(tmp_path, processor, compiler) == platform


# mips64 names the processor whatever its byte order and ABI; the bare layer
# is for the little-endian one with 64-bit pointers. The compiler is only
# asked to compile, since this machine has no libraries for either variant.
@pytest.mark.parametrize("flags", [pytest.param("-EB", id="big-endian"),
                                   pytest.param("-mabi=n32", id="n32, with 32-bit pointers")])
def test_another_64_bit_mips_keeps_the_hosted_build(tmp_path, flags):
    assert configured_platform(tmp_path, "mips64", MIPS64EL, f"-DCMAKE_CXX_FLAGS={flags}",
                               "-DCMAKE_TRY_COMPILE_TARGET_TYPE=STATIC_LIBRARY") == "hosted-static"
