#!/usr/bin/env python3
"""The package check on the tree as it is: the lists of tools/setup.sh cover the test stage, and a
copy of older lists that put the benchmarks' RapidJSON under the bench purpose only (while the
test build compiles the benchmarks) fails, naming the header's package, its includer and the
purpose. The stage is looked at once; both lists are checked against what it found.

    python3 tools/tests/check-packages-test.py WORK_DIR
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "..", "check-packages.py")
SETUP = os.path.join(HERE, "..", "setup.sh")
OLD_SETUP = os.path.join(HERE, "data", "setup-before-rapidjson.sh")


def check(*args):
    r = subprocess.run([sys.executable, CHECK] + list(args), capture_output=True, text=True)
    return r.returncode, r.stdout + r.stderr


def main():
    work = sys.argv[1]
    os.makedirs(work, exist_ok=True)
    needs = os.path.join(work, "needs-test.json")
    failures = []

    code, out = check("test", "--work", work, "--setup", SETUP, "--needs-out", needs)
    if code != 0:
        failures.append(f"the current lists should pass the test stage:\n{out}")

    if os.path.exists(needs):
        code, out = check("test", "--needs-in", needs, "--setup", OLD_SETUP)
        expected = ["test stage:", "rapidjson-dev", "included by bench/document.cpp", "test_packages"]
        if code != 1 or not all(e in out for e in expected):
            failures.append(f"the old lists should fail on rapidjson-dev (exit {code}):\n{out}")
        other = [line for line in out.splitlines() if "rapidjson-dev" not in line and line.strip()]
        # The old lists predate the bidirectional shaping too (FriBidi, its command-line tool and
        # HarfBuzz's hb-shape); nothing else may be reported.
        other = [line for line in other
                 if "libharfbuzz-bin" not in line and "libfribidi-dev" not in line and "libfribidi-bin" not in line]
        if other:
            failures.append("the old lists should fail on nothing else:\n" + "\n".join(other))

    for f in failures:
        print("FAIL: " + f)
    if not failures:
        print("package check: passes on the current lists, fails on the old ones for rapidjson-dev")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
