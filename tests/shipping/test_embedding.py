"""A product that ships zund builds zund-cli inside its own CMake build, by add_subdirectory() of a vendored copy
or by FetchContent from an archive, and installs its zund beside it in either layout. The product's build,
install and package must stay the product's own: zund-cli brings no tests, no package of its own and no files
outside its own binary directory, and the product's package holds both programs where the layout says.

GoogleTest and Python are hidden from the product's configure: zund-cli must not look for them.
"""

import os
import re
import shutil
import tarfile

import pytest

from builds import build, configure, install
from shipping import ARGUMENTS, CMAKE, CPACK, SOURCE_DIR, copy_sources, files_under, launch, require_tool, run

PRODUCT = "zund-product"
PRODUCT_VERSION = "3.4.5"
PRIVATE_DIR = "lib/zund-product"

# How the product takes zund-cli in; {archive} is an archive of this tree.
EMBEDDINGS = {
    "add_subdirectory": "add_subdirectory(third_party/zund-cli)",
    "FetchContent": """include(FetchContent)
FetchContent_Declare(zund-cli URL "{archive}" DOWNLOAD_EXTRACT_TIMESTAMP TRUE)
FetchContent_MakeAvailable(zund-cli)""",
}
# Where zund-cli's own binary directory lies in the product's build tree, for each.
EMBEDDED_BINARY_DIRS = {"add_subdirectory": "third_party/zund-cli", "FetchContent": "_deps/zund-cli-build"}
# The product's choice of layout, made before zund-cli is added; the files each installs under the prefix.
LAYOUTS = {
    "bin-dir": ("", {"bin/zund-cli", "bin/zund"}),
    "private-dir": (f"set(ZUND_CLI_INSTALL_DIR {PRIVATE_DIR})\nset(ZUND_CLI_BIN_LINK ON)",
                    {f"{PRIVATE_DIR}/zund-cli", f"{PRIVATE_DIR}/zund", "bin/zund-cli"}),
}
MAN_PAGE = "share/man/man1/zund-cli.1.gz"

# The product sets up its package before it adds zund-cli: an include(CPack) of zund-cli's own would then
# take it over.
PRODUCT_LISTS = """cmake_minimum_required(VERSION 3.25)
project({product} VERSION {version} LANGUAGES CXX)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME {product})
set(CPACK_PACKAGE_CONTACT "Product Team <team@product.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
include(CPack)

{layout}
{embedding}

# The product's own zund, installed where zund-cli looks for it.
add_executable(zund zund.cpp)
install(TARGETS zund DESTINATION ${{ZUND_CLI_INSTALL_DIR}})

enable_testing()
add_test(NAME product.own_test COMMAND zund)
"""

# Files zund-cli's build makes for itself; none may land outside its own binary directory.
ZUND_CLI_GENERATED = {"zund-cli", "zund-cli.1", "zund-cli.1.gz", "changelog.gz", "lintian-overrides", "bin-link",
                      "generated"}

CASES = [
    pytest.param("add_subdirectory", "bin-dir", None, id="add_subdirectory-bin-dir-no-build-type"),
    pytest.param("add_subdirectory", "private-dir", "Debug", id="add_subdirectory-private-dir-debug"),
    pytest.param("FetchContent", "private-dir", None, id="FetchContent-private-dir-no-build-type"),
]


@pytest.fixture(scope="module")
def archive(tmp_path_factory):
    """This tree as a release archive, for FetchContent's URL: no network involved."""
    base = tmp_path_factory.mktemp("archive")
    tree = copy_sources(str(base / "zund-cli-release"))
    path = str(base / "zund-cli.tar.gz")
    with tarfile.open(path, "w:gz") as archive:
        archive.add(tree, arcname="zund-cli-release")
    return path


def write_product(root, embedding, layout, archive):
    os.makedirs(root)
    if embedding == "add_subdirectory":
        copy_sources(os.path.join(root, "third_party", "zund-cli"))
    shutil.copyfile(os.path.join(SOURCE_DIR, "tests", "probe", "probe_zund.cpp"), os.path.join(root, "zund.cpp"))
    with open(os.path.join(root, "CMakeLists.txt"), "w", encoding="utf-8") as lists:
        lists.write(PRODUCT_LISTS.format(product=PRODUCT, version=PRODUCT_VERSION, layout=LAYOUTS[layout][0],
                                         embedding=EMBEDDINGS[embedding].format(archive=archive)))


