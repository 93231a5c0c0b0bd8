#!/usr/bin/env python3
"""The share of hunspell-es's inflected forms a nolvar-cli binary accepts.

    python3 tools/spanish-words/form-sample.py BINARY [--hunspell DIR] [--size N] [--seed S]
                                               [--verbs] [--list]

Applies hunspell-es's own affix rules (affixes.py reads its .aff) to the lower-case,
letters-only stems of its dictionary and draws a random sample (fixed seed, so two binaries
meet the same words) of the forms they make other than the stems themselves: of the verbs'
forms with --verbs (their pronouns included), of every other stem's forms without it. Each
word is one paragraph of a plain-text file that `BINARY spell --json` checks; prints how many
of the sample it reports and the share it accepts.
"""
import argparse
import random
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from affixes import Rules, entries  # noqa: E402
from importlib import import_module  # noqa: E402

reported = import_module('stem-sample').reported

# hunspell-es's flags of verb conjugations (es_ES.aff): -ar, -er and -ir, and the irregular ones.
VERB_FLAGS = set('REIX')


def forms(folder, verbs):
    """The inflected forms of the dictionary's stems, each once, in code-point order."""
    rules = Rules(Path(folder) / 'es_ES.aff')
    found = set()
    for stem, flags in entries(Path(folder) / 'es_ES.dic', rules):
        if not (stem.isalpha() and stem == stem.lower()):
            continue
        if bool(VERB_FLAGS & set(flags)) != verbs:
            continue
        found.update(f for f in rules.forms(stem, flags) if f != stem)
    return sorted(found)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('binary')
    parser.add_argument('--hunspell', default='/usr/share/hunspell')
    parser.add_argument('--size', type=int, default=2000)
    parser.add_argument('--seed', type=int, default=94)
    parser.add_argument('--verbs', action='store_true', help="sample the verbs' forms")
    parser.add_argument('--list', action='store_true', help='print the reported words')
    args = parser.parse_args()

    sample = random.Random(args.seed).sample(forms(args.hunspell, args.verbs), args.size)
    missed = reported(args.binary, sample)
    count = sum(1 for w in sample if w in missed)
    if args.list:
        for w in sorted(w for w in sample if w in missed):
            print(w)
    kind = 'verb forms' if args.verbs else 'inflected forms (verbs apart)'
    print(f'{args.binary}: {count} of {len(sample)} sampled {kind} reported, '
          f'{100.0 * (len(sample) - count) / len(sample):.1f} % accepted')


if __name__ == '__main__':
    main()
