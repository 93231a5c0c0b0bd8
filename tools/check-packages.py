#!/usr/bin/env python3
"""Checks that tools/setup.sh installs, for each stage of the run, test and bench commands,
every Debian package that stage compiles against or runs.

A machine that already has a package (from earlier work, or by hand) builds and passes without
it, so a green run there proves nothing about a fresh machine. This check asks the machine where
each file comes from instead: it configures each stage's build in a scratch folder, lists every
header the stage's translation units include from outside the tree (the compiler's -M), the
compilers, build programs and sanitizer runtimes it uses, and every program and Python module
its tests or benchmarks run; maps each to its package with `dpkg -S`; and fails when that
package is neither listed for the stage's purposes nor a dependency of a listed package (nor
part of every Debian system).

    python3 tools/check-packages.py [--setup FILE] [--work DIR] [STAGE ...]

STAGE is run, test, sanitize, fuzz or bench (all of them when none is given). --needs-out FILE
saves what the stages need, --needs-in FILE checks a saved one instead of looking again.
"""

import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))

TEST_SOURCES = ("*/tests/", "testing/")
BENCH_SOURCES = ("bench/", "testing/")

# Each stage as the scripts that run it configure and build it; keep in step with tools/run.sh,
# tools/test.sh, fuzz/run.sh and tools/bench.sh.
STAGES = {
    "run": {
        "script": "tools/run.sh", "purposes": ["run"], "env": {},
        "configure": ["-DCMAKE_BUILD_TYPE=Release", "-DNOLVAR_TESTS=OFF", "-DNOLVAR_BENCH=OFF"],
        "runs": (), "runtimes": (),
    },
    "test": {
        "script": "tools/test.sh (Release)", "purposes": ["run", "test"], "env": {},
        "configure": ["-DCMAKE_BUILD_TYPE=Release", "-DNOLVAR_TESTS=ON", "-DNOLVAR_BENCH=ON"],
        "runs": TEST_SOURCES, "runtimes": (),
    },
    "sanitize": {
        "script": "tools/test.sh (sanitizers)", "purposes": ["run", "test"], "env": {},
        "configure": ["-DCMAKE_BUILD_TYPE=Debug", "-DNOLVAR_SANITIZE=ON", "-DNOLVAR_TESTS=ON"],
        "runs": TEST_SOURCES, "runtimes": ("libasan.so", "libubsan.so"),
    },
    "fuzz": {
        "script": "fuzz/run.sh", "purposes": ["run", "test"], "env": {"CC": "clang", "CXX": "clang++"},
        "configure": ["-DCMAKE_BUILD_TYPE=RelWithDebInfo", "-DNOLVAR_FUZZ=ON", "-DNOLVAR_TESTS=OFF"],
        "runs": (), "runtimes": ("libclang_rt.fuzzer-x86_64.a", "libclang_rt.asan-x86_64.a",
                                 "libclang_rt.ubsan_standalone-x86_64.a"),
    },
    "bench": {
        "script": "tools/bench.sh", "purposes": ["run", "bench"], "env": {},
        "configure": ["-DCMAKE_BUILD_TYPE=Release", "-DNOLVAR_TESTS=OFF", "-DNOLVAR_BENCH=ON"],
        "runs": BENCH_SOURCES, "runtimes": (),
    },
}

# Words at a command's place that the shell itself runs.
SHELL_BUILTINS = {"cd", "command", "exec", "exit", "export", "set", "unset", "read", "wait", "source",
                  ".", "eval", "shift", "trap", "umask", "type", "hash", "ulimit", "builtin", "local"}
# Programs that only start the one after them.
WRAPPERS = {"timeout": 1, "env": 0, "nice": 0, "exec": 0, "xargs": 0}


class Need:
    """One file a stage uses from outside the tree and where the stage uses it."""

    def __init__(self, kind, what, where, path):
        self.kind, self.what, self.where, self.path = kind, what, where, path

    def to_json(self):
        return {"kind": self.kind, "what": self.what, "where": self.where, "path": self.path}


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, **kw)


