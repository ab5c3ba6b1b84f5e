"""Two release builds of the same sources, in directories of different names and lengths, at different times
and in different time zones, must give the same bytes."""

import hashlib
import io
import os
import tarfile

import pytest

from shipping import CMAKE, copy_sources, require_tool, run
from test_debian_package import build_package

EXPLICIT_EPOCH = 1234567890


def release_build(source, environment):
    run([CMAKE, "--preset", "release-build"], cwd=source, env=environment)
    run([CMAKE, "--build", "--preset", "release-build"], cwd=source, env=environment)
    return os.path.join(source, "build", "release-build")


def read(path):
    with open(path, "rb") as file:
        return file.read()


def digest(path):
    return hashlib.sha256(read(path)).hexdigest()


@pytest.fixture(scope="module")
def builds(tmp_path_factory):
    """(source, build, package) of each of the two release builds."""
    temporary = str(tmp_path_factory.mktemp("reproducible"))
    builds = []
    for name, zone in (("a", "UTC"), ("second-copy-with-a-longer-name", "Asia/Kolkata")):
        source = os.path.join(temporary, name, "zund-cli")
        copy_sources(source)
        environment = {key: value for key, value in os.environ.items() if key != "SOURCE_DATE_EPOCH"}
        environment["TZ"] = zone
        build = release_build(source, environment)
        package = build_package(build, os.path.join(temporary, name, "out"), env=environment)
        builds.append((source, build, package))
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
        expected = int(run([require_tool("dpkg-parsechangelog"), "-l", os.path.join(source, "packaging", "changelog"),
                            "-S", "Timestamp"]))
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
