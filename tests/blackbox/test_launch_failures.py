"""A launch that cannot be made: one exact line on standard error, status 126."""

import errno
import os
import unittest

from harness import (Sandbox, failure_line, os_error_text, require_root, require_tool, run_traced,
                     skip_when_sanitized)

PROC_MISSING = failure_line(b"no /proc/self/exe available. Is /proc mounted?")


def without_proc(sandbox, *args, **run_options):
    """Runs the launcher in a mount namespace of its own where /proc is unmounted."""
    skip_when_sanitized("without /proc the sanitizer runtime finds no stack bounds and no leak check can run")
    require_root()
    unshare = require_tool("unshare")
    script = 'umount -l /proc && exec "$0" "$@"'
    return sandbox.run(args, command=[unshare, "--mount", "--propagation", "private", "sh", "-c", script],
                       **run_options)


class LaunchFailureTest(unittest.TestCase):
    def test_each_cause_gives_its_exact_line_and_status_126(self):
        def missing(sandbox):
            os.unlink(sandbox.sibling)

        def not_executable(sandbox):
            os.chmod(sandbox.sibling, 0o644)

        def a_directory(sandbox):
            os.unlink(sandbox.sibling)
            os.mkdir(sandbox.sibling)

        def a_link_loop(sandbox):
            os.unlink(sandbox.sibling)
            os.symlink("zund", sandbox.sibling)

        cases = {
            "no zund beside the launcher": (missing, os_error_text(errno.ENOENT)),
            "zund without execute permission": (not_executable, os_error_text(errno.EACCES)),
            "zund is a directory": (a_directory, os_error_text(errno.EACCES)),
            "zund is a link to itself": (a_link_loop, os_error_text(errno.ELOOP)),
        }
        for name, (arrange, text) in cases.items():
            with self.subTest(name), Sandbox() as sandbox:
                arrange(sandbox)
                result = sandbox.run([b"--help"])
                self.assertEqual((result.returncode, result.stderr), (126, failure_line(text)))
                self.assertIsNone(result.record)

    def test_without_proc_the_line_says_so_and_nothing_is_started(self):
        with Sandbox() as sandbox:
            result = without_proc(sandbox, "x")
            self.assertEqual((result.returncode, result.stderr), (126, PROC_MISSING))
            self.assertIsNone(result.record)

    def test_without_proc_and_no_reader_on_stderr_the_status_is_101(self):
        # SIGPIPE is still ignored this early, so the write fails with EPIPE
        # and the report of that cannot be delivered either.
        with Sandbox() as sandbox:
            read_end, write_end = os.pipe()
            os.close(read_end)
            try:
                result = without_proc(sandbox, stderr=write_end)
            finally:
                os.close(write_end)
            self.assertEqual(result.returncode, 101)

    def test_no_stat_or_access_check_comes_before_the_exec(self):
        with Sandbox() as sandbox:
            os.unlink(sandbox.sibling)
            traced = run_traced(sandbox)
            self.assertEqual(traced.result.returncode, 126)
            sibling = '"' + sandbox.sibling + '"'
            touching = [name for name, arguments, *_ in traced.calls if sibling in arguments]
            self.assertEqual(touching, ["execve"])


if __name__ == "__main__":
    unittest.main()