# --- what tools/setup.sh installs ---------------------------------------------------------------

def setup_lists(setup_file):
    text = open(setup_file, encoding="utf-8").read()
    lists = {}
    for m in re.finditer(r"^(\w+)_packages=\((.*?)^\)", text, re.S | re.M):
        words = []
        for line in m.group(2).splitlines():
            words += line.split("#", 1)[0].split()
        lists[m.group(1)] = words
    if "run" not in lists:
        sys.exit(f"package check: {setup_file} has no run_packages list")
    return lists


def installed_packages():
    """Every installed package: (depends groups, provides, always there)."""
    out = run(["dpkg-query", "-W", "-f",
               "${Package}\t${db:Status-Abbrev}\t${Essential}\t${Priority}\t${Pre-Depends}, ${Depends}\t${Provides}\n"]).stdout
    packages, providers = {}, {}
    for line in out.splitlines():
        name, status, essential, priority, depends, provides = (line.split("\t") + [""] * 6)[:6]
        if not status.startswith("ii"):
            continue
        groups = []
        for group in depends.split(","):
            alternatives = [re.split(r"[\s(:]", a.strip(), maxsplit=1)[0] for a in group.split("|")]
            alternatives = [a for a in alternatives if a]
            if alternatives:
                groups.append(alternatives)
        packages[name] = (groups, essential == "yes" or priority == "required")
        for p in provides.split(","):
            p = re.split(r"[\s(:]", p.strip(), maxsplit=1)[0]
            if p:
                providers.setdefault(p, []).append(name)
    return packages, providers


def closure(roots, packages, providers):
    """The roots and everything they depend on, as installed here (the first alternative that is)."""
    seen, todo = set(), list(roots)
    while todo:
        name = todo.pop()
        if name in seen:
            continue
        seen.add(name)
        if name not in packages:
            todo += providers.get(name, [])
            continue
        for alternatives in packages[name][0]:
            for a in alternatives:
                if a in packages or a in providers:
                    todo.append(a)
                    break
    return seen


# --- what a stage compiles against --------------------------------------------------------------

def configure(stage, work):
    spec = STAGES[stage]
    build = os.path.join(work, stage)
    env = dict(os.environ, **spec["env"])
    r = run(["cmake", "-S", ROOT, "-B", build, "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"] + spec["configure"], env=env)
    if r.returncode != 0:
        tail = "\n".join((r.stdout + r.stderr).strip().splitlines()[-15:])
        return None, f"the {stage} stage does not configure ({' '.join(spec['configure'])}):\n{tail}"
    return build, None


def cache_value(build, name):
    try:
        for line in open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8"):
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    except OSError:
        pass
    return ""


def inside_tree(path):
    return path == ROOT or path.startswith(ROOT + os.sep)


def dependencies(argv, directory):
    """The files a preprocessing run reads, or None when it fails."""
    r = run(argv + ["-M", "-MG"], cwd=directory)
    if r.returncode != 0:
        return None
    words = r.stdout.replace("\\\n", " ").split()
    return [w for w in words[1:] if not w.endswith(":")]


def compile_groups(build):
    """The translation units by their compile flags: [(argv without source and output, [sources])]."""
    entries = json.load(open(os.path.join(build, "compile_commands.json"), encoding="utf-8"))
    groups = {}
    for e in entries:
        argv = shlex.split(e["command"]) if "command" in e else list(e["arguments"])
        if "-o" in argv:
            i = argv.index("-o")
            del argv[i:i + 2]
        source = os.path.normpath(os.path.join(e["directory"], e["file"]))
        argv = [a for a in argv if a != "-c" and os.path.normpath(os.path.join(e["directory"], a)) != source]
        key = (e["directory"], tuple(argv))
        groups.setdefault(key, []).append(source)
    return [(list(argv), directory, sources) for (directory, argv), sources in groups.items()]


