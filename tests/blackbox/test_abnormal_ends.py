"""Standard error that refuses the failure line: status 101, or death by SIGPIPE after the exec was tried."""

import os
import unittest

from harness import SIGPIPE, Sandbox, failure_line, killed_by, os_error_text, run_traced
from test_launch_failures import without_proc


def broken_pipe():
    """The writing end of a pipe whose reader has gone."""
    read_end, write_end = os.pipe()
    os.close(read_end)
    return write_end


class AbnormalEndTest(unittest.TestCase):
    def test_ends_when_standard_error_refuses_the_line(self):
        with Sandbox(with_probe=False) as sandbox:
            with open("/dev/full", "wb") as full:
                self.assertEqual(sandbox.run([], stderr=full).returncode, 101)
            pipe = broken_pipe()
            try:
                # The exec was tried, so SIGPIPE is back at its default action.
                self.assertEqual(sandbox.run([], stderr=pipe).returncode, killed_by(SIGPIPE))
            finally:
                os.close(pipe)

    def test_no_reader_before_the_exec_was_tried_gives_101(self):
        # SIGPIPE is still ignored while the own path is read, so the write
        # fails with EPIPE, which the internal-failure report cannot deliver either.
        with Sandbox() as sandbox:
            pipe = broken_pipe()
            try:
                self.assertEqual(without_proc(sandbox, stderr=pipe).returncode, 101)
                traced = run_traced(sandbox, inject=["readlink:error=EACCES"], stderr=pipe)
                self.assertEqual(traced.result.returncode, 101)
                self.assertIn(("write", '2, "zund-cli: failed to launch ", 27', "-1", "EPIPE"), traced.calls)
            finally:
                os.close(pipe)

    def test_descriptor_2_closed_at_start_hides_the_line_and_keeps_126(self):
        with Sandbox(with_probe=False) as sandbox:
            traced = run_traced(sandbox, stderr=None, preexec_fn=lambda: os.close(2))
            self.assertEqual(traced.result.returncode, 126)
            written = [int(result) for name, arguments, result, _ in traced.calls
                       if name == "write" and arguments.startswith("2, ")]
            # Eight pieces, each accepted whole by /dev/null on descriptor 2.
            self.assertEqual(len(written), 8)
            self.assertEqual(sum(written), len(failure_line(os_error_text(2))))


if __name__ == "__main__":
    unittest.main()
