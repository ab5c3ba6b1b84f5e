"""The launcher at the kernel's limits: what the kernel accepts, zund receives whole.

The size tests run under a stack limit set in the child, because the kernel
derives the room for arguments and environment from it; the outcome then does
not depend on the shell that started the tests.
"""

import errno
import os
import re
import resource
import subprocess
import tempfile
import unittest

from harness import IN_CI, Sandbox, failure_line, launcher_syscalls, os_error_text, startup_count, strace_command

STACK_LIMIT = 8 << 20  # gives the usual 2 MiB for arguments and environment

# The kernel refuses any single argument or variable longer than 32 pages,
# counting its terminating zero.
LARGEST_STRING = 32 * 4096 - 1

NAME_MAX = 255


def with_stack_limit(size):
    hard = resource.getrlimit(resource.RLIMIT_STACK)[1]
    if hard != resource.RLIM_INFINITY and hard < size:
        message = f"the hard stack limit ({hard} bytes) is below the {size} bytes this test needs"
        if IN_CI:
            raise AssertionError(message)
        raise unittest.SkipTest(message)

    def apply():
        resource.setrlimit(resource.RLIMIT_STACK, (size, hard))
    return apply


def awkward_argument(index):
    """Arguments of every kind a careless copy would damage: empty, spaced, multi-line, not UTF-8."""
    shapes = (b"%d", b"", b"two words %d", b"line\nbreak %d", b"\xff\xfe%d\x80", b"-%d", b"=%d=")
    return shapes[index % len(shapes)].replace(b"%d", str(index).encode())


