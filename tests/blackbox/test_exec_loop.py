"""A zund that leads back to zund-cli: the launcher says so and ends, instead of executing itself forever."""

import errno
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import Sandbox, failure_line, os_error_text

LOOP_LINE = failure_line(os_error_text(errno.ELOOP))
# A loop spins through execs as fast as the kernel runs them; a guard that
# works ends within a few of them.
TIMEOUT = 10


class ExecLoopTest(unittest.TestCase):
    def run_launcher(self, argv, **options):
        """Runs argv[0] (or `executable`) and returns (status, stderr); a hang fails the test rather than the suite."""
        try:
            completed = subprocess.run(argv, stdin=subprocess.DEVNULL, capture_output=True, timeout=TIMEOUT,
                                       **options)
        except subprocess.TimeoutExpired:
            self.fail(f"{argv} was still running after {TIMEOUT} s: it executes itself again and again")
        return completed.returncode, completed.stderr

    def test_a_zund_that_leads_back_is_reported_as_a_loop(self):
        with Sandbox(with_probe=False) as sandbox:
            path_env = dict(os.environ, PATH=sandbox.directory + ":" + os.environ.get("PATH", ""))
            # (how zund leads back, the command, its working directory, its environment)
            cases = {
                "symbolic link, launcher by absolute path": ("symlink", [sandbox.launcher], "/", None),
                "symbolic link, launcher by relative path": ("symlink", ["./zund-cli"], sandbox.directory, None),
                "symbolic link, launcher through PATH": ("symlink", ["zund-cli"], "/", path_env),
                "hard link": ("hardlink", [sandbox.launcher], "/", None),
                "copy named zund, run directly": ("copy", [sandbox.sibling], "/", None),
                "copy named zund, run through PATH": ("copy", ["zund"], "/", path_env),
            }
            for name, (how, argv, cwd, env) in cases.items():
                with self.subTest(name):
                    if os.path.lexists(sandbox.sibling):
                        os.unlink(sandbox.sibling)
                    {"symlink": lambda: os.symlink(sandbox.launcher, sandbox.sibling),
                     "hardlink": lambda: os.link(sandbox.launcher, sandbox.sibling),
                     "copy": lambda: shutil.copy2(sandbox.launcher, sandbox.sibling)}[how]()
                    self.assertEqual(self.run_launcher(argv, cwd=cwd, env=env), (126, LOOP_LINE))

    def test_links_and_names_that_lead_to_the_real_zund_still_launch(self):
        with Sandbox() as sandbox:
            elsewhere = tempfile.mkdtemp(prefix="zund-cli-path-")
            self.addCleanup(shutil.rmtree, elsewhere)
            # A link named zund on PATH, pointing at the real zund-cli: it is run
            # by that name, and starts the real zund beside the launcher.
            os.symlink(sandbox.launcher, os.path.join(elsewhere, "zund"))
            path_env = dict(os.environ, PATH=elsewhere + ":" + os.environ.get("PATH", ""))
            ways = {
                "a link named zund on PATH": (["zund", "a"], None, path_env),
                "the link named zund by its path": ([os.path.join(elsewhere, "zund"), "a"], None, None),
                "argument 0 set to the sibling's path": ([sandbox.sibling, "a"], sandbox.launcher, None),
            }
            for name, (argv, executable, env) in ways.items():
                with self.subTest(name):
                    sandbox.clear_record()
                    self.assertEqual(self.run_launcher(argv, executable=executable, cwd="/", env=env), (0, b""))
                    self.assertEqual(sandbox.record().argv, [sandbox.sibling.encode(), b"a"])


if __name__ == "__main__":
    unittest.main()
