"""What zund receives: its own absolute path, then every argument byte for byte."""

import os
import subprocess

import pytest

from harness import Sandbox, exec_with_empty_argv, place_link_and_decoy


@pytest.mark.parametrize("args", [
    pytest.param([], id="no arguments"),
    pytest.param([b"", b"x", b""], id="empty arguments keep their place"),
    pytest.param([b"\xff\xfe", b"\xc0\xaf", b"caf\xc3\xa9", b"\x01\x7f"], id="bytes that are not text"),
    pytest.param([b"two\nlines", b" ", b"tab\there", b"\n"], id="newlines and blanks"),
    pytest.param([b"--help", b"--version", b"-h", b"--"], id="options are not the launcher's"),
])
def test_arguments_arrive_byte_for_byte_and_in_order(sandbox, args):
    result = sandbox.run(args)
    assert result.returncode == 0, result.stderr
    assert result.stderr == b""
    assert result.record.argv == [sandbox.sibling.encode()] + args


@pytest.fixture
def link_beside_decoy(sandbox, tmp_path):
    """Another directory with a link to the launcher and a decoy zund, which must be ignored."""
    place_link_and_decoy(str(tmp_path), sandbox.launcher)
    return str(tmp_path)


def path_with(*directories):
    return dict(os.environ, PATH=":".join([*directories, os.environ.get("PATH", "")]))


# (argument 0, file executed, working directory, directories put first on PATH); "{sandbox}" and "{elsewhere}"
# stand for the sandbox and the directory of the link and the decoy.
@pytest.mark.parametrize("argv0, executable, cwd, path", [
    pytest.param("./zund-cli", None, "{sandbox}", None, id="relative path"),
    pytest.param("zund-cli", None, "/", ["{sandbox}", "{elsewhere}"], id="through PATH"),
    pytest.param("{elsewhere}/zund-cli", None, "{elsewhere}", ["{elsewhere}"],
                 id="symbolic link in another directory"),
    pytest.param("not-the-launcher", "{sandbox}/zund-cli", "/", None, id="a first entry that names something else"),
])
def test_sibling_gets_its_absolute_path_however_the_launcher_was_called(sandbox, link_beside_decoy, argv0, executable,
                                                                        cwd, path):
    def place(text):
        return None if text is None else text.format(sandbox=sandbox.directory, elsewhere=link_beside_decoy)

    env = None if path is None else path_with(*map(place, path))
    completed = subprocess.run([place(argv0), "a"], executable=place(executable), cwd=place(cwd), env=env,
                               stdin=subprocess.DEVNULL, capture_output=True)
    assert completed.returncode == 0, completed.stderr
    assert sandbox.record().argv == [sandbox.sibling.encode(), b"a"]


@pytest.mark.parametrize("name", [
    pytest.param("renamed-tool", id="another name"),
    # A loop guard that compared only the start of the paths would take zund
    # for this launcher's own path.
    pytest.param("zun", id="a name that begins zund's"),
])
def test_a_launcher_under_another_name_still_starts_zund(name):
    with Sandbox(launcher_name=name) as renamed:
        # Run by its absolute path, which the kernel then names as the path this process was executed by.
        result = renamed.run([b"x"])
        assert (result.returncode, result.stderr) == (0, b"")
        assert result.record.argv == [renamed.sibling.encode(), b"x"]


def test_an_empty_argument_vector_still_gives_zund_its_path(sandbox):
    status, stderr = exec_with_empty_argv(sandbox.launcher)
    assert (status, stderr) == (0, b"")
    # Current kernels turn an empty vector into one empty entry, which the
    # launcher drops as its own name.
    assert sandbox.record().argv == [sandbox.sibling.encode()]


def test_environment_is_passed_on_unchanged(sandbox):
    env = {"ZUND_TEST": "value", "EMPTY": "", "ODD": "\udcff\n", "LANG": "de_DE.UTF-8"}
    env_bytes = sorted(os.fsencode(k) + b"=" + os.fsencode(v) for k, v in env.items())
    result = sandbox.run([], env=env)
    assert result.returncode == 0, result.stderr
    assert sorted(result.record.env) == env_bytes


def test_zund_is_the_same_process(sandbox):
    # The probe runs in the very process that the test started.
    process = subprocess.Popen([sandbox.launcher], cwd=sandbox.directory, stdin=subprocess.DEVNULL)
    process.wait()
    assert process.returncode == 0
    assert int(sandbox.record().status["Pid"]) == process.pid
    assert int(sandbox.record().status["PPid"]) == os.getpid()


# The shell's vector is the launch's own with /bin/sh in front: in place, and
# in the block of a vector too long for that.
@pytest.mark.parametrize("arguments", [["a b", "c"], [f"argument {index}" for index in range(40)]],
                         ids=["two arguments", "forty arguments"])
def test_a_script_without_interpreter_line_runs_under_the_shell(lone_launcher, arguments):
    with open(lone_launcher.sibling, "w") as script:
        script.write('printf "%s|" "$0" "$@" > "$(dirname "$0")/out"\n')
    os.chmod(lone_launcher.sibling, 0o755)
    result = lone_launcher.run(arguments)
    assert (result.returncode, result.stderr) == (0, b"")
    with open(lone_launcher.path("out"), "rb") as out:
        assert out.read() == "".join(f"{entry}|" for entry in [lone_launcher.sibling, *arguments]).encode()
