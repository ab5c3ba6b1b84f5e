#!/usr/bin/env python3
"""Counts what the tests ran of src/, from the coverage build's gcov counters, with gcovr.

  coverage_report.py clear BUILD_DIRECTORY
  coverage_report.py report GCOVR SOURCE_DIRECTORY BUILD_DIRECTORY

`clear` removes the counters of an earlier run, so that a report counts one run of the tests. `report` writes
BUILD_DIRECTORY/coverage-report/: index.html (each file's lines and branches, run or not), coverage.json (the
figures per file) and summary.txt, the table it also prints: lines, functions and branches of each file and in all.
"""

import json
import os
import subprocess
import sys

# The errno-text generator runs at build time, over the C library, and no test runs it: its output, the table,
# is what the tests check.
NOT_COUNTED = [r"src/platform/bare/error_table_generator\.cpp"]


def clear(build):
    for directory, _, files in os.walk(build):
        for name in files:
            if name.endswith(".gcda"):
                os.unlink(os.path.join(directory, name))


def figure(covered, total):
    percent = 100.0 * covered / total if total else 100.0
    return f"{percent:5.1f}% {covered:>4}/{total:<4}"


def report(gcovr, source, build):
    output = os.path.join(build, "coverage-report")
    os.makedirs(output, exist_ok=True)
    summary_json = os.path.join(output, "coverage.json")
    command = [gcovr, "--root", source, "--object-directory", build, "--filter", os.path.join(source, "src/"),
               # A branch that the compiler made for a line with no condition in the source (a destructor's, a
               # call's) is no branch of the program's.
               "--exclude-unreachable-branches", "--exclude-throw-branches",
               "--json-summary", summary_json, "--json-summary-pretty",
               "--html-details", os.path.join(output, "index.html")]
    for pattern in NOT_COUNTED:
        command += ["--exclude", os.path.join(source, pattern)]
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    with open(summary_json, encoding="utf-8") as file:
        data = json.load(file)
    width = max(len(entry["filename"]) for entry in data["files"])
    rows = [f"{'':{width}} {'lines':>15} {'functions':>15} {'branches':>15}"]
    for entry in sorted(data["files"], key=lambda entry: entry["filename"]):
        rows.append(f"{entry['filename']:{width}} {figure(entry['line_covered'], entry['line_total'])} "
                    f"{figure(entry['function_covered'], entry['function_total'])} "
                    f"{figure(entry['branch_covered'], entry['branch_total'])}")
    rows.append(f"{'src/ in all':{width}} {figure(data['line_covered'], data['line_total'])} "
                f"{figure(data['function_covered'], data['function_total'])} "
                f"{figure(data['branch_covered'], data['branch_total'])}")
    text = "\n".join(rows) + "\n"
    with open(os.path.join(output, "summary.txt"), "w", encoding="utf-8") as file:
        file.write(text)
    sys.stdout.write(text + f"(each line and branch in {os.path.join(output, 'index.html')})\n")


def main(arguments):
    if arguments[:1] == ["clear"] and len(arguments) == 2:
        clear(arguments[1])
    elif arguments[:1] == ["report"] and len(arguments) == 4:
        report(*arguments[1:])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
