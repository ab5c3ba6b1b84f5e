"""Shared by the tests of what is shipped: the installed tree, the Debian package, the documents; on top of
harness.py, which they share with the black-box tests.

The launcher under test is always a shipped copy (installed, unpacked), run beside a probe zund that records
the argument vector it received in record.argv beside itself.
"""

import os
import re
import shutil
import subprocess
import tempfile

from harness import PROBE, require_tool

SOURCE_DIR = os.environ["ZUND_CLI_SOURCE_DIR"]
BUILD_DIR = os.environ["ZUND_CLI_BUILD_DIR"]
CMAKE = os.environ.get("ZUND_CLI_CMAKE", "cmake")
CPACK = os.environ.get("ZUND_CLI_CPACK", "cpack")

# Empty, spaced, option-like and non-UTF-8 arguments: each must reach zund unchanged.
ARGUMENTS = [b"hello", b"", b"two words", b"--help", b"\xff\xfe not utf-8"]


def run(command, **options):
    """Runs a build tool, failing the test with its output when it fails."""
    completed = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, **options)
    if completed.returncode != 0:
        output = (completed.stdout + completed.stderr).decode(errors="replace")
        raise AssertionError(f"{command} exited {completed.returncode}:\n{output}")
    return completed.stdout


def place_probe(directory):
    """Puts the probe in `directory` under the name zund; returns its path."""
    sibling = os.path.join(directory, "zund")
    shutil.copy2(PROBE, sibling)
    return sibling


def launch(launcher, args=ARGUMENTS, cwd=None):
    """Runs `launcher` and returns (exit status, standard error, argv the probe beside the real file recorded)."""
    real_directory = os.path.dirname(os.path.realpath(launcher))
    record = os.path.join(real_directory, "record.argv")
    if os.path.exists(record):
        os.unlink(record)
    completed = subprocess.run([launcher, *args], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, cwd=cwd or tempfile.gettempdir(), timeout=60)
    argv = None
    if os.path.exists(record):
        with open(record, "rb") as file:
            argv = file.read().split(b"\0")[:-1]
    return completed.returncode, completed.stderr, argv


def project_version():
    version = cached("CMAKE_PROJECT_VERSION")
    if version is None:
        raise AssertionError("CMAKE_PROJECT_VERSION is not in the build's cache")
    return version


def copy_sources(destination):
    """The tree as a fresh clone or an unpacked release would have it: no build directory, no repository, new
    file times."""
    shutil.copytree(SOURCE_DIR, destination, copy_function=shutil.copyfile, symlinks=True,
                    ignore=shutil.ignore_patterns("build", ".git", "__pycache__"))
    return destination


def files_under(root):
    """Every file and link under `root`, relative to it; directories left out."""
    found = set()
    for directory, subdirectories, names in os.walk(root):
        links = [name for name in subdirectories if os.path.islink(os.path.join(directory, name))]
        found.update(os.path.relpath(os.path.join(directory, name), root) for name in names + links)
    return found


def cached(name, build_dir=BUILD_DIR):
    """The value of a variable in a build's CMake cache, or None."""
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].rstrip("\n")
    return None


def built_man_page():
    """The manual page as the build made it from man/zund-cli.1.in, before compression."""
    with open(os.path.join(BUILD_DIR, "zund-cli.1"), "rb") as page:
        return page.read()


def newest_changelog_version():
    """The version of the first (newest) entry of packaging/changelog."""
    with open(os.path.join(SOURCE_DIR, "packaging", "changelog"), encoding="utf-8") as changelog:
        first = changelog.readline()
    match = re.match(r"^zund-cli \(([^()\s]+)\) ", first)
    if match is None:
        raise AssertionError(f"the first line of packaging/changelog is no entry of zund-cli: {first!r}")
    return match.group(1)


def configure_product(build_dir, *options):
    """Configures and builds the product alone, tests off, into `build_dir`: with the generator, compiler,
    build type and linking of this build, and `options` (-D...) on top. Returns `build_dir`."""
    settings = [f"-G{cached('CMAKE_GENERATOR')}", "-DZUND_CLI_TESTS=OFF"]
    for name in ("CMAKE_BUILD_TYPE", "CMAKE_CXX_COMPILER", "CMAKE_CXX_FLAGS", "ZUND_CLI_PLATFORM"):
        value = cached(name)
        if value is not None:
            settings.append(f"-D{name}={value}")
    run([CMAKE, "-S", SOURCE_DIR, "-B", build_dir, *settings, *options])
    run([CMAKE, "--build", build_dir])
    return build_dir


def sections(binary):
    """The names of the ELF sections of `binary`, from readelf."""
    listing = run([require_tool("readelf"), "-S", "-W", binary]).decode()
    return set(re.findall(r"^\s*\[\s*\d+\]\s+(\S+)", listing, re.MULTILINE)) - {"NULL"}
