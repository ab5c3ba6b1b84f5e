"""Many launches at once: each one delivers exactly what was sent, and nothing more.

ZUND_LOAD_LAUNCHES changes the number of launches for a quick local run; CI
uses the default.
"""

import os
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor

import pytest

from harness import QEMU_LOAD, Sandbox, skip_when_emulated

LAUNCHES = int(os.environ.get("ZUND_LOAD_LAUNCHES", "10000"))
CONCURRENCY = 8
SHOWN_FAILURES = 10


class Worker:
    """One sandbox of its own (the probe writes its record beside itself) and one descriptor to hand on."""

    def __init__(self, number):
        self.sandbox = Sandbox()
        self.sibling = self.sandbox.sibling.encode()
        self.given_path = self.sandbox.path("given")
        with open(self.given_path, "wb"):
            pass
        self.given_fd = os.open(self.given_path, os.O_RDONLY)
        self.number = number

    def close(self):
        os.close(self.given_fd)
        self.sandbox.cleanup()

    def launch_and_check(self, launch):
        token = b"launch-%d-%d" % (self.number, launch)
        args = [token, b"", b"two words", b"\xff\x80 not utf-8"]
        env = {b"ZUND_LOAD_TOKEN": b"env-" + token, b"LC_ALL": b"C"}
        result = self.sandbox.run(args, env=env, stdout=subprocess.DEVNULL, pass_fds=(self.given_fd,))
        if (result.returncode, result.stderr) != (0, b""):
            return f"exit {result.returncode}, stderr {result.stderr!r}"
        record = result.record
        if record is None:
            return "zund did not run"
        if record.argv != [self.sibling, *args]:
            return f"argv {record.argv!r}"
        if record.env != [name + b"=" + value for name, value in env.items()]:
            return f"environment {record.env!r}"
        given = {0: "/dev/null", 1: "/dev/null", 2: "pipe:", self.given_fd: self.given_path}
        if sorted(record.fds) != sorted(given) or any(
                not record.fds[fd][0].startswith(target) for fd, target in given.items()):
            return f"descriptors {record.fds!r}, given {sorted(given)}"
        return None


@pytest.fixture
def workers():
    skip_when_emulated(QEMU_LOAD)
    workers = [Worker(number) for number in range(CONCURRENCY)]
    yield workers
    for worker in workers:
        worker.close()


def test_every_launch_under_load_delivers_exactly_what_was_sent(workers):
    failures = []
    lock = threading.Lock()

    def run_share(worker):
        for launch in range(worker.number, LAUNCHES, CONCURRENCY):
            problem = worker.launch_and_check(launch)
            if problem is not None:
                with lock:
                    failures.append(f"launch {launch}: {problem}")

    started = time.monotonic()
    with ThreadPoolExecutor(CONCURRENCY) as pool:
        for finished in [pool.submit(run_share, worker) for worker in workers]:
            finished.result()
    elapsed = time.monotonic() - started

    print(f"\n{LAUNCHES} launches, {CONCURRENCY} at a time: {len(failures)} failed, {elapsed:.1f} s", file=sys.stderr)
    assert failures[:SHOWN_FAILURES] == [], f"{len(failures)} of {LAUNCHES} launches failed"
