"""Two release builds of the same sources, in directories of different names and lengths, at different times
and in different time zones, on a machine without dpkg-dev (which `scripts/install-deps build` does not
install), must give the same bytes: the binary, and the package dated by the newest packaging/changelog entry.

Leaving dpkg-dev off PATH is not enough to show that, since CMake's find_program() also searches /usr/bin:
each build runs in a mount namespace of its own in which dpkg-dev's programs are not executable.
"""

import email.utils
import hashlib
import io
import os
import subprocess
import tarfile

import pytest

from builds import JOBS
from harness import require_root
from shipping import CMAKE, CPACK, copy_sources, require_tool, run
from test_debian_package import build_package

EXPLICIT_EPOCH = 1234567890

# Configures, builds and packages the tree in $1 with the release-build preset, the package into $1/out, with
# every program of dpkg-dev covered by /dev/null, which nobody can execute.
HIDE_DPKG_DEV_AND_BUILD = r"""
set -eu
for file in $(dpkg-query -L dpkg-dev 2>/dev/null); do
  if [ -f "$file" ] && [ -x "$file" ]; then mount --bind /dev/null "$file"; fi
done
if dpkg-parsechangelog --help >/dev/null 2>&1; then echo "dpkg-parsechangelog still runs" >&2; exit 1; fi
cd "$1"
"$CMAKE" --preset release-build
"$CMAKE" --build --preset release-build --parallel "$JOBS"
cd build/release-build
"$CPACK" -G DEB -B "$1/out"
"""


def release_build_without_dpkg_dev(source, zone):
    """Returns the build directory and the package of a release build of the tree in `source`."""
    environment = {key: value for key, value in os.environ.items() if key != "SOURCE_DATE_EPOCH"}
    environment.update(TZ=zone, CMAKE=CMAKE, CPACK=CPACK, JOBS=JOBS)
    completed = subprocess.run([require_tool("unshare"), "--mount", "--propagation", "private",
                                "sh", "-c", HIDE_DPKG_DEV_AND_BUILD, "sh", source],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment)
    assert completed.returncode == 0, completed.stdout.decode(errors="replace")
    [package] = [name for name in os.listdir(os.path.join(source, "out")) if name.endswith(".deb")]
    return os.path.join(source, "build", "release-build"), os.path.join(source, "out", package)


def read(path):
    with open(path, "rb") as file:
        return file.read()


def digest(path):
    return hashlib.sha256(read(path)).hexdigest()


def changelog_time(source):
    """The time of the newest entry's trailer line, read by Python's own RFC 5322 parser."""
    with open(os.path.join(source, "packaging", "changelog"), encoding="utf-8") as changelog:
        trailer = next(line for line in changelog if line.startswith(" -- "))
    return int(email.utils.parsedate_to_datetime(trailer.split(">  ", 1)[1]).timestamp())


@pytest.fixture(scope="module")
def builds(tmp_path_factory):
    """(source, build, package) of each of the two release builds."""
    require_root()
    temporary = tmp_path_factory.mktemp("reproducible")
    builds = []
    for name, zone in (("a", "UTC"), ("second-copy-with-a-longer-name", "Pacific/Chatham")):
        source = copy_sources(str(temporary / name / "zund-cli"))
        builds.append((source, *release_build_without_dpkg_dev(source, zone)))
    return builds


def test_binaries_and_packages_are_byte_identical(builds):
    (_, first_build, first_package), (_, second_build, second_package) = builds
    # The unstripped binary: its symbol table and notes must not differ either.
    assert digest(os.path.join(first_build, "zund-cli")) == digest(os.path.join(second_build, "zund-cli"))
    assert digest(first_package) == digest(second_package)


@pytest.mark.parametrize("index", [pytest.param(0, id="first build"), pytest.param(1, id="second build")])
def test_no_build_directory_is_embedded(builds, index):
    source, build, _ = builds[index]
    directory = os.path.dirname(source).encode()
    assert directory not in read(os.path.join(build, "zund-cli")), f"{directory} is in the binary"


@pytest.mark.parametrize("explicit", [pytest.param(False, id="dated by the changelog"),
                                      pytest.param(True, id="dated by SOURCE_DATE_EPOCH")])
def test_package_is_dated_by_source_date_epoch_or_the_changelog(tmp_path, builds, explicit):
    source, build, default_package = builds[0]
    if explicit:
        package = build_package(build, str(tmp_path),
                                env=dict(os.environ, SOURCE_DATE_EPOCH=str(EXPLICIT_EPOCH)))
        expected = EXPLICIT_EPOCH
    else:
        package = default_package
        # Read by dpkg's own parser too, which the build could not use.
        expected = int(run([require_tool("dpkg-parsechangelog"), "-l", os.path.join(source, "packaging", "changelog"),
                            "-S", "Timestamp"]))
        assert changelog_time(source) == expected
    assert member_times(package) == {expected}


def member_times(package):
    """Every modification time in the package: of its ar members, and of each entry of its two archives."""
    with open(package, "rb") as file:
        data = file.read()
    assert data.startswith(b"!<arch>\n"), package
    times = set()
    offset = 8
    while offset < len(data):
        # A 60-byte ar header: the time is at 16 (12 digits), the size at 48 (10 digits); bodies are 2-aligned.
        header = data[offset:offset + 60]
        times.add(int(header[16:28]))
        size = int(header[48:58])
        offset += 60 + size + (size & 1)
    for option in ("--ctrl-tarfile", "--fsys-tarfile"):
        tar = run([require_tool("dpkg-deb"), option, package])
        with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
            times.update(int(member.mtime) for member in archive.getmembers())
    return times
