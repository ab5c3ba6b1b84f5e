"""The launcher short of memory: it reaches the exec of zund, or it ends by the memory line and SIGABRT.

The limits are set by prlimit between strace and the launcher, so that only
the launcher (and what it starts) runs under them; the trace tells whether the
launcher got as far as its own first call and whether it executed zund.
"""

import os
import re
import signal
import unittest

from harness import (SIGABRT, Sandbox, killed_by, launcher_syscalls, require_tool, skip_when_sanitized,
                     strace_command)

BARE = os.environ.get("ZUND_CLI_PLATFORM") == "bare"
MEMORY_LINE = re.compile(rb"\Amemory allocation of \d+ bytes failed\n\Z")
# 150,000 one-byte arguments: the argument vector of zund, one pointer per
# argument (1.2 MB), is the one block the launcher allocates that grows with
# them, so there is a range of address-space limits under which it starts but
# cannot make that block. (Long arguments cost it nothing: it copies none.)
LARGE_ARGUMENTS = [str(index % 10) for index in range(150000)]


def ignore_and_block_sigabrt():
    signal.signal(signal.SIGABRT, signal.SIG_IGN)
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGABRT})


class MemoryLimits(unittest.TestCase):
    def setUp(self):
        skip_when_sanitized("the sanitizer runtime reserves more address space than these limits allow")
        self.prlimit = require_tool("prlimit")
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.cleanup)

    def run_limited(self, limit, args=(), **options):
        """The result, whether the launcher reached its own first call, and whether it called the execve of zund.

        An execve that the kernel fails late, past its point of no return, kills the process by SIGSEGV: the
        launcher still got that far."""
        log = self.sandbox.path("limited.strace")
        result = self.sandbox.run(args, command=strace_command(log=log) + [self.prlimit, limit, "--"], **options)
        # Before the poll run only the kernel, and over the C library its loader and start-up.
        reached_poll = "poll" in (name for name, *_ in launcher_syscalls(log, self.sandbox.launcher))
        with open(log, encoding="utf-8", errors="replace") as trace:
            executed_zund = re.search(r'^execve\("' + re.escape(self.sandbox.sibling) + r'",', trace.read(),
                                      re.MULTILINE) is not None
        return result, reached_poll, executed_zund

    def test_exhausted_memory_ends_by_the_memory_line_and_sigabrt_whatever_the_caller_set(self):
        memory_ends = []
        for limit in range(1 << 20, 16 << 20, 256 << 10):
            with self.subTest(address_space=limit):
                result, ran, executed_zund = self.run_limited(f"--as={limit}", LARGE_ARGUMENTS,
                                                              preexec_fn=ignore_and_block_sigabrt)
                if not ran or executed_zund:
                    continue  # the launcher could not start at all, or the launch was made
                # SIGABRT ignored and blocked by the caller still ends the process.
                self.assertEqual((result.returncode, bool(MEMORY_LINE.match(result.stderr))), (killed_by(SIGABRT), True),
                                 result.stderr)
                memory_ends.append(limit)
        self.assertTrue(memory_ends, "no limit left the launcher running but short of memory for its copies")

    @unittest.skipUnless(BARE, "over the C library, its own start-up needs more than this before the launcher runs")
    def test_a_tiny_data_limit_still_reaches_zund(self):
        for limit in (16 << 10, 64 << 10):
            with self.subTest(data=limit):
                result, ran, executed_zund = self.run_limited(f"--data={limit}", ["x"])
                self.assertTrue(ran, result)
                if not executed_zund:
                    self.assertEqual(result.returncode, killed_by(SIGABRT))
                    self.assertRegex(result.stderr, MEMORY_LINE)


if __name__ == "__main__":
    unittest.main()
