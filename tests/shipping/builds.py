"""Builds of zund-cli from its sources alone, the way a packager, a newcomer or a product's own build makes them,
for the tests of those routes. Each build is configured afresh in a temporary directory; the build under test
only lends its CMake.
"""

import os

from shipping import CMAKE, run

# The inner builds share the machine with the rest of the suite: half of it is enough to be quick.
JOBS = str(max(2, (os.cpu_count() or 2) // 2))


def configure(source, build, *options, generator="Ninja", env=None):
    """`cmake -S source -B build -G generator options...`: nothing is set that the caller does not pass."""
    return run([CMAKE, "-S", source, "-B", build, "-G", generator, *options], env=env)


def build(build_dir, env=None):
    return run([CMAKE, "--build", build_dir, "--parallel", JOBS], env=env)


def install(build_dir, prefix):
    """A stripped install into `prefix`, as the README gives it; returns the real path of the prefix."""
    run([CMAKE, "--install", build_dir, "--prefix", prefix, "--strip"])
    return os.path.realpath(prefix)