def group_headers(build, argv, directory, sources):
    """(header, source) pairs for the headers outside the tree. The sources of one target are
    preprocessed together; a group that does not preprocess as one (a JUCE module refuses to) is
    done file by file."""
    found = []
    digest = hashlib.sha1("\n".join(sources).encode()).hexdigest()[:12]
    together = os.path.join(build, "package-check", f"group-{digest}.cpp")
    os.makedirs(os.path.dirname(together), exist_ok=True)
    with open(together, "w", encoding="utf-8") as f:
        f.writelines(f'#include "{s}"\n' for s in sources)
    deps = dependencies(argv + [together], directory) if len(sources) > 1 else None
    if deps is not None:
        found += [(d, sources) for d in deps]
    else:
        for s in sources:
            deps = dependencies(argv + [s], directory)
            if deps is None:
                r = run(argv + ["-M", "-MG", s], cwd=directory)
                raise RuntimeError(f"{os.path.relpath(s, ROOT)} does not preprocess:\n{r.stderr.strip()[:2000]}")
            found += [(d, [s]) for d in deps]
    return found


def stage_files(stage, build, jobs):
    """Needs of one stage from its build: headers, compilers, build programs, runtimes."""
    needs = []
    groups = compile_groups(build)
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        results = pool.map(lambda g: (g[1], group_headers(build, *g)), groups)
        headers = {}
        for directory, pairs in results:
            for dep, sources in pairs:
                path = dep if os.path.isabs(dep) else os.path.normpath(os.path.join(directory, dep))
                if not os.path.isabs(dep) and not os.path.exists(path):
                    path = None  # a header no folder on the include path holds
                else:
                    path = os.path.normpath(path)
                    if inside_tree(path) or "/package-check/group-" in path:
                        continue
                key = path or dep
                headers.setdefault(key, set()).update(sources)
    for header, sources in headers.items():
        shown = sorted(os.path.relpath(s, ROOT) if inside_tree(s) else s for s in sources)
        where = "reached from " + ", ".join(shown[:2]) + (" …" if len(shown) > 2 else "")
        needs.append(Need("header", header, where, header if os.path.isabs(header) else None))
    compilers = {g[0][0] for g in groups if g[0]}
    for name in ("CMAKE_CXX_COMPILER", "CMAKE_C_COMPILER", "CMAKE_MAKE_PROGRAM", "PKG_CONFIG_EXECUTABLE", "CCACHE_PROGRAM"):
        value = cache_value(build, name)
        if value and not value.endswith("-NOTFOUND"):
            compilers.add(value)
    compilers.add(shutil.which("cmake") or "cmake")
    for program in sorted(c for c in compilers if c):
        path = program if os.path.isabs(program) else shutil.which(program)
        needs.append(Need("program", program, "the build", path))
    compiler = cache_value(build, "CMAKE_CXX_COMPILER")
    for runtime in STAGES[stage]["runtimes"]:
        path = runtime_path(compiler, runtime)
        needs.append(Need("runtime", runtime, "the sanitizer and fuzzer link", path))
    return needs


_include_index = None


def direct_includer(header):
    """The tree file that includes the header by name (the longest matching tail), or None."""
    global _include_index
    if _include_index is None:
        _include_index = {}
        for name in tree_files(("",), (".cpp", ".h")):
            text = open(os.path.join(ROOT, name), encoding="utf-8", errors="replace").read()
            for included in re.findall(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]', text, re.M):
                _include_index.setdefault(included, name)
    parts = header.split("/")
    for k in range(min(len(parts), 5), 0, -1):
        found = _include_index.get("/".join(parts[-k:]))
        if found:
            return found
    return None


def runtime_path(compiler, name):
    r = run([compiler, "-print-file-name=" + name])
    path = r.stdout.strip()
    if os.path.isabs(path) and os.path.exists(path):
        return path
    r = run([compiler, "-print-runtime-dir"])
    path = os.path.join(r.stdout.strip(), name)
    return path if r.returncode == 0 and os.path.exists(path) else None


# --- what a stage's tests or benchmarks run ------------------------------------------------------

LITERAL = re.compile(r'R"([^(\s]*)\((.*?)\)\1"|"((?:[^"\\\n]|\\.)*)"', re.S)
SEPARATOR = re.compile(r"(\|\||&&|\||\$\()")
IMPORT = re.compile(r"(?:^|[;\n'\"]|-c\s+['\"]?)\s*(?:import\s+([\w.]+(?:\s*,\s*[\w.]+)*)|from\s+([\w.]+)\s+import\b)")