def assert_starts_zund(root, layout):
    """Through every entry the layout installs, the zund beside the real zund-cli gets every argument."""
    directory = PRIVATE_DIR if layout == "private-dir" else "bin"
    zund = os.path.join(root, directory, "zund")
    assert os.access(zund, os.X_OK)
    if layout == "private-dir":
        assert os.readlink(os.path.join(root, "bin", "zund-cli")) == f"../{PRIVATE_DIR}/zund-cli"
    entries = {os.path.join(root, directory, "zund-cli"), os.path.join(root, "bin", "zund-cli")}
    for entry in sorted(entries):
        status, stderr, argv = launch(entry)
        assert (status, stderr) == (0, b""), entry
        assert argv == [zund.encode(), *ARGUMENTS], entry


@pytest.mark.parametrize("embedding, layout, build_type", CASES)
def test_product_builds_installs_and_packages_zund_cli_as_its_own(tmp_path, archive, embedding, layout,
                                                                   build_type):
    dpkg_deb = require_tool("dpkg-deb")
    product = str(tmp_path / "product")
    build_dir = str(tmp_path / "build")
    write_product(product, embedding, layout, archive)
    options = ["--no-warn-unused-cli", "-DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON",
               "-DCMAKE_DISABLE_FIND_PACKAGE_Python3=ON"]
    if build_type:
        options.append(f"-DCMAKE_BUILD_TYPE={build_type}")
    configure(product, build_dir, *options)
    build(build_dir)

    # Only the product's own test, and zund-cli's files only in its own binary directory.
    listing = run([os.path.join(os.path.dirname(CMAKE), "ctest"), "-N", "--test-dir", build_dir]).decode()
    assert re.findall(r"Test +#\d+: (\S+)", listing) == ["product.own_test"]
    embedded = os.path.join(build_dir, EMBEDDED_BINARY_DIRS[embedding])
    assert os.path.isfile(os.path.join(embedded, "zund-cli.1.gz"))
    strays = set()
    for directory, subdirectories, names in os.walk(build_dir):
        if directory == os.path.dirname(embedded):
            subdirectories.remove(os.path.basename(embedded))
        strays.update(os.path.relpath(os.path.join(directory, name), build_dir)
                      for name in names + subdirectories if name in ZUND_CLI_GENERATED)
    assert strays == set()

    expected = LAYOUTS[layout][1] | {MAN_PAGE}
    prefix = install(build_dir, str(tmp_path / "prefix"))
    assert files_under(prefix) == expected
    launcher = os.path.join(prefix, PRIVATE_DIR if layout == "private-dir" else "bin", "zund-cli")
    # File names relative to zund-cli's own root, wherever its sources were: none of the product's directories.
    with open(launcher, "rb") as file:
        binary = file.read()
    names = set(re.findall(rb"[\x21-\x7e]*\.cpp(?=\0)", binary))
    assert names and all(name.startswith(b"src/") for name in names), names
    assert str(tmp_path).encode() not in binary
    assert_starts_zund(prefix, layout)

    # The product's packages, named and versioned as the product, with zund-cli's own package files left out.
    for generator in ("DEB", "RPM"):
        run([CPACK, "-G", generator, "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B",
             str(tmp_path / "out")], cwd=build_dir)
    [package] = [os.path.join(tmp_path, "out", name) for name in os.listdir(tmp_path / "out") if name.endswith(".deb")]
    fields = {name: run([dpkg_deb, "--field", package, name]).decode().strip() for name in ("Package", "Version")}
    assert fields == {"Package": PRODUCT, "Version": PRODUCT_VERSION}
    root = str(tmp_path / "unpacked")
    run([dpkg_deb, "-x", package, root])
    assert files_under(root) == {f"usr/{name}" for name in expected}
    assert_starts_zund(os.path.join(os.path.realpath(root), "usr"), layout)

    rpm = require_tool("rpm")
    [package] = [os.path.join(tmp_path, "out", name) for name in os.listdir(tmp_path / "out") if name.endswith(".rpm")]
    assert run([rpm, "-qp", "--qf", "%{NAME} %{VERSION}", package]).decode() == f"{PRODUCT} {PRODUCT_VERSION}"
    listing = run([rpm, "-qp", "--qf", "[%{FILEMODES:perms} %{FILENAMES}\n]", package]).decode().splitlines()
    # rpm adds links under /usr/lib/.build-id for the product's binaries by default; the rest is the layout's.
    files = {name for mode, name in (line.split(" ", 1) for line in listing)
             if not mode.startswith("d") and not name.startswith("/usr/lib/.build-id/")}
    assert files == {f"/usr/{name}" for name in expected}
