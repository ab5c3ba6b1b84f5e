"""`cmake --install --strip` into a fresh prefix, as the README says, then launches through the installed file."""

import gzip
import os
import stat

import pytest

from harness import place_link_and_decoy
from shipping import ARGUMENTS, BUILD_DIR, CMAKE, built_man_page, files_under, launch, place_probe, run, sections


@pytest.fixture(scope="module")
def prefix(tmp_path_factory):
    prefix = str(tmp_path_factory.mktemp("prefix"))
    run([CMAKE, "--install", BUILD_DIR, "--prefix", prefix, "--strip"])
    return prefix


@pytest.fixture(scope="module")
def launcher(prefix):
    return os.path.join(prefix, "bin", "zund-cli")


def test_installs_the_binary_and_the_compressed_man_page_only(prefix, launcher):
    # Debian's copyright and changelog belong to the package, not to a plain install.
    assert files_under(prefix) == {"bin/zund-cli", "share/man/man1/zund-cli.1.gz"}
    assert os.stat(launcher).st_mode & stat.S_IXOTH, "zund-cli is not executable by all"
    with gzip.open(os.path.join(prefix, "share/man/man1/zund-cli.1.gz")) as page:
        assert page.read() == built_man_page()


def test_binary_is_stripped_without_comment_section(launcher):
    assert sections(launcher) & {".symtab", ".strtab", ".comment"} == set()


@pytest.fixture(scope="module")
def link_beside_decoy(launcher, tmp_path_factory):
    """Another directory, with a link to the installed launcher and a decoy zund beside it."""
    directory = str(tmp_path_factory.mktemp("link"))
    place_link_and_decoy(directory, launcher)
    return directory


@pytest.mark.parametrize("through_link", [pytest.param(False, id="installed file"),
                                          pytest.param(True, id="link from another directory")])
def test_launches_the_zund_beside_the_real_file(launcher, link_beside_decoy, through_link):
    zund = place_probe(os.path.dirname(launcher))
    # The zund beside the link must not be the one started.
    status, stderr, argv = launch(os.path.join(link_beside_decoy, "zund-cli") if through_link else launcher,
                                  cwd=link_beside_decoy)
    assert (status, stderr) == (0, b"")
    assert argv == [zund.encode(), *ARGUMENTS]
