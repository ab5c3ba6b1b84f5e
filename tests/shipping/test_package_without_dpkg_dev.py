"""The Debian package is reproducible from the build's own files: built twice, in directories of different names
and in different time zones, on a machine without dpkg-dev (which `scripts/install-deps build` does not
install), it has the same bytes, and every file in it carries the time of the newest packaging/changelog entry.

Leaving dpkg-dev off PATH is not enough to show that, since CMake's find_program() also searches /usr/bin:
each build runs in a mount namespace of its own in which dpkg-dev's programs are not executable.
"""

import email.utils
import hashlib
import os
import subprocess

import pytest

from builds import JOBS
from harness import IN_CI
from shipping import CMAKE, CPACK, copy_sources, require_tool
from test_reproducible import member_times

# Configures, builds and packages the product from the tree in $1 into $1/build and $1/out, with every
# program of dpkg-dev covered by /dev/null, which nobody can execute.
HIDE_DPKG_DEV_AND_BUILD = r"""
set -eu
for file in $(dpkg-query -L dpkg-dev 2>/dev/null); do
  if [ -f "$file" ] && [ -x "$file" ]; then mount --bind /dev/null "$file"; fi
done
if dpkg-parsechangelog --help >/dev/null 2>&1; then echo "dpkg-parsechangelog still runs" >&2; exit 1; fi
"$CMAKE" -S "$1" -B "$1/build" -G Ninja -DZUND_CLI_TESTS=OFF
"$CMAKE" --build "$1/build" --parallel "$JOBS"
cd "$1/build"
"$CPACK" -G DEB -B "$1/out"
"""


def changelog_time(source):
    """The time of the newest entry's trailer line, read by Python's own RFC 5322 parser."""
    with open(os.path.join(source, "packaging", "changelog"), encoding="utf-8") as changelog:
        trailer = next(line for line in changelog if line.startswith(" -- "))
    return int(email.utils.parsedate_to_datetime(trailer.split(">  ", 1)[1]).timestamp())


def build_without_dpkg_dev(source, zone):
    environment = {key: value for key, value in os.environ.items() if key != "SOURCE_DATE_EPOCH"}
    environment.update(TZ=zone, CMAKE=CMAKE, CPACK=CPACK, JOBS=JOBS)
    completed = subprocess.run([require_tool("unshare"), "--mount", "--propagation", "private",
                                "sh", "-c", HIDE_DPKG_DEV_AND_BUILD, "sh", source],
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=environment)
    assert completed.returncode == 0, completed.stdout.decode(errors="replace")
    [package] = [name for name in os.listdir(os.path.join(source, "out")) if name.endswith(".deb")]
    return os.path.join(source, "out", package)


@pytest.fixture(scope="module")
def packages(tmp_path_factory):
    if os.geteuid() != 0:
        if IN_CI:
            raise AssertionError("this test needs root to hide dpkg-dev in a mount namespace (CI runs as root)")
        pytest.skip("needs root to hide dpkg-dev in a mount namespace")
    base = tmp_path_factory.mktemp("without-dpkg-dev")
    built = []
    for name, zone in (("a", "UTC"), ("second-copy-with-a-longer-name", "Pacific/Chatham")):
        source = copy_sources(str(base / name / "zund-cli"))
        built.append((source, build_without_dpkg_dev(source, zone)))
    return built


def test_two_builds_give_the_same_package(packages):
    (_, first), (_, second) = packages
    with open(first, "rb") as one, open(second, "rb") as other:
        assert hashlib.sha256(one.read()).hexdigest() == hashlib.sha256(other.read()).hexdigest()


def test_package_is_dated_by_the_newest_changelog_entry(packages):
    source, package = packages[0]
    assert member_times(package) == {changelog_time(source)}
