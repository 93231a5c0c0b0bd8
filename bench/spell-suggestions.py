#!/usr/bin/env python3
"""How a nolvar-cli binary's spelling suggestions fare on texts the project never used, beside
hunspell -d es_ES (hunspell and hunspell-es, tools/setup.sh's bench list). Runs any binary, so
the same figures come from an old build and a new one:

    python3 bench/spell-suggestions.py [--texts bench|held-out|held-out-2] [--verbs]
        path/to/nolvar-cli [more binaries...] [hunspell]

`hunspell` among the binaries stands for hunspell -d es_ES itself (`hunspell -a`), whose
suggestions are measured as a binary's (its false alarms are none by definition).

The bench texts (the default) are read from installed Debian packages: fortunes-es, aphorisms
and quotations; freeciv-data's Spanish catalogue, a game's interface; manpages-es, manual
pages. The held-out texts are kinds no word list of the project was drawn from, read from
Debian packages that `apt-get download` fetches and `dpkg -x` unpacks into a temporary folder
(nothing is installed):
- sword-text-sparv: a Bible translation of 1909, narrative and verse in older spelling
  (public domain);
- postgresql-15: a database server's messages, its Spanish catalogues (PostgreSQL licence);
- asterisk-core-sounds-es: a telephone system's spoken prompts, as transcribed (CC-BY-SA-3.0);
- mythes-es: a thesaurus, its headwords and synonyms (MPL-2.0).
The second held-out set (held-out-2), fetched the same way, holds kinds neither set above
nor the word lists drew from:
- eyes17-manuals-es: a school physics lab's manual of experiments, its EPUB (GPL-3.0+);
- tryton-modules-account-es: an accounting module's Spanish chart of accounts, taxes and
  messages (GPL-3+);
- firefox-esr-l10n-es-es: a web browser's interface and messages, its language pack's Fluent,
  properties and DTD files (MPL-2.0);
- kdeedu-kvtml-data: the Spanish vocabularies of word-guessing games, each word with its hint,
  a short definition (GPL-2+).
Licences as each package's copyright file gives them. For each text it prints:
- false alarms: of the lower-case words the binary checks, those it reports although hunspell
  accepts them;
- made slips: words of the text that hunspell and every binary given accept (so that the
  binaries meet the same slips), each with one letter deleted, inserted, replaced, swapped with
  the next or its accent dropped or moved, kept when hunspell rejects the result (a slip, not
  another word), at most 600 a text, drawn with a fixed seed: the share the binary reports
  (caught), the share whose first suggestion is the word, the share with the word among the
  six; and, of the slips of an accent dropped or moved, the share whose first suggestion is the
  word;
- slips that add an accent to an unaccented word of two letters or more (fué, dió, exámen),
  at most 200 a text, apart: caught, first and among six;
- the share of all its suggestions for both kinds of slip that hunspell rejects (not words),
  and how many slips get such a non-word first;
- the most frequent of its false alarms, with their counts, and, after the first binary, the
  false alarms the first did not raise.
With --verbs, then the made slips of everyday verbs (bench/spell_verb_slips.py says which),
each kind's caught, first and among six, with the share of their suggestions hunspell rejects;
and last every made slip of the run pooled: caught, first, among six and the share of
suggestions hunspell rejects. With --rejected FILE, every suggestion of a made slip that
hunspell rejects goes to FILE, one a line: binary, slip, intended word, suggestion and its place
among the slip's suggestions (1 first), tab-separated.
"""
import argparse
import glob
import gzip
import html
import json
import os
import random
import re
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

import spell_verb_slips

ENV = dict(os.environ, LC_ALL="C.UTF-8")
LETTERS = "abcdefghijklmnñopqrstuvwxyzáéíóúü"
WORD = re.compile(r"[a-zñáéíóúü]+")
ACCENT = str.maketrans("áéíóú", "aeiou")
PEER = "hunspell"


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
    translation = False  # a continuation line belongs to the msgid or msgstr above it
    for line in out.splitlines():
        m = re.match(r'^msgstr(\[\d\])? "(.*)"$', line)
        if m or not line.startswith('"'):
            translation = bool(m)
        m = m or (translation and re.match(r'^"(.*)"$', line))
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


