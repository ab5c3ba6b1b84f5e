"""What zund receives: its own absolute path, then every argument byte for byte."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import Sandbox, exec_with_empty_argv


class ForwardingTest(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.cleanup)

    def test_arguments_arrive_byte_for_byte_and_in_order(self):
        cases = {
            "no arguments": [],
            "empty arguments keep their place": [b"", b"x", b""],
            "bytes that are not text": [b"\xff\xfe", b"\xc0\xaf", b"caf\xc3\xa9", b"\x01\x7f"],
            "newlines and blanks": [b"two\nlines", b" ", b"tab\there", b"\n"],
            "options are not the launcher's": [b"--help", b"--version", b"-h", b"--"],
        }
        for name, args in cases.items():
            with self.subTest(name):
                result = self.sandbox.run(args)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stderr, b"")
                self.assertEqual(result.record.argv, [self.sandbox.sibling.encode()] + args)

    def test_sibling_gets_its_absolute_path_however_the_launcher_was_called(self):
        elsewhere = tempfile.mkdtemp(prefix="zund-cli-link-")
        self.addCleanup(shutil.rmtree, elsewhere)
        link = os.path.join(elsewhere, "zund-cli")
        os.symlink(self.sandbox.launcher, link)
        # A decoy zund on PATH and beside the link must both be ignored.
        shutil.copy2("/bin/false", os.path.join(elsewhere, "zund"))
        path_env = dict(os.environ, PATH=elsewhere + ":" + os.environ.get("PATH", ""))
        sandbox_path_env = dict(os.environ, PATH=self.sandbox.directory + ":" + path_env["PATH"])
        # (argument 0, file executed, working directory, environment)
        ways = {
            "relative path": ("./zund-cli", None, self.sandbox.directory, None),
            "through PATH": ("zund-cli", None, "/", sandbox_path_env),
            "symbolic link in another directory": (link, None, elsewhere, path_env),
            "a first entry that names something else": ("not-the-launcher", self.sandbox.launcher, "/", None),
        }
        for name, (argv0, executable, cwd, env) in ways.items():
            with self.subTest(name):
                self.sandbox.clear_record()
                completed = subprocess.run([argv0, "a"], executable=executable, cwd=cwd, env=env,
                                           stdin=subprocess.DEVNULL, capture_output=True)
                self.assertEqual(completed.returncode, 0, completed.stderr)
                self.assertEqual(self.sandbox.record().argv, [self.sandbox.sibling.encode(), b"a"])

    def test_a_launcher_under_another_name_still_starts_zund(self):
        with Sandbox(launcher_name="renamed-tool") as renamed:
            result = renamed.run([b"x"])
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.record.argv, [renamed.sibling.encode(), b"x"])

    def test_an_empty_argument_vector_still_gives_zund_its_path(self):
        status, stderr = exec_with_empty_argv(self.sandbox.launcher)
        self.assertEqual((status, stderr), (0, b""))
        # Current kernels turn an empty vector into one empty entry, which the
        # launcher drops as its own name.
        self.assertEqual(self.sandbox.record().argv, [self.sandbox.sibling.encode()])

    def test_environment_is_passed_on_unchanged(self):
        env = {"ZUND_TEST": "value", "EMPTY": "", "ODD": "\udcff\n", "LANG": "de_DE.UTF-8"}
        env_bytes = sorted(os.fsencode(k) + b"=" + os.fsencode(v) for k, v in env.items())
        result = self.sandbox.run([], env=env)
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(sorted(result.record.env), env_bytes)

    def test_zund_is_the_same_process(self):
        # The probe runs in the very process that the test started.
        proc = subprocess.Popen([self.sandbox.launcher], cwd=self.sandbox.directory, stdin=subprocess.DEVNULL)
        proc.wait()
        self.assertEqual(proc.returncode, 0)
        self.assertEqual(int(self.sandbox.record().status["Pid"]), proc.pid)
        self.assertEqual(int(self.sandbox.record().status["PPid"]), os.getpid())

    def test_a_script_without_interpreter_line_runs_under_the_shell(self):
        with Sandbox(with_probe=False) as sandbox:
            with open(sandbox.sibling, "w") as script:
                script.write('printf "%s|" "$@" > "$(dirname "$0")/out"\n')
            os.chmod(sandbox.sibling, 0o755)
            result = sandbox.run(["a b", "c"])
            self.assertEqual((result.returncode, result.stderr), (0, b""))
            with open(sandbox.path("out"), "rb") as out:
                self.assertEqual(out.read(), b"a b|c|")


if __name__ == "__main__":
    unittest.main()
