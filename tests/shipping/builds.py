"""Builds of zund-cli from its sources alone, the way a packager, a newcomer or a product's own build makes them,
for the tests of those routes. Each build is configured afresh in a temporary directory; the build under test
only lends its CMake.
"""

import errno
import os
import shutil

from shipping import CMAKE, SOURCE_DIR, run
from harness import failure_line, os_error_text

# The inner builds share the machine with the rest of the suite: half of it is enough to be quick.
JOBS = str(max(2, (os.cpu_count() or 2) // 2))

MISSING_ZUND = failure_line(os_error_text(errno.ENOENT))


def copy_sources(destination):
    """The tree as a fresh clone or an unpacked release would have it: no build directory, no repository."""
    shutil.copytree(SOURCE_DIR, destination, copy_function=shutil.copyfile, symlinks=True,
                    ignore=shutil.ignore_patterns("build", ".git", "__pycache__"))
    return destination


def configure(source, build, *options, generator="Ninja", env=None):
    """`cmake -S source -B build -G generator options...`: nothing is set that the caller does not pass."""
    return run([CMAKE, "-S", source, "-B", build, "-G", generator, *options], env=env)


def build(build_dir, env=None):
    return run([CMAKE, "--build", build_dir, "--parallel", JOBS], env=env)


def install(build_dir, prefix):
    """A stripped install into `prefix`, as the README gives it; returns the real path of the prefix."""
    run([CMAKE, "--install", build_dir, "--prefix", prefix, "--strip"])
    return os.path.realpath(prefix)


def files_under(root):
    """Every file and symbolic link under `root`, relative to it; directories left out."""
    found = set()
    for directory, subdirectories, names in os.walk(root):
        links = [name for name in subdirectories if os.path.islink(os.path.join(directory, name))]
        found.update(os.path.relpath(os.path.join(directory, name), root) for name in names + links)
    return found
