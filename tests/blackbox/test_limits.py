"""The launcher at the kernel's limits: what the kernel accepts, zund receives whole.

The size tests run under a stack limit set in the child, because the kernel
derives the room for arguments and environment from it; the outcome then does
not depend on the shell that started the tests.
"""

import errno
import resource
import subprocess

import pytest

from harness import Sandbox, failure_line, os_error_text, unavailable

STACK_LIMIT = 8 << 20  # gives the usual 2 MiB for arguments and environment

# The kernel refuses any single argument or variable longer than 32 pages,
# counting its terminating zero: nothing longer can even reach the launcher.
LARGEST_STRING = 32 * 4096 - 1


def with_stack_limit(size):
    hard = resource.getrlimit(resource.RLIMIT_STACK)[1]
    if hard != resource.RLIM_INFINITY and hard < size:
        unavailable(f"the hard stack limit ({hard} bytes) is below the {size} bytes this test needs")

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


def launch(sandbox, args, env):
    result = sandbox.run(args, env=env, preexec_fn=with_stack_limit(STACK_LIMIT))
    assert (result.returncode, result.stderr) == (0, b"")
    assert result.record is not None, "zund did not run"
    return result.record


def test_hundred_thousand_arguments_arrive_in_order(sandbox):
    args = [awkward_argument(index) for index in range(100_000)]
    record = launch(sandbox, args, {})
    assert len(record.argv) == 1 + len(args)
    assert record.argv == [sandbox.sibling.encode(), *args]


def test_largest_single_argument_arrives_whole(sandbox):
    largest = patterned_bytes(LARGEST_STRING)
    record = launch(sandbox, [b"before", largest, b"after"], {})
    assert record.argv == [sandbox.sibling.encode(), b"before", largest, b"after"]


def test_largest_single_variable_arrives_whole(sandbox):
    value = patterned_bytes(LARGEST_STRING - len(b"HUGE="))
    record = launch(sandbox, [], {b"HUGE": value})
    assert record.env == [b"HUGE=" + value]


def test_ten_thousand_variables_pass_unchanged(sandbox):
    env = {b"ZUND_VARIABLE_%05d" % index: awkward_argument(index).replace(b"=", b"-") for index in range(10_000)}
    env[b"EMPTY"] = b""
    env[b"WITH_EQUALS"] = b"a=b=c"
    record = launch(sandbox, [b"x"], env)
    assert record.env == [name + b"=" + value for name, value in env.items()]


class TotalSize:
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

    def __init__(self, sandbox):
        self.sandbox = sandbox
        self.args = [awkward_argument(index) for index in range(2_000)]
        self.env = {b"ZUND_VARIABLE_%04d" % index: patterned_bytes(index % 300).replace(b"=", b"-")
                    for index in range(500)}
        self.largest_fitting = self.find_largest_fitting_padding()

    def padding(self, size):
        share, rest = divmod(size, self.PADDING_PIECES)
        return [b"p" * (share + (piece < rest)) for piece in range(self.PADDING_PIECES)]

    def starts_directly(self, size):
        sibling = self.sandbox.sibling
        try:
            subprocess.run([sibling, *self.args, *self.padding(size)], executable=sibling, env=self.env,
                           cwd=self.sandbox.directory, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                           preexec_fn=with_stack_limit(self.STACK), check=True, timeout=60)
        except OSError as error:
            if error.errno != errno.E2BIG:
                raise
            return False
        return True

    def find_largest_fitting_padding(self):
        fits, refused = 0, self.STACK // 4
        assert self.starts_directly(fits) and not self.starts_directly(refused)
        while refused - fits > 1:
            middle = (fits + refused) // 2
            if self.starts_directly(middle):
                fits = middle
            else:
                refused = middle
        return fits

    def launch(self, padding_size):
        return self.sandbox.run([*self.args, *self.padding(padding_size)], argv0="z", env=self.env,
                                preexec_fn=with_stack_limit(self.STACK))


@pytest.fixture(scope="module")
def total_size():
    with Sandbox() as sandbox:
        yield TotalSize(sandbox)


def test_at_the_limit_everything_arrives(total_size):
    result = total_size.launch(total_size.largest_fitting)
    assert (result.returncode, result.stderr) == (0, b"")
    assert result.record is not None, "zund did not run"
    assert result.record.argv == [total_size.sandbox.sibling.encode(), *total_size.args,
                                  *total_size.padding(total_size.largest_fitting)]
    assert result.record.env == [name + b"=" + value for name, value in total_size.env.items()]


def test_one_byte_over_the_limit_is_reported(total_size):
    result = total_size.launch(total_size.largest_fitting + 1)
    assert result.stderr == failure_line(os_error_text(errno.E2BIG))
    assert result.returncode == 126
    assert result.record is None, "zund ran although the kernel refused it"
