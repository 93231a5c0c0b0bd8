#!/usr/bin/env python3
"""The examples of the README's "Use" section, run as written: every fenced `sh` block of that
section, in order, in one empty folder, with the built tool first on PATH as `nolvar-cli`. Each
block must exit 0 (an example of a failure says so with `|| ...`), and every command of the tool
has an example.

    python3 tools/tests/readme-examples-test.py BINARY_DIR WORK_DIR
"""
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
COMMANDS = ("info", "convert", "new", "templates", "stats", "spell", "find", "pages", "fonts")


def use_section(readme):
    start = readme.index("\n## Use\n")
    end = readme.find("\n## ", start + 1)
    return readme[start:end if end >= 0 else len(readme)]


def main():
    binary_dir, work = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    section = use_section(open(os.path.join(ROOT, "README.md"), encoding="utf-8").read())
    blocks = re.findall(r"^```sh\n(.*?)^```", section, re.S | re.M)
    if not blocks:
        print("README.md: the Use section has no sh examples")
        return 1

    failures = []
    used = set()
    for block in blocks:
        for line in block.splitlines():
            m = re.match(r"\s*nolvar-cli\s+(\S+)", line)
            if m:
                used.add(m.group(1))
    missing = [c for c in COMMANDS if c not in used]
    if missing:
        failures.append("commands without an example: " + ", ".join(missing))

    env = dict(os.environ, PATH=binary_dir + os.pathsep + os.environ.get("PATH", ""))
    env.pop("NOLVAR_CLI_FAULT", None)
    for block in blocks:
        r = subprocess.run(["bash", "-e", "-o", "pipefail", "-c", block], cwd=work, env=env,
                           capture_output=True, text=True)
        if r.returncode != 0:
            failures.append(f"exit {r.returncode} from:\n{block}\nout: {r.stdout[-2000:]}\nerr: {r.stderr[-2000:]}")

    if failures:
        print("README.md examples:\n- " + "\n- ".join(failures))
        return 1
    print(f"README.md: {len(blocks)} example blocks ran")
    return 0


if __name__ == "__main__":
    sys.exit(main())
