"""Clears, or checks, the directory where a sanitized build's tests leave sanitizer output.

The asan test preset sends everything the sanitizers print to files here
(log_path), so that standard error stays the launcher's own bytes for the
black-box tests that compare it exactly. Any report found afterwards fails.
"""

import os
import re
import shutil
import sys

# The memory-exhaustion death tests ask for more than the sanitizer allocator
# can ever hand out; with allocator_may_return_null=1 it says so in this one
# line and returns null, which is exactly the path those tests exercise.
EXPECTED = [re.compile(rb"==\d+==WARNING: AddressSanitizer failed to allocate 0x[0-9a-f]+ bytes")]


def clear(directory):
    shutil.rmtree(directory, ignore_errors=True)
    os.makedirs(directory)


def check(directory):
    unexpected = []
    for name in sorted(os.listdir(directory)):
        with open(os.path.join(directory, name), "rb") as report:
            lines = report.read().splitlines()
        if any(not any(pattern.fullmatch(line) for pattern in EXPECTED) for line in lines):
            unexpected.append((name, b"\n".join(lines)))
    for name, text in unexpected:
        print(f"--- {name}", flush=True)
        sys.stdout.buffer.write(text + b"\n")
    print(f"{len(unexpected)} sanitizer report(s) in {directory}")
    return 1 if unexpected else 0


if __name__ == "__main__":
    action, directory = sys.argv[1:]
    sys.exit(clear(directory) if action == "clear" else check(directory))