def tree_files(prefixes, suffixes):
    listed = run(["git", "ls-files"], cwd=ROOT)
    names = listed.stdout.splitlines() if listed.returncode == 0 else [
        os.path.relpath(os.path.join(d, f), ROOT) for d, _, fs in os.walk(ROOT) for f in fs]
    out = []
    for name in names:
        if not name.endswith(suffixes):
            continue
        for p in prefixes:
            if (p.startswith("*/") and ("/" + p[2:]) in ("/" + name)) or name.startswith(p):
                out.append(name)
                break
    return out


def command_names():
    """The tool's own commands, which appear as bare words in the tests' argument lists."""
    try:
        text = open(os.path.join(ROOT, "cli", "Dispatch.cpp"), encoding="utf-8").read()
    except OSError:
        return set()
    return set(re.findall(r'\{"([a-z]+)",\s*cmd\w+\}', text))


def literals(text):
    for m in LITERAL.finditer(text):
        raw = m.group(2) if m.group(2) is not None else m.group(3)
        if m.group(2) is None:
            raw = raw.encode("utf-8").decode("unicode_escape", errors="ignore") if "\\" in raw else raw
            try:
                raw = raw.encode("latin-1").decode("utf-8")
            except (UnicodeEncodeError, UnicodeDecodeError):
                pass
        line = text.count("\n", 0, m.start()) + 1
        yield raw, line, text[max(0, m.start() - 24):m.start()], text[m.end():m.end() + 8]


def resolve_program(word):
    """The program's file: an absolute path as it is, else the system's copy (/usr/bin before a
    PATH that may put a user's own build of python3 first), else the PATH's."""
    candidates = [word] if word.startswith("/") else [os.path.join(d, word) for d in ("/usr/bin", "/usr/sbin")]
    for c in candidates:
        if os.path.isfile(c) and os.access(c, os.X_OK):
            return c
    return None if word.startswith("/") else shutil.which(word)


def program_words(literal, before, after, ours):
    """(word, strong) pairs for the programs a literal runs; strong when it is plainly a program
    (asked for by name, or an argument list's first word before an option), so that a word that is
    not installed counts too. Only two shapes are commands: a literal that starts an expression and
    reads as a command line (its first word then an option, a quote, or room for what is appended),
    and the words after a pipe or && inside one. Prose, JSON and CSS in the tests stay out."""
    context = re.sub(r"\s", "", before)
    words = literal.split()
    if len(words) == 1 and literal == words[0]:
        # A bare word: asked for by name, or the first word of an argument list before an option.
        if not re.fullmatch(r"/?[A-Za-z][A-Za-z0-9_.+/-]*", literal) or (literal in ours and "/" not in literal):
            return []
        if re.search(r"(haveTool|exec\w*)\($", context):
            return [(literal, True)]
        if context.endswith("{") and re.match(r'\s*,\s*"-', after):
            return [(literal, False)]
        return []
    out = []
    pieces = SEPARATOR.split(literal)
    starts_expression = re.search(r"(\(|=|return|\?|:)$", context) is not None
    for index in range(0, len(pieces), 2):
        words = pieces[index].split()
        i = 0
        while i < len(words) and words[i] in WRAPPERS:
            i += 1 + WRAPPERS[words[i]]
        if i >= len(words):
            continue
        word = words[i].strip("'\"")
        if not re.fullmatch(r"[A-Za-z0-9_.+/-]+", word) or word.startswith("-") or "=" in word:
            continue
        if word in SHELL_BUILTINS or (word in ours and "/" not in word):
            continue
        if index == 0:
            if not starts_expression or pieces[0][:1].isspace():
                continue
            rest = pieces[0].split(word, 1)[1]
            if not (re.match(r"\s+-", rest) or re.match(r"\s+['\"]", rest) or (rest.endswith(" ") and rest.strip() == "")
                    or i > 0):
                continue
        out.append((word, False))
    return out