def patterned_bytes(length):
    """Every non-zero byte value, repeated: a lost, moved or changed byte shows up."""
    cycle = bytes(range(1, 256))
    return (cycle * (length // len(cycle) + 1))[:length]


class ArgumentAndEnvironmentSizes(unittest.TestCase):
    def setUp(self):
        self.sandbox = Sandbox()
        self.addCleanup(self.sandbox.cleanup)
        self.sibling = self.sandbox.sibling.encode()

    def launch(self, args, env):
        result = self.sandbox.run(args, env=env, preexec_fn=with_stack_limit(STACK_LIMIT))
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertIsNotNone(result.record, "zund did not run")
        return result.record

    def test_hundred_thousand_arguments_arrive_in_order(self):
        args = [awkward_argument(index) for index in range(100_000)]
        record = self.launch(args, {})
        self.assertEqual(len(record.argv), 1 + len(args))
        self.assertEqual(record.argv, [self.sibling, *args])

    def test_largest_single_argument_arrives_whole(self):
        largest = patterned_bytes(LARGEST_STRING)
        record = self.launch([b"before", largest, b"after"], {})
        self.assertEqual(record.argv, [self.sibling, b"before", largest, b"after"])
        # Nothing longer can even reach the launcher, so this is the largest
        # argument it will ever have to forward.
        with self.assertRaises(OSError) as refused:
            self.sandbox.run([largest + b"!"], env={}, preexec_fn=with_stack_limit(STACK_LIMIT))
        self.assertEqual(refused.exception.errno, errno.E2BIG)

    def test_largest_single_variable_arrives_whole(self):
        value = patterned_bytes(LARGEST_STRING - len(b"HUGE="))
        record = self.launch([], {b"HUGE": value})
        self.assertEqual(record.env, [b"HUGE=" + value])

    def test_ten_thousand_variables_pass_unchanged(self):
        env = {b"ZUND_VARIABLE_%05d" % index: awkward_argument(index).replace(b"=", b"-")
               for index in range(10_000)}
        env[b"EMPTY"] = b""
        env[b"WITH_EQUALS"] = b"a=b=c"
        record = self.launch([b"x"], env)
        self.assertEqual(record.env, [name + b"=" + value for name, value in env.items()])


class TotalSizeLimit(unittest.TestCase):
    """Arguments plus environment around the largest total the kernel accepts.

    The kernel allows a quarter of the stack limit for the strings of the
    program path, the arguments and the environment, each with its terminating
    zero, less 8 bytes per argument and variable for the pointers to them. The
    launcher hands zund exactly what a direct start of zund by its absolute path
    would get, so the boundary is found by starting the probe directly; at that
    boundary everything must arrive through the launcher, and one byte more must
    give the launcher's E2BIG report.

    The launcher's own start costs less than its start of zund: it is started
    by its path with the one-letter argument 0 "z", while zund gets its absolute
    path both as program path and as argument 0. One byte over the boundary the
    launcher therefore still starts (a refusal of the launcher itself would
    raise OSError here), and only its start of zund is refused.
    """

    STACK = 1 << 20  # 256 KiB for arguments and environment
    PADDING_PIECES = 4  # the padding is split so that no piece reaches LARGEST_STRING

    @classmethod
    def setUpClass(cls):
        cls.sandbox = Sandbox()
        cls.addClassCleanup(cls.sandbox.cleanup)
        cls.args = [awkward_argument(index) for index in range(2_000)]
        cls.env = {b"ZUND_VARIABLE_%04d" % index: patterned_bytes(index % 300).replace(b"=", b"-")
                   for index in range(500)}
        cls.largest_fitting = cls.find_largest_fitting_padding()

    @classmethod
    def padding(cls, size):
        share, rest = divmod(size, cls.PADDING_PIECES)
        return [b"p" * (share + (piece < rest)) for piece in range(cls.PADDING_PIECES)]

    @classmethod
    def starts_directly(cls, size):
        sibling = cls.sandbox.sibling
        try:
            subprocess.run([sibling, *cls.args, *cls.padding(size)], executable=sibling, env=cls.env,
                           cwd=cls.sandbox.directory, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           preexec_fn=with_stack_limit(cls.STACK), check=True, timeout=60)
        except OSError as error:
            if error.errno != errno.E2BIG:
                raise
            return False
        return True

    @classmethod
    def find_largest_fitting_padding(cls):
        fits, refused = 0, cls.STACK // 4
        assert cls.starts_directly(fits) and not cls.starts_directly(refused)
        while refused - fits > 1:
            middle = (fits + refused) // 2
            if cls.starts_directly(middle):
                fits = middle
            else:
                refused = middle
        return fits

    def launch(self, padding_size):
        return self.sandbox.run([*self.args, *self.padding(padding_size)], argv0="z", env=self.env,
                                preexec_fn=with_stack_limit(self.STACK))

    def test_at_the_limit_everything_arrives(self):
        result = self.launch(self.largest_fitting)
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertIsNotNone(result.record, "zund did not run")
        self.assertEqual(result.record.argv,
                         [self.sandbox.sibling.encode(), *self.args, *self.padding(self.largest_fitting)])
        self.assertEqual(result.record.env, [name + b"=" + value for name, value in self.env.items()])

    def test_one_byte_over_the_limit_is_reported(self):
        result = self.launch(self.largest_fitting + 1)
        self.assertEqual(result.stderr, failure_line(os_error_text(errno.E2BIG)))
        self.assertEqual(result.returncode, 126)
        self.assertIsNone(result.record, "zund ran although the kernel refused it")


class LongOwnPath(unittest.TestCase):
    """An own path far longer than the first buffer the launcher reads it into."""

    OWN_PATH_LENGTH = 4000

    def setUp(self):
        root = tempfile.TemporaryDirectory(prefix="zund-cli-test-")
        self.addCleanup(root.cleanup)
        self.root = os.path.realpath(root.name)
        launcher_name = "zund-cli"
        directory = deep_directory(self.root, self.OWN_PATH_LENGTH - len("/" + launcher_name))
        self.sandbox = Sandbox(directory, launcher_name=launcher_name)
        self.assertEqual(len(self.sandbox.launcher), self.OWN_PATH_LENGTH)

    def test_sibling_of_a_4000_byte_path_is_launched(self):
        result = self.sandbox.run([b"one", b"two"])
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        self.assertIsNotNone(result.record, "zund did not run")
        self.assertEqual(result.record.argv, [self.sandbox.sibling.encode(), b"one", b"two"])

    def test_a_full_buffer_is_read_again_until_the_path_fits(self):
        log = os.path.join(self.root, "strace.log")
        result = self.sandbox.run(command=strace_command("-e", "trace=execve,readlink", log=log))
        self.assertEqual((result.returncode, result.stderr), (0, b""))
        reads = [(int(size), int(returned))
                 for name, arguments, returned, _ in launcher_syscalls(log, self.sandbox.launcher)
                 if name == "readlink" and arguments.startswith('"/proc/self/exe"')
                 for size in re.findall(r", (\d+)$", arguments)]
        # A static C library reads the link once itself before main.
        reads = reads[startup_count("readlink"):]
        self.assertEqual([size for size, _ in reads], [256, 512, 1024, 2048, 4096], reads)
        *cut_off, last = reads
        for size, returned in cut_off:
            self.assertEqual(returned, size, f"a read that fitted was not the last one: {reads}")
        self.assertEqual(last[1], self.OWN_PATH_LENGTH, reads)
        self.assertLess(last[1], last[0], reads)
        self.assertEqual(sorted(set(reads)), reads, f"the buffer did not grow: {reads}")


def deep_directory(root, length):
    """Creates and returns a directory below `root` whose path is exactly `length` bytes long."""
    path = root
    while length - len(path) - 1 > NAME_MAX:
        path = os.path.join(path, "d" * 200)
    path = os.path.join(path, "e" * (length - len(path) - 1))
    os.makedirs(path)
    return path


if __name__ == "__main__":
    unittest.main()
