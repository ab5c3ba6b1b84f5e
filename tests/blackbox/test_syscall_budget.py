"""The launch path is counted: on top of the C library's own start-up, the
launcher makes only the calls it needs, and the build it is tested in is linked
the way it claims to be.

The start-up calls are taken from a program that does nothing, linked the same
way and traced on the same machine, so no list of glibc's internals lives here.
"""

import collections
import os
import re
import struct
import subprocess
import unittest

from harness import (BASELINE, Sandbox, launcher_syscalls, require_tool, skip_when_sanitized, startup_calls,
                     strace_command)

STATIC = os.environ.get("ZUND_CLI_PLATFORM") in ("bare", "hosted-static")
# The bare platform has no C library, so no start-up of one: from its first
# instruction the launcher makes its own calls and nothing else.
BARE = os.environ.get("ZUND_CLI_PLATFORM") == "bare"

# What the launcher itself does, in this order, before the execve of zund:
# look at the standard descriptors, ignore SIGPIPE, find its own file, and set
# SIGPIPE back to default.
LAUNCHER_CALLS = ("poll", "rt_sigaction", "readlink", "rt_sigaction")

PT_DYNAMIC = 2
PT_INTERP = 3
PT_TLS = 7
# What a C runtime would run or set up before main; the bare entry does none of it.
START_UP_SECTIONS = {".init_array", ".preinit_array", ".ctors", ".init", ".tdata", ".tbss", ".interp", ".dynamic"}

ARGUMENT_SETS = {
    "no arguments": (),
    "one argument": ("--help",),
    "empty and spaced arguments": ("", "two words", "-"),
}


def segment_types(path):
    """The program header types of a 64-bit little-endian ELF file."""
    with open(path, "rb") as file:
        header = file.read(64)
        assert header[:6] == b"\x7fELF\x02\x01", f"{path} is not a 64-bit little-endian ELF file"
        phoff, = struct.unpack_from("<Q", header, 32)
        phentsize, phnum = struct.unpack_from("<HH", header, 54)
        file.seek(phoff)
        table = file.read(phentsize * phnum)
    return {struct.unpack_from("<I", table, index * phentsize)[0] for index in range(phnum)}


class SyscallBudget(unittest.TestCase):

    def setUp(self):
        skip_when_sanitized("the sanitizer runtime makes system calls of its own around the launcher's")
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.cleanup)
        self.startup = startup_calls()
        if not BARE:
            self.assertTrue(self.startup, "the baseline's start-up calls were not seen")

    def traced_launch(self, args):
        log = self.sandbox.path("launch.strace")
        result = self.sandbox.run(args, command=strace_command(log=log))
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIsNotNone(result.record, "zund was not started")
        self.assertEqual(result.record.argv[1:], [argument.encode() for argument in args])
        return launcher_syscalls(log, self.sandbox.launcher)

    def test_only_the_launchers_own_calls_come_on_top_of_start_up(self):
        for case, args in ARGUMENT_SETS.items():
            with self.subTest(case):
                calls = self.traced_launch(args)
                names = [name for name, *_ in calls]
                beyond_startup = collections.Counter(names) - collections.Counter(self.startup)
                self.assertEqual(beyond_startup, collections.Counter(LAUNCHER_CALLS),
                                 f"launch: {names}\nstart-up alone: {self.startup}")
                # Plus the execve of zund, which ends the list.
                self.assertLessEqual(len(calls) + 1, len(self.startup) + len(LAUNCHER_CALLS) + 1)

    @unittest.skipUnless(BARE, "this build runs over the C library, whose start-up makes calls of its own")
    def test_a_bare_build_makes_exactly_the_launchers_calls_and_the_exec(self):
        self.assertEqual(self.startup, [], "a program that does nothing made system calls")
        for case, args in ARGUMENT_SETS.items():
            with self.subTest(case):
                names = [name for name, *_ in self.traced_launch(args)]
                self.assertEqual(tuple(names), LAUNCHER_CALLS, "the calls before the execve that started zund")

    @unittest.skipUnless(BARE, "this build runs over the C library, whose start-up runs constructors and sets up TLS")
    def test_a_bare_build_has_nothing_to_run_before_its_entry(self):
        readelf = require_tool("readelf")
        for program in (self.sandbox.launcher, BASELINE):
            with self.subTest(program):
                self.assertFalse(segment_types(program) & {PT_INTERP, PT_DYNAMIC, PT_TLS})
                listing = subprocess.run([readelf, "-SW", program], check=True, stdout=subprocess.PIPE,
                                         text=True).stdout
                sections = set(re.findall(r"\]\s+(\.\S+)", listing))
                self.assertTrue(sections, listing)
                self.assertFalse(sections & START_UP_SECTIONS, listing)

    def test_the_launchers_own_calls_are_the_last_before_the_exec(self):
        calls = self.traced_launch(("a",))
        own = calls[-len(LAUNCHER_CALLS):]
        self.assertEqual(tuple(name for name, *_ in own), LAUNCHER_CALLS, calls)
        poll, ignore, readlink, restore = (arguments for _, arguments, *_ in own)
        self.assertRegex(poll, r"^\[\{fd=0, events=0\}, \{fd=1, events=0\}, \{fd=2, events=0\}\], 3, 0$")
        self.assertRegex(ignore, r"^SIGPIPE, \{sa_handler=SIG_IGN,")
        self.assertTrue(readlink.startswith('"/proc/self/exe", '), readlink)
        self.assertRegex(restore, r"^SIGPIPE, \{sa_handler=SIG_DFL,")

    @unittest.skipUnless(STATIC, "this build links the launcher dynamically (ZUND_CLI_PLATFORM=hosted-dynamic)")
    def test_a_static_build_has_no_dynamic_loader_to_run(self):
        for program in (self.sandbox.launcher, BASELINE):
            with self.subTest(program):
                self.assertFalse(segment_types(program) & {PT_INTERP, PT_DYNAMIC},
                                 f"{program} asks for the dynamic loader")


if __name__ == "__main__":
    unittest.main()
