"""The own path comes from /proc/self/exe however long it is, and zund is looked for beside it."""

import os
import shutil
import subprocess
import tempfile
import unittest

from harness import Sandbox, hold_at_first_poll, run_traced, startup_count, wait_until_held


def directory_for_own_path(length):
    """A fresh directory in which the launcher's absolute path has exactly `length` bytes."""
    root = os.path.realpath(tempfile.mkdtemp(prefix="zund-cli-path-"))
    remaining = length - len(root) - len("/zund-cli")
    parts = []
    while remaining > 0:
        # Each component costs its name plus one "/".
        size = min(200, remaining - 1)
        if 0 < remaining - (size + 1) < 2:
            size -= 2
        parts.append("d" * size)
        remaining -= size + 1
    assert remaining == 0, remaining
    return root, os.path.join(root, *parts)


class OwnPathTest(unittest.TestCase):
    def test_long_paths_are_read_whole_with_one_more_readlink_per_doubling(self):
        for length, readlinks in [(255, 1), (256, 2), (511, 2), (512, 3), (1000, 3)]:
            with self.subTest(length=length):
                root, directory = directory_for_own_path(length)
                self.addCleanup(shutil.rmtree, root)
                with Sandbox(directory) as sandbox:
                    self.assertEqual(len(sandbox.launcher), length)
                    traced = run_traced(sandbox, ["x"], trace=["readlink", "execve"], cwd=directory)
                    self.assertEqual(traced.result.returncode, 0, traced.result.stderr)
                    self.assertEqual(traced.count("readlink") - startup_count("readlink"), readlinks)
                    self.assertEqual(traced.result.record.argv, [sandbox.sibling.encode(), b"x"])

    def test_a_path_that_is_not_text_is_kept_byte_for_byte(self):
        parent = tempfile.mkdtemp(prefix="zund-cli-bytes-")
        self.addCleanup(shutil.rmtree, parent)
        directory = os.path.join(os.fsencode(parent), b"\xff\xfe \n\x01")
        with Sandbox(os.fsdecode(directory)) as sandbox:
            result = sandbox.run(["y"])
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.record.argv, [os.fsencode(sandbox.sibling), b"y"])

    def test_a_launcher_deleted_while_it_starts_still_finds_zund(self):
        # The kernel then reports ".../zund-cli (deleted)"; the marker belongs
        # to the file name and goes with it. strace holds the launcher at its
        # first system call of its own, before it reads the link, while the
        # file is deleted.
        with Sandbox() as sandbox:
            log = sandbox.path("strace.log")
            process = subprocess.Popen(hold_at_first_poll(log) + [sandbox.launcher, "z"], cwd=sandbox.directory,
                                       stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
            wait_until_held(log)
            os.unlink(sandbox.launcher)
            _, stderr = process.communicate(timeout=30)
            self.assertEqual((process.returncode, stderr), (0, b""))
            with open(log) as trace:
                self.assertIn(' (deleted)"', trace.read())
            self.assertEqual(sandbox.record().argv, [sandbox.sibling.encode(), b"z"])


if __name__ == "__main__":
    unittest.main()