def python_modules(text):
    mods = set()
    for m in IMPORT.finditer(text):
        names = m.group(1).split(",") if m.group(1) else [m.group(2)]
        mods.update(n.strip().split(".")[0] for n in names if n.strip())
    return mods


def stage_programs(stage):
    """Needs of one stage from what its tests or benchmarks run: programs and Python modules."""
    prefixes = STAGES[stage]["runs"]
    if not prefixes:
        return []
    ours = command_names()
    programs, modules = {}, {}
    scripts = set()
    for name in tree_files(prefixes, (".cpp", ".h")):
        text = open(os.path.join(ROOT, name), encoding="utf-8", errors="replace").read()
        for literal, line, before, after in literals(text):
            where = f"{name}:{line}"
            for word, strong in program_words(literal, before, after, ours):
                programs.setdefault(word, [where, strong])
                programs[word][1] = programs[word][1] or strong
            stripped = literal.lstrip()
            if (re.match(r"(import\s+[\w.]+(\s*,\s*[\w.]+)*\s*(;|\n|$)|from\s+[\w.]+\s+import\s)", stripped)
                    or re.search(r"-c\s+['\"]?\s*(import|from)\s", literal)):
                for mod in python_modules(literal):
                    modules.setdefault(mod, where)
            for script in re.findall(r"([\w/.-]+\.py)\b", literal):
                scripts.add((script.lstrip("/"), where))
    all_files = tree_files(("",), (".py",))
    for script, where in sorted(scripts):
        matches = [f for f in all_files if f == script or f.endswith("/" + script)]
        for f in matches:
            text = open(os.path.join(ROOT, f), encoding="utf-8", errors="replace").read()
            for mod in python_modules(text):
                modules.setdefault(mod, f)
    needs = []
    for word, (where, strong) in sorted(programs.items()):
        path = resolve_program(word)
        if path and inside_tree(os.path.realpath(path)):
            continue
        if path or strong:
            needs.append(Need("program", word, where, path))
    for mod, where in sorted(module_origins(modules).items()):
        needs.append(Need("python module", mod, where[0], where[1]))
    return needs


def module_origins(modules):
    """{module: (where, origin file or None)} as /usr/bin/python3 finds them; the interpreter's
    built-in modules are left out (python3 itself is a program the same tests run)."""
    python = "/usr/bin/python3" if os.path.exists("/usr/bin/python3") else shutil.which("python3")
    if not modules or not python:
        return {m: (w, None) for m, w in modules.items()} if modules else {}
    probe = ("import importlib.util, sys\n"
             "for m in sys.argv[1:]:\n"
             "    try: s = importlib.util.find_spec(m)\n"
             "    except Exception: s = None\n"
             "    print(m, '-' if s is None else (s.origin or '-'))\n")
    r = run([python, "-c", probe] + sorted(modules))
    out = {}
    for line in r.stdout.splitlines():
        mod, origin = line.split(" ", 1)
        if origin in ("built-in", "frozen"):
            continue
        if origin == "-" and mod in sys.builtin_module_names:
            continue
        out[mod] = (modules[mod], origin if origin != "-" else None)
    return out


# --- from files to packages -----------------------------------------------------------------------

def owners(paths):
    """{path: package} for the paths dpkg knows. A path no package names is asked again as its
    target (the alternatives, /usr/bin/c++) and without /usr (a merged /usr holds files that the
    packages name under /bin and /lib)."""
    def spellings(p):
        real = os.path.realpath(p)
        out = [p, real]
        for q in (p, real):
            if re.match(r"/usr/(s?bin|lib\w*)/", q):
                out.append(q[4:])
        return list(dict.fromkeys(out))

    found = {}
    pending = sorted({p for p in paths if p})
    for attempt in range(4):
        asked = {}
        for p in pending:
            names = spellings(p)
            if attempt < len(names):
                asked.setdefault(names[attempt], []).append(p)
        if not asked:
            break
        names = sorted(asked)
        for start in range(0, len(names), 800):
            r = run(["dpkg", "-S"] + names[start:start + 800])
            for line in r.stdout.splitlines():
                if line.startswith("diversion by"):
                    continue
                package, _, path = line.partition(": ")
                for p in asked.get(path.strip(), []):
                    found.setdefault(p, package.split(":")[0].split(",")[0].strip())
        pending = [p for p in pending if p not in found]
    return found


