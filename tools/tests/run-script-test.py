#!/usr/bin/env python3
"""tools/run.sh called from folders outside the checkout: the tool reads and writes in the folder
it was called from, by relative and by absolute paths, whether the script is named by an absolute
or a relative path; its standard output is the tool's alone; and a build that exists is used as
it is (the test runs from the checkout's own build/release, where the tool is built already).

    python3 tools/tests/run-script-test.py WORK_DIR
"""
import os
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
SCRIPT = os.path.join(ROOT, "tools", "run.sh")


def run(args, cwd, script=SCRIPT):
    return subprocess.run(["bash", script] + args, cwd=cwd, capture_output=True, text=True)


def main():
    work = os.path.abspath(sys.argv[1])
    shutil.rmtree(work, ignore_errors=True)
    caller = os.path.join(work, "caller")
    os.makedirs(os.path.join(caller, "sub"))
    with open(os.path.join(caller, "in.txt"), "w", encoding="utf-8") as f:
        f.write("Hola\n")
    with open(os.path.join(caller, "sub", "notas.txt"), "w", encoding="utf-8") as f:
        f.write("Notas\n")
    cache = os.path.join(ROOT, "build", "release", "CMakeCache.txt")
    cache_before = open(cache, encoding="utf-8").read()

    failures = []

    def expect(what, ok, result=None):
        if not ok:
            detail = "" if result is None else f"\n  exit {result.returncode}\n  out: {result.stdout!r}\n  err: {result.stderr[-2000:]!r}"
            failures.append(what + detail)

    r = run(["convert", "in.txt", "out.html"], caller)
    expect("relative paths name the caller's files", r.returncode == 0 and os.path.isfile(os.path.join(caller, "out.html")), r)
    expect("standard output is the tool's alone", r.stdout == "wrote out.html: HTML\n", r)
    expect("nothing is written in the checkout", not os.path.exists(os.path.join(ROOT, "out.html")))

    r = run(["convert", "sub/notas.txt", "sub/notas.json"], caller)
    expect("a relative path into a subfolder", r.returncode == 0 and os.path.isfile(os.path.join(caller, "sub", "notas.json")), r)

    # Absolute paths, from a folder that holds neither file, with the script named relatively.
    absolute_in = os.path.join(caller, "in.txt")
    absolute_out = os.path.join(caller, "absolute.txt")
    elsewhere = os.path.join(caller, "sub")
    r = run(["convert", absolute_in, absolute_out], elsewhere, os.path.relpath(SCRIPT, elsewhere))
    expect("absolute paths from another folder", r.returncode == 0 and os.path.isfile(absolute_out), r)
    expect("the text went through", os.path.isfile(absolute_out) and open(absolute_out, "rb").read() == b"Hola\r\n")

    r = run(["info", "missing.txt"], caller)
    expect("a missing file is looked for in the caller's folder",
           r.returncode == 1 and r.stderr.endswith("error: missing.txt: Archivo no encontrado: missing.txt\n"), r)

    r = run([], caller)
    expect("no arguments asks for the version", r.returncode == 0 and r.stdout == "Nolvar 2.1.18\n", r)

    expect("the build's settings are left as they were", open(cache, encoding="utf-8").read() == cache_before)

    if failures:
        print("tools/run.sh:\n- " + "\n- ".join(failures))
        return 1
    print("tools/run.sh: every case passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