BENCH_TEXTS = [
    ("fortunes-es (aphorisms)", fortunes),
    ("freeciv-data es (game interface)", lambda: catalogue("/usr/share/locale/es/LC_MESSAGES/freeciv-core.mo")),
    ("manpages-es (manual pages)", manpages),
]


def unpacked(package, folder):
    """The folder `package`'s files are unpacked into, fetched with apt-get download."""
    root = os.path.join(folder, package)
    if not os.path.isdir(root):
        subprocess.run(["apt-get", "download", package], cwd=folder, check=True, capture_output=True)
        deb = glob.glob(os.path.join(folder, package + "_*.deb"))[0]
        subprocess.run(["dpkg", "-x", deb, root], check=True)
    return root


def bible(root):
    """The verses of a compressed SWORD module, its markup and notes taken off: each .bzs entry
    is the offset, size and full size of one zlib block of the .bzz beside it."""
    folder = os.path.join(root, "usr/share/sword/modules/texts/ztext/spaRV1909eb")
    blocks = []
    for part in ("ot", "nt"):
        with open(os.path.join(folder, part + ".bzs"), "rb") as f:
            index = f.read()
        with open(os.path.join(folder, part + ".bzz"), "rb") as f:
            data = f.read()
        for k in range(0, len(index) - 11, 12):
            offset, size, _ = struct.unpack("<III", index[k:k + 12])
            blocks.append(zlib.decompress(data[offset:offset + size]).decode("utf-8"))
    text = re.sub(r"<note\b.*?</note>", " ", "".join(blocks), flags=re.S)
    return re.sub(r"<[^>]*>", "", text)


def server_messages(root):
    folder = os.path.join(root, "usr/share/locale/es/LC_MESSAGES")
    return "\n".join(catalogue(path) for path in sorted(glob.glob(os.path.join(folder, "*.mo"))))


def prompts(root):
    """The transcripts, without each prompt's file name."""
    path = os.path.join(root, "usr/share/doc/asterisk-core-sounds-es/core-sounds-es.txt.gz")
    with gzip.open(path, "rt", encoding="utf-8", errors="replace") as f:
        return "\n".join(line.split(":", 1)[1] for line in f if ":" in line and not line.startswith(";"))


def thesaurus(root):
    with open(os.path.join(root, "usr/share/mythes/th_es_ES_v2.dat"), encoding="iso-8859-1") as f:
        return f.read().replace("|", "\n")


HELD_OUT_TEXTS = [
    ("sword-text-sparv (1909 Bible)", "sword-text-sparv", bible),
    ("postgresql-15 es (server messages)", "postgresql-15", server_messages),
    ("asterisk-core-sounds-es (phone prompts)", "asterisk-core-sounds-es", prompts),
    ("mythes-es (thesaurus)", "mythes-es", thesaurus),
]


def markup_text(markup):
    """The text of an (X)HTML page: scripts, styles and tags taken off, entities read."""
    markup = re.sub(r"<(script|style)\b.*?</\1>", " ", markup, flags=re.S)
    return html.unescape(re.sub(r"<[^>]*>", " ", markup))


def lab_manual(root):
    """The pages of the Spanish manual, an EPUB."""
    path = os.path.join(root, "usr/share/doc/eyes17/es/eyes17.epub")
    with zipfile.ZipFile(path) as book:
        return "\n".join(markup_text(book.read(name).decode("utf-8", "replace"))
                         for name in sorted(book.namelist()) if name.endswith((".html", ".xhtml")))


def chart_of_accounts(root):
    """The names of the accounts, taxes and tax groups, and the module's Spanish messages."""
    folder = os.path.join(root, "usr/lib/python3/dist-packages/trytond/modules/account_es")
    text = []
    for path in sorted(glob.glob(os.path.join(folder, "*.xml"))):
        with open(path, encoding="utf-8") as f:
            text += re.findall(r'<field name="(?:name|description)">([^<]*)<', f.read())
    with open(os.path.join(folder, "locale/es.po"), encoding="utf-8") as f:
        text += re.findall(r'^msgstr "(.*)"$', f.read(), flags=re.M)
    return html.unescape("\n".join(text))


