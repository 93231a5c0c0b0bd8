#!/usr/bin/env python3
"""The word-table generator's inflection (tools/spanish-words/inflection.py) against the
checker's own: every form the generator expects the checker to make of the rows of
spell/WordTables.cpp, and to accept, is accepted by the built tool's spell command. The
generator leaves out each row one of whose forms hunspell-es rejects by those forms, so a
form it does not foresee would slip past that filter.

    python3 tools/tests/spanish-forms-test.py BIN_DIR WORK_DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
sys.path.insert(0, os.path.join(ROOT, "tools", "spanish-words"))
import inflection  # noqa: E402


def tables():
    text = open(os.path.join(ROOT, "spell", "WordTables.cpp"), encoding="utf-8").read()
    words = {m.group(1): "".join(re.findall(r'"([^"]*)"', m.group(2))).split("\\n")[:-1]
             for m in re.finditer(r"constexpr char k(\w+)\[\] =\n(.*?);  // \d+ rows", text, re.S)}
    pairs = {m.group(1): re.findall(r'\{u"([^"]*)", u"([^"]*)"\}', m.group(2))
             for m in re.finditer(r"const WordPair k(\w+)\[\] = \{(.*?)\n\};", text, re.S)}
    return words, pairs


def expected_forms():
    words, pairs = tables()
    t = inflection.Tables(words["IrregularVerbSet"], pairs["IrregularPreterites"],
                          pairs["IrregularFutures"], pairs["IrregularParticiples"],
                          pairs["IrregularPlurals"])
    forms = set()
    for name in ("Nouns", "ExtraNouns", "NumberTimeNouns"):
        for w in words[name]:
            forms |= {w, inflection.plural(w, t)}
    forms |= set(words["SingularNouns"])
    for w in words["Adjectives"]:
        forms |= set(inflection.adjective_forms(w, t))
    coded = [(row.split(":")[0], row.split(":")[1] if ":" in row else "") for row in words["CodedVerbs"]]
    verbs = [(v, "") for name in ("IrregularVerbSet", "ArVerbs", "ErVerbs", "IrVerbs", "EerVerbs")
             for v in words[name]]
    verbs += [(v, "" if c == "rei" else c) for v, c in coded]
    verbs += [(v, code) for name, code in (("ZcVerbs", "zc"), ("UirVerbs", "y"), ("IarVerbs", "iacc"),
                                           ("UarVerbs", "uacc")) for v in words[name]]
    for v, code in verbs:
        forms |= set(inflection.conjugate(v, code, t)[0])
    # Words the checker's spelling rules report whatever the tables hold are no test of the tables.
    return sorted(f for f in forms if f and not any(c.isdigit() for c in f) and not inflection.ruled_out(f))


def main():
    bin_dir, work = sys.argv[1], os.path.abspath(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    forms = expected_forms()
    if len(forms) < 60000:
        sys.exit(f"only {len(forms)} forms made of the tables")
    path = os.path.join(work, "forms.txt")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(forms) + "\n")
    run = subprocess.run([os.path.join(bin_dir, "nolvar-cli"), "spell", path, "--json"],
                         capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(f"nolvar-cli spell failed ({run.returncode}): {run.stderr}")
    reported = [m["word"] for m in json.loads(run.stdout)["misspellings"]]
    if reported:
        sys.exit(f"{len(reported)} of {len(forms)} forms the generator foresees are reported: "
                 f"{', '.join(reported[:20])}")
    print(f"{len(forms)} forms, all accepted")


if __name__ == "__main__":
    main()
