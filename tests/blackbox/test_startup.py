"""The state the launcher puts the process in, as zund finds it."""

import os
import signal
import unittest

from harness import Sandbox, run_traced


def closing(*fds):
    return lambda: [os.close(fd) for fd in fds]


class StandardDescriptorTest(unittest.TestCase):
    def test_closed_descriptors_are_reopened_on_dev_null_and_inherited(self):
        cases = {
            "0 closed": ((0,), ["poll", "openat"]),
            "1 closed": ((1,), ["poll", "openat"]),
            "0 and 2 closed": ((0, 2), ["poll", "openat", "dup"]),
            "all three closed": ((0, 1, 2), ["poll", "openat", "dup", "dup"]),
            "all open": ((), ["poll"]),
        }
        for name, (closed, calls) in cases.items():
            with self.subTest(name), Sandbox() as sandbox:
                # Each standard descriptor starts on a file of its own, so that
                # one left alone is told from one repaired.
                given = [sandbox.path(name) for name in ("in", "out", "err")]
                for path in given:
                    open(path, "w").close()
                with open(given[0]) as stdin, open(given[1], "w") as stdout, open(given[2], "w") as stderr:
                    traced = run_traced(sandbox, ["x"], trace=["poll", "fcntl", "open", "openat", "dup", "dup2",
                                                               "dup3", "execve"],
                                        stdin=stdin, stdout=stdout, stderr=stderr, preexec_fn=closing(*closed))
                passed = traced.result.record.fds
                self.assertEqual(traced.result.returncode, 0)
                names = traced.names()
                # What the dynamic loader opens before main is not the launcher's doing.
                self.assertEqual(names[names.index("poll"):], calls)
                for fd in (0, 1, 2):
                    if fd in closed:
                        self.assertEqual(passed[fd], ("/dev/null", os.O_RDWR, 0), f"descriptor {fd}")
                    else:
                        self.assertEqual(passed[fd][0], given[fd], f"descriptor {fd} was left alone")
                self.assertEqual(sorted(passed), [0, 1, 2], "no descriptor beyond the standard three")


class SignalStateTest(unittest.TestCase):
    def test_zund_gets_sigpipe_at_default_and_everything_else_as_given(self):
        def parent_state():
            signal.signal(signal.SIGPIPE, signal.SIG_IGN)
            signal.signal(signal.SIGUSR2, signal.SIG_IGN)
            signal.pthread_sigmask(signal.SIG_SETMASK, {signal.SIGUSR1, signal.SIGTERM})

        with Sandbox() as sandbox:
            result = sandbox.run([], preexec_fn=parent_state, restore_signals=False)
            self.assertEqual(result.returncode, 0, result.stderr)
            ignored = result.record.signal_set("SigIgn")
            self.assertNotIn(signal.SIGPIPE, ignored)
            self.assertIn(signal.SIGUSR2, ignored)
            self.assertEqual(result.record.signal_set("SigBlk"), {signal.SIGUSR1, signal.SIGTERM})

    def test_a_parent_with_default_signals_passes_them_on_unchanged(self):
        with Sandbox() as sandbox:
            result = sandbox.run([], preexec_fn=lambda: signal.pthread_sigmask(signal.SIG_SETMASK, set()))
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(result.record.signal_set("SigIgn"), set())
            self.assertEqual(result.record.signal_set("SigBlk"), set())


if __name__ == "__main__":
    unittest.main()