def browser_interface(root):
    """The values of the language pack's Fluent, properties and DTD files, their placeables and
    markup taken off."""
    path = glob.glob(os.path.join(root, "usr/lib/firefox-esr/browser/extensions/langpack-es-ES@*.xpi"))[0]
    text = []
    with zipfile.ZipFile(path) as pack:
        for name in sorted(pack.namelist()):
            data = pack.read(name).decode("utf-8", "replace")
            if name.endswith(".ftl"):
                text += [re.sub(r"^\s*\.?[\w-]+\s*=\s*", "", line) for line in data.splitlines()
                         if not line.lstrip().startswith("#")]
            elif name.endswith(".properties"):
                text += [line.split("=", 1)[1] for line in data.splitlines() if "=" in line and not line.startswith("#")]
            elif name.endswith(".dtd"):
                text += re.findall(r'<!ENTITY\s+\S+\s+"([^"]*)"', data)
    text = re.sub(r"\{[^{}]*\}", " ", "\n".join(text))
    return html.unescape(re.sub(r"<[^>]*>|&[\w.-]+;", " ", text))


def word_games(root):
    """The Spanish vocabularies of the word-guessing games: each word with its hint."""
    text = []
    for path in sorted(glob.glob(os.path.join(root, "usr/share/apps/kvtml/es/*.kvtml"))):
        with open(path, encoding="utf-8") as f:
            text += re.findall(r"<(?:text|comment)>([^<]*)<", f.read())
    return html.unescape("\n".join(text))


HELD_OUT_2_TEXTS = [
    ("eyes17-manuals-es (a school physics lab's manual)", "eyes17-manuals-es", lab_manual),
    ("tryton-modules-account-es (chart of accounts, taxes)", "tryton-modules-account-es", chart_of_accounts),
    ("firefox-esr-l10n-es-es (a web browser's interface)", "firefox-esr-l10n-es-es", browser_interface),
    ("kdeedu-kvtml-data (word games' words and hints)", "kdeedu-kvtml-data", word_games),
]


