#!/usr/bin/env python3
"""How a nolvar-cli binary's spelling suggestions fare on texts the project never used, beside
hunspell -d es_ES (hunspell and hunspell-es, tools/setup.sh's bench list). Runs any binary, so
the same figures come from an old build and a new one:

    python3 bench/spell-suggestions.py path/to/nolvar-cli [more binaries...]

For each held-out text (Debian packages: fortunes-es, aphorisms and quotations; freeciv-data's
Spanish catalogue, a game's interface; manpages-es, manual pages; each read from its installed
files, licences in /usr/share/doc/<package>/copyright) it prints:
- false alarms: of the lower-case words the binary checks, those it reports although hunspell
  accepts them;
- made slips: words of the text that both accept, each with one letter deleted, inserted,
  replaced, swapped with the next or its accent dropped or moved, kept when hunspell rejects the
  result (a slip, not another word), at most 600 a text, drawn with a fixed seed: the share the
  binary reports (caught), the share whose first suggestion is the word, the share with the word
  among the six;
- the share of all its suggestions for those slips that hunspell rejects (not words);
- of the slips of an accent alone, the share whose first suggestion is the word.
"""
import json
import os
import random
import re
import subprocess
import sys
import tempfile

ENV = dict(os.environ, LC_ALL="C.UTF-8")
LETTERS = "abcdefghijklmnñopqrstuvwxyzáéíóúü"
WORD = re.compile(r"[a-zñáéíóúü]+")
ACCENT = str.maketrans("áéíóú", "aeiou")


def fortunes():
    folder = "/usr/share/games/fortunes/es"
    text = []
    for name in sorted(os.listdir(folder)):
        if name.endswith(".u8"):
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                text.append(f.read())
    return "\n".join(text)


def catalogue(path):
    out = subprocess.run(["msgunfmt", path], capture_output=True, text=True, env=ENV).stdout
    lines = []
    for line in out.splitlines():
        m = re.match(r'^msgstr(\[\d\])? "(.*)"$', line) or (lines and re.match(r'^"(.*)"$', line))
        if m:
            lines.append(m.group(m.lastindex).replace("\\n", "\n"))
    return "\n".join(lines)


def manpages():
    folder = "/usr/share/man/es"
    text = []
    for root, _, files in os.walk(folder):
        for name in sorted(files):
            if not name.endswith(".gz"):
                continue
            out = subprocess.run(["sh", "-c", "zcat '%s' | sed -e 's/^\\.[A-Za-z]*//' -e 's/\\\\f[BIRP]//g'" % os.path.join(root, name)],
                                 capture_output=True, text=True, errors="replace").stdout
            text.append(out)
    return "\n".join(text)


TEXTS = [
    ("fortunes-es (aphorisms)", fortunes),
    ("freeciv-data es (game interface)", lambda: catalogue("/usr/share/locale/es/LC_MESSAGES/freeciv-core.mo")),
    ("manpages-es (manual pages)", manpages),
]


def hunspell_rejects(words, folder):
    path = os.path.join(folder, "words.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(words) + "\n")
    out = subprocess.run(["hunspell", "-d", "es_ES", "-l", path], capture_output=True, text=True, env=ENV).stdout
    return set(out.split())


def spell(binary, lines, folder):
    """The binary's issues, by line (one word a line gives one paragraph), in chunks under its
    2,000-issue limit."""
    issues = {}
    for start in range(0, len(lines), 1500):
        chunk = lines[start:start + 1500]
        path = os.path.join(folder, "chunk.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(chunk) + "\n")
        out = subprocess.run([binary, "spell", path, "--json"], capture_output=True, text=True, env=ENV)
        report = json.loads(out.stdout)
        assert not report["truncated"], "a chunk reached the issue limit"
        for issue in report["misspellings"]:
            issues.setdefault(issue["word"], issue["suggestions"])
    return issues


def slip(word, rng):
    """A slip of `word` and whether it is one of its accent (dropped or moved)."""
    text = slip_text(word, rng)
    return text, text.translate(ACCENT) == word.translate(ACCENT)


def slip_text(word, rng):
    kind = rng.randrange(6)
    i = rng.randrange(len(word))
    if kind == 0 and len(word) > 3:
        return word[:i] + word[i + 1:]
    if kind == 1:
        return word[:i] + rng.choice(LETTERS[:27]) + word[i:]
    if kind == 2:
        return word[:i] + rng.choice(LETTERS[:27]) + word[i + 1:]
    if kind == 3 and i + 1 < len(word):
        return word[:i] + word[i + 1] + word[i] + word[i + 2:]
    bare = word.translate(ACCENT)
    if bare != word:
        if kind == 4:
            return bare  # the accent dropped
        vowels = [k for k, c in enumerate(word) if c in "aeiou"]
        if vowels:
            k = rng.choice(vowels)
            return bare[:k] + "áéíóú"["aeiou".index(bare[k])] + bare[k + 1:]  # the accent moved
    return word[:i] + rng.choice(LETTERS) + word[i + 1:]


def measure(binary, name, text, folder):
    words = sorted({w for w in WORD.findall(text) if len(w) >= 2})
    counts = {}
    for w in WORD.findall(text):
        counts[w] = counts.get(w, 0) + 1
    peer = hunspell_rejects(words, folder)
    tool = spell(binary, words, folder)
    checked = sum(counts[w] for w in words)
    alarms = sum(counts[w] for w in words if w in tool and w not in peer)
    good = [w for w in words if w not in peer and w not in tool and len(w) >= 4]
    rng = random.Random(20261216)
    candidates = {}
    accents = set()
    for w in rng.sample(good, min(len(good), 1500)):
        s, accent = slip(w, rng)
        if s != w and s not in candidates:
            candidates[s] = w
            if accent:
                accents.add(s)
    rejected = hunspell_rejects(sorted(candidates), folder)
    slips = [(s, w) for s, w in sorted(candidates.items()) if s in rejected]
    rng.shuffle(slips)
    slips = slips[:600]
    got = spell(binary, [s for s, _ in slips], folder)
    caught = [s for s, _ in slips if s in got]
    first = sum(1 for s, w in slips if got.get(s) and got[s][0] == w)
    accent_slips = [(s, w) for s, w in slips if s in accents]
    accent_first = sum(1 for s, w in accent_slips if got.get(s) and got[s][0] == w)
    among = sum(1 for s, w in slips if w in got.get(s, []))
    suggested = [x for s in caught for x in got[s]]
    nonwords = hunspell_rejects(sorted(set(suggested)), folder)
    bad = sum(1 for x in suggested if x in nonwords)
    n = max(len(slips), 1)
    print(f"  {name:36} false alarms {alarms:5} of {checked:7} ({100 * alarms / max(checked, 1):.2f} %)  "
          f"slips {len(slips):4}: caught {100 * len(caught) / n:5.1f} %  first {100 * first / n:5.1f} %  "
          f"among six {100 * among / n:5.1f} %  suggestions hunspell rejects {bad:4} of {len(suggested):5} "
          f"({100 * bad / max(len(suggested), 1):.1f} %)  accent slips {len(accent_slips):3}: first "
          f"{100 * accent_first / max(len(accent_slips), 1):5.1f} %")
    return bad, len(suggested)


def main():
    binaries = sys.argv[1:]
    if not binaries:
        sys.exit(__doc__)
    texts = [(name, read()) for name, read in TEXTS]
    with tempfile.TemporaryDirectory(prefix="spell-suggestions-") as folder:
        for binary in binaries:
            print(binary)
            for name, text in texts:
                measure(binary, name, text, folder)


if __name__ == "__main__":
    main()
