"""A zund that leads back to zund-cli: the launcher says so and ends, instead of executing itself forever."""

import os
import re
import shutil
import subprocess

import pytest

from harness import LOOP_LINE, strace_command

# A guard that works stops the launcher at its first or second round, so a
# run that comes to this many execs of its own is a loop: strace kills it on
# entry to the next one, within milliseconds instead of a time-out.
EXECS_AT_MOST = 5
_EXECVE = re.compile(r'^execve\("((?:[^"\\]|\\.)*)", .* = (0|\?)')


def run_counting_execs(sandbox, argv, cwd, env):
    """Runs argv under strace; returns its status, its standard error and the paths it executed after its own
    start. A loop is ended by SIGKILL at the execve after EXECS_AT_MOST of them."""
    log = sandbox.path("execs.strace")
    command = strace_command("-e", "trace=execve", "-e", f"inject=execve:signal=SIGKILL:when={EXECS_AT_MOST + 1}",
                             log=log, execs_only=True)
    completed = subprocess.run(command + argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, timeout=60)
    with open(log, encoding="utf-8", errors="replace") as trace:
        executed = [match.group(1) for match in map(_EXECVE.match, trace) if match]
    assert len(executed) <= EXECS_AT_MOST, f"{argv} executes itself again and again: {executed[:3]} ..."
    return completed.returncode, completed.stderr, executed[1:]


def symlink(sandbox):
    os.symlink(sandbox.launcher, sandbox.sibling)


def hard_link(sandbox):
    os.link(sandbox.launcher, sandbox.sibling)


def copy(sandbox):
    shutil.copy2(sandbox.launcher, sandbox.sibling)


# (how zund leads back, the command, its working directory, whether the
# sandbox is first on PATH, whether the launcher executes zund once before it
# sees the loop). "{sandbox}" stands for the sandbox's directory.
@pytest.mark.parametrize("arrange, argv, cwd, on_path, once", [
    pytest.param(symlink, ["{sandbox}/zund-cli"], "/", False, True, id="symbolic link, launcher by absolute path"),
    pytest.param(symlink, ["./zund-cli"], "{sandbox}", False, True, id="symbolic link, launcher by relative path"),
    pytest.param(symlink, ["zund-cli"], "/", True, True, id="symbolic link, launcher through PATH"),
    pytest.param(hard_link, ["{sandbox}/zund-cli"], "/", False, True, id="hard link"),
    # Executed by the sibling's own path, and with that path as argument 0, the
    # launcher refuses at once; with another argument 0 it first executes its
    # copy once, which then has that path there.
    pytest.param(copy, ["{sandbox}/zund"], "/", False, False, id="copy named zund, run directly"),
    pytest.param(copy, ["zund"], "/", True, True, id="copy named zund, run through PATH"),
])
def test_a_zund_that_leads_back_is_reported_as_a_loop(lone_launcher, arrange, argv, cwd, on_path, once):
    arrange(lone_launcher)
    env = dict(os.environ, PATH=lone_launcher.directory + ":" + os.environ.get("PATH", "")) if on_path else None
    argv = [part.format(sandbox=lone_launcher.directory) for part in argv]
    status, stderr, executed = run_counting_execs(lone_launcher, argv, cwd.format(sandbox=lone_launcher.directory),
                                                  env)
    assert (status, stderr) == (126, LOOP_LINE)
    assert executed == ([lone_launcher.sibling] if once else [])


@pytest.fixture
def link_named_zund(sandbox, tmp_path):
    """A directory with a link named zund to the real zund-cli."""
    os.symlink(sandbox.launcher, tmp_path / "zund")
    return str(tmp_path)


# A link named zund, pointing at the real zund-cli, is run by that name, and
# starts the real zund beside the launcher. (argument 0, file executed,
# directory put first on PATH); "{sandbox}" and "{elsewhere}" stand for the
# two directories.
@pytest.mark.parametrize("argv0, executable, on_path", [
    pytest.param("zund", None, "{elsewhere}", id="a link named zund on PATH"),
    pytest.param("{elsewhere}/zund", None, None, id="the link named zund by its path"),
    pytest.param("{sandbox}/zund", "{sandbox}/zund-cli", None, id="argument 0 set to the sibling's path"),
])
def test_links_and_names_that_lead_to_the_real_zund_still_launch(sandbox, link_named_zund, argv0, executable,
                                                                  on_path):
    def place(text):
        return None if text is None else text.format(sandbox=sandbox.directory, elsewhere=link_named_zund)

    env = None if on_path is None else dict(os.environ, PATH=place(on_path) + ":" + os.environ.get("PATH", ""))
    # The sibling is the probe, so there is no loop to run into.
    completed = subprocess.run([place(argv0), "a"], executable=place(executable), cwd="/", env=env,
                               stdin=subprocess.DEVNULL, capture_output=True, timeout=60)
    assert (completed.returncode, completed.stderr) == (0, b"")
    assert sandbox.record().argv == [sandbox.sibling.encode(), b"a"]