def hunspell_rejects(words, folder):
    path = os.path.join(folder, "words.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(words) + "\n")
    out = subprocess.run(["hunspell", "-d", "es_ES", "-l", path], capture_output=True, text=True, env=ENV).stdout
    return set(out.split())


def hunspell_suggestions(lines, folder):
    """hunspell's own issues, as spell() gives a binary's: each word it rejects with its
    suggestions (`hunspell -a`, one word a line, each line escaped so none reads as a command)."""
    path = os.path.join(folder, "peer.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join("^" + line + "\n" for line in lines))
    out = subprocess.run(["hunspell", "-d", "es_ES", "-a", path], capture_output=True, text=True, env=ENV).stdout
    issues = {}
    for line in out.splitlines():
        if line.startswith("& "):
            head, _, tail = line.partition(": ")
            issues.setdefault(head.split()[1], tail.split(", "))
        elif line.startswith("# "):
            issues.setdefault(line.split()[1], [])
    return issues


def spell(binary, lines, folder):
    """The binary's issues, by line (one word a line gives one paragraph), in chunks under its
    2,000-issue limit; PEER names hunspell itself."""
    if binary == PEER:
        return hunspell_suggestions(lines, folder)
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


def accent_added(words, rng):
    """Slips that write an accent on an unaccented word (fué, dió, exámen), one a word."""
    out = {}
    for w in words:
        vowels = [k for k, c in enumerate(w) if c in "aeiou"]
        if vowels and w == w.translate(ACCENT):
            k = rng.choice(vowels)
            out.setdefault(w[:k] + "áéíóú"["aeiou".index(w[k])] + w[k + 1:], w)
    return out


def ranked(slips, got):
    """Of `slips` (slip, word), the shares the binary reports, with the word first and among
    its suggestions."""
    n = max(len(slips), 1)
    caught = sum(1 for s, _ in slips if s in got)
    first = sum(1 for s, w in slips if got.get(s) and got[s][0] == w)
    among = sum(1 for s, w in slips if w in got.get(s, []))
    return 100 * caught / n, 100 * first / n, 100 * among / n


def nonwords(slips, got, folder):
    """Of the suggestions for `slips`, how many hunspell rejects, of how many, and how many
    slips get such a non-word first."""
    suggested = [x for s, _ in slips if s in got for x in got[s]]
    rejected = hunspell_rejects(sorted(set(suggested)), folder)
    bad = sum(1 for x in suggested if x in rejected)
    first = sum(1 for s, _ in slips if got.get(s) and got[s][0] in rejected)
    return bad, len(suggested), first


def measure(binaries, name, text, folder):
    """The figures of every binary on one text, and for each binary its made slips (both kinds)
    with what it said of them. The slips are made from the words hunspell and every binary
    accept, so that the binaries meet the same slips."""
    words = sorted({w for w in WORD.findall(text) if len(w) >= 2})
    counts = {}
    for w in WORD.findall(text):
        counts[w] = counts.get(w, 0) + 1
    peer = hunspell_rejects(words, folder)
    tools = {binary: spell(binary, words, folder) for binary in binaries}
    checked = sum(counts[w] for w in words)
    accepted = [w for w in words if w not in peer and not any(w in tool for tool in tools.values())]
    good = [w for w in accepted if len(w) >= 4]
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
    accent_slips = [(s, w) for s, w in slips if s in accents]
    added = accent_added(rng.sample(accepted, min(len(accepted), 1500)), rng)
    rejected = hunspell_rejects(sorted(added), folder)
    added = [(s, w) for s, w in sorted(added.items()) if s in rejected]
    rng.shuffle(added)
    added = added[:200]
    print(f"  {name}: {checked} words checked; {len(slips)} made slips ({len(accent_slips)} of an accent dropped or "
          f"moved), {len(added)} of an accent added")
    made = {}
    for binary in binaries:
        tool = tools[binary]
        alarmed = sorted((w for w in words if w in tool and w not in peer), key=lambda w: -counts[w])
        alarms = sum(counts[w] for w in alarmed)
        got = spell(binary, [s for s, _ in slips] + [s for s, _ in added], folder)
        made[binary] = (slips + added, got)
        caught, first, among = ranked(slips, got)
        bad, suggested, nonword_first = nonwords(slips + added, got, folder)
        _, accent_first, _ = ranked(accent_slips, got)
        added_caught, added_first, added_among = ranked(added, got)
        print(f"    {binary}\n      false alarms {alarms} of {checked} ({100 * alarms / max(checked, 1):.2f} %); "
              f"slips: caught {caught:.1f} %, first {first:.1f} %, among six {among:.1f} %, accent dropped or "
              f"moved first {accent_first:.1f} %; accent added: caught {added_caught:.1f} %, first "
              f"{added_first:.1f} %, among six {added_among:.1f} %; suggestions hunspell rejects {bad} of "
              f"{suggested} ({100 * bad / max(suggested, 1):.1f} %), first of a slip {nonword_first}",
              flush=True)
        if alarmed:
            print("      most frequent false alarms: " + ", ".join(f"{w} {counts[w]}" for w in alarmed[:12]))
        newly = [w for w in alarmed if w not in tools[binaries[0]]]
        if binary != binaries[0]:
            print(f"      false alarms the first binary did not raise: {len(newly)} words, "
                  f"{sum(counts[w] for w in newly)} times" + (": " + ", ".join(newly[:20]) if newly else ""))
    return made


VERB_KINDS = [
    ("kept", "preterite or future, one sound-alike slip, accent kept (abló, yegó)"),
    ("usted", "usted imperative with a pronoun, accent dropped (dejeme, sientese)"),
    ("tu", "tú imperative with a pronoun, accent dropped, no voseo form (sientate, abrelo)"),
    ("voseo", "tú imperative with a pronoun, accent dropped, a voseo form (dejame, quedate)"),
    ("future", "-ar future, accent dropped, a future subjunctive (llamare, llamareis)"),
]


def measure_verbs(binaries, folder):
    """The figures of every binary on the made slips of everyday verbs, and for each binary
    those slips with what it said of them."""
    slips = spell_verb_slips.verb_slips(lambda words: set(words) - hunspell_rejects(words, folder))
    print("  everyday verbs: " + "; ".join(f"{kind} {len(slips[kind])}" for kind, _ in VERB_KINDS))
    for kind, what in VERB_KINDS:
        print(f"    {kind}: {what}; e.g. " + ", ".join(f"{s} ({w})" for s, w in slips[kind][:4]))
    every = [pair for kind, _ in VERB_KINDS for pair in slips[kind]]
    made = {}
    for binary in binaries:
        got = spell(binary, [s for s, _ in every], folder)
        made[binary] = (every, got)
        print(f"    {binary}")
        for kind, _ in VERB_KINDS + [("tú, both", None)]:
            pairs = slips[kind] if kind in slips else slips["tu"] + slips["voseo"]
            caught, first, among = ranked(pairs, got)
            print(f"      {kind:9} caught {caught:5.1f} %, first {first:5.1f} %, among six {among:5.1f} %  "
                  f"({len(pairs)})", flush=True)
        bad, suggested, nonword_first = nonwords(every, got, folder)
        print(f"      suggestions hunspell rejects {bad} of {suggested} ({100 * bad / max(suggested, 1):.1f} %), "
              f"first of a slip {nonword_first}")
    return made


def write_rejected(path, pooled, folder):
    """Each binary's suggestions of made slips that hunspell rejects, where they stood."""
    with open(path, "w", encoding="utf-8") as f:
        for binary, (pairs, got) in pooled.items():
            rejected = hunspell_rejects(sorted({x for s, _ in pairs for x in got.get(s, [])}), folder)
            for s, w in pairs:
                for place, x in enumerate(got.get(s, []), 1):
                    if x in rejected:
                        f.write(f"{binary}\t{s}\t{w}\t{x}\t{place}\n")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binaries", nargs="+", help=f"nolvar-cli binaries; '{PEER}' stands for hunspell -d es_ES")
    parser.add_argument("--texts", choices=["bench", "held-out", "held-out-2"], default="bench")
    parser.add_argument("--verbs", action="store_true",
                        help="also the made slips of everyday verbs, and every made slip pooled")
    parser.add_argument("--rejected", metavar="FILE",
                        help="write each suggestion of a made slip that hunspell rejects to FILE")
    args = parser.parse_args()
    binaries = args.binaries
    with tempfile.TemporaryDirectory(prefix="spell-suggestions-") as folder:
        if args.texts == "bench":
            texts = [(name, read()) for name, read in BENCH_TEXTS]
        else:
            kinds = HELD_OUT_TEXTS if args.texts == "held-out" else HELD_OUT_2_TEXTS
            texts = [(name, read(unpacked(package, folder))) for name, package, read in kinds]
        pooled = {binary: ([], {}) for binary in binaries}

        def pool(made):
            for binary, (pairs, got) in made.items():
                pooled[binary][0].extend(pairs)
                pooled[binary][1].update({s: got[s] for s, _ in pairs if s in got})

        for name, text in texts:
            pool(measure(binaries, name, text, folder))
        if args.verbs:
            pool(measure_verbs(binaries, folder))
        if args.rejected:
            write_rejected(args.rejected, pooled, folder)
        if not args.verbs:
            return
        print("  every made slip (the texts' slips, their accents added and the verbs')")
        for binary in binaries:
            pairs, got = pooled[binary]
            caught, first, among = ranked(pairs, got)
            bad, suggested, nonword_first = nonwords(pairs, got, folder)
            print(f"    {binary}: {len(pairs)} slips, caught {caught:.1f} %, first {first:.1f} %, among six "
                  f"{among:.1f} %; suggestions hunspell rejects {bad} of {suggested} "
                  f"({100 * bad / max(suggested, 1):.2f} %), first of a slip {nonword_first}")


if __name__ == "__main__":
    main()
