#!/usr/bin/env python3
"""The share of hunspell-es's inflected forms nolvar-cli binaries accept: its words other than
verbs apart from its verb forms.

    python3 bench/form-sample.py [--size N] [--seed S] [--list] BINARY [BINARY...]

hunspell-es's dictionary is expanded with `unmunch` (hunspell-tools, tools/setup.sh's bench
list); the forms unmunch leaves with flags of their own (casería/S, made by two suffixes) are
expanded again. A form is inflected when it is not itself a stem of the dictionary; only
lower-case, letters-only forms are drawn. A stem is a verb when it takes conjugation flags
(R, E, I or X). From each set a random sample is drawn with a fixed seed, so that every binary
meets the same words, and kept where `hunspell -d es_ES` accepts the form (unmunch knows
nothing of the flags that forbid a form alone). Each binary checks the sample through
`spell --json`, as tools/spanish-words/stem-sample.py checks stems; the share it accepts is
printed, and with --list the forms it reports.
"""
import argparse
import importlib.util
import os
import random
import subprocess
import sys
import tempfile
from pathlib import Path

AFF = "/usr/share/hunspell/es_ES.aff"
DIC = "/usr/share/hunspell/es_ES.dic"
ENV = dict(os.environ, LC_ALL="C.UTF-8")
VERB_FLAGS = set("REIX")

_spec = importlib.util.spec_from_file_location(
    "stem_sample", Path(__file__).resolve().parent.parent / "tools/spanish-words/stem-sample.py")
stem_sample = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(stem_sample)


def entries():
    """The dictionary's (stem, flags) pairs."""
    out = []
    for line in Path(DIC).read_text(encoding="utf-8").splitlines()[1:]:
        fields = line.split()
        if not fields:
            continue
        stem, _, flags = fields[0].partition("/")
        out.append((stem, flags))
    return out


def unmunch(pairs, folder):
    """Every form `pairs` make, the forms left with flags expanded again."""
    forms = set()
    while pairs:
        dic = os.path.join(folder, "expand.dic")
        with open(dic, "w", encoding="utf-8") as f:
            f.write(f"{len(pairs)}\n" + "".join(f"{stem}/{flags}\n" for stem, flags in pairs))
        out = subprocess.run(["unmunch", dic, AFF], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                             env=ENV, check=True).stdout
        pairs = []
        for line in out.splitlines():
            form, _, flags = line.strip().partition("/")
            flags = flags.rstrip("|")
            if form and form not in forms:
                forms.add(form)
                if flags:
                    pairs.append((form, flags))
    return forms


def accepted_by_hunspell(words, folder):
    path = os.path.join(folder, "words.txt")
    Path(path).write_text("\n".join(words) + "\n", encoding="utf-8")
    out = subprocess.run(["hunspell", "-d", "es_ES", "-l", path], capture_output=True, text=True, env=ENV).stdout
    rejected = set(out.split())
    return [w for w in words if w not in rejected]


def sample(forms, size, seed, folder):
    rng = random.Random(seed)
    drawn = rng.sample(sorted(forms), min(len(forms), size * 2))
    return accepted_by_hunspell(drawn, folder)[:size]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--size", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=94)
    parser.add_argument("--list", action="store_true", help="print the reported forms")
    args = parser.parse_args()
    pairs = entries()
    stems = {stem for stem, _ in pairs}
    with tempfile.TemporaryDirectory(prefix="form-sample-") as folder:
        for what, is_verb in (("inflected forms, verbs apart", False), ("verb forms", True)):
            chosen = [(s, f) for s, f in pairs if f and (not VERB_FLAGS.isdisjoint(f)) == is_verb]
            forms = {w for w in unmunch(chosen, folder) - stems if w.isalpha() and w == w.lower()}
            words = sample(forms, args.size, args.seed, folder)
            print(f"{what}: {len(forms)} in hunspell-es, a sample of {len(words)} (seed {args.seed})")
            for binary in args.binaries:
                reported = stem_sample.reported(binary, words)
                print(f"  {binary}: accepts {100 * (len(words) - len(reported)) / len(words):.2f} %, "
                      f"{len(reported)} reported", flush=True)
                if args.list:
                    print("    " + " ".join(w for w in words if w in reported))
    return 0


if __name__ == "__main__":
    sys.exit(main())