def check(needs_by_stage, lists, setup_file):
    packages, providers = installed_packages()
    base = {name for name, (_, always) in packages.items() if always}
    base = closure(base, packages, providers)
    paths = [n.path for needs in needs_by_stage.values() for n in needs if n.path]
    package_of = owners(paths)
    problems = []
    setup = os.path.relpath(setup_file, ROOT) if inside_tree(os.path.abspath(setup_file)) else setup_file
    for stage, needs in needs_by_stage.items():
        purposes = STAGES[stage]["purposes"]
        listed = [p for purpose in purposes for p in lists.get(purpose, [])]
        covered = closure(listed, packages, providers) | base
        reported = set()
        # A header the tree includes by name says more than one reached through it.
        for n in needs:
            if n.kind == "header" and n.where.startswith("reached") and direct_includer(n.what):
                n.where = "included by " + direct_includer(n.what)
        for n in sorted(needs, key=lambda n: (n.where.startswith("reached"), n.kind, n.what)):
            label = f"{n.kind} {n.what}" + (f" ({n.where})" if n.where else "")
            if not n.path or not os.path.exists(n.path):
                problems.append(f"{stage} stage: {label} is not on this machine; add the package that provides it "
                                f"to the {purposes[-1]} purpose of {setup}")
                continue
            package = package_of.get(n.path)
            if package is None:
                problems.append(f"{stage} stage: {label} is {n.path}, which no Debian package provides")
                continue
            if package in covered or package in reported:
                continue
            reported.add(package)
            problems.append(f"{stage} stage: {label} comes from package {package}, which `{setup} "
                            f"{' '.join(p for p in purposes if p != 'run') or 'run'}` does not install "
                            f"(purposes {'+'.join(purposes)}): add it to {purposes[-1]}_packages")
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("stages", nargs="*", metavar="STAGE")
    parser.add_argument("--setup", default=os.path.join(ROOT, "tools", "setup.sh"))
    parser.add_argument("--work", default=os.path.join(ROOT, "build", "package-check"))
    parser.add_argument("--needs-out")
    parser.add_argument("--needs-in")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    args = parser.parse_args()
    stages = args.stages or list(STAGES)
    for stage in stages:
        if stage not in STAGES:
            parser.error(f"unknown stage {stage!r} (one of {', '.join(STAGES)})")
    lists = setup_lists(args.setup)

    if args.needs_in:
        saved = json.load(open(args.needs_in, encoding="utf-8"))
        needs_by_stage = {s: [Need(**n) for n in saved[s]] for s in stages if s in saved}
    else:
        needs_by_stage, problems = {}, []
        with concurrent.futures.ThreadPoolExecutor(len(stages)) as pool:
            configured = dict(zip(stages, pool.map(lambda s: configure(s, args.work), stages)))
        for stage in stages:
            build, problem = configured[stage]
            if problem:
                problems.append(problem)
                continue
            try:
                needs_by_stage[stage] = stage_files(stage, build, args.jobs) + stage_programs(stage)
            except RuntimeError as e:
                problems.append(f"{stage} stage: {e}")
        if problems:
            for p in problems:
                print("package check: " + p, file=sys.stderr)
            return 1
    if args.needs_out:
        with open(args.needs_out, "w", encoding="utf-8") as f:
            json.dump({s: [n.to_json() for n in needs] for s, needs in needs_by_stage.items()}, f, indent=1)

    problems = check(needs_by_stage, lists, args.setup)
    for p in problems:
        print("package check: " + p, file=sys.stderr)
    if problems:
        return 1
    counted = ", ".join(f"{s} {len(n)}" for s, n in needs_by_stage.items())
    print(f"package check: every file and program the stages use comes from a listed package ({counted})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
