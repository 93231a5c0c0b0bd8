#!/usr/bin/env python3
"""The share of hunspell-es's lemmas a nolvar-cli binary accepts.

    python3 tools/spanish-words/stem-sample.py BINARY [--dic PATH] [--size N] [--seed S] [--list]

Draws a random sample (fixed seed, so two binaries meet the same words) of the stems of
hunspell-es's dictionary that are lower case and letters only, as the dictionary lists them,
without expanding any affix; writes them into plain-text files, a word a paragraph, runs
`BINARY spell FILE --json` on each and prints how many of the sample it reports and the share it
accepts. --list prints the reported words too.
"""
import argparse
import json
import random
import subprocess
import sys
import tempfile
from pathlib import Path

# The spell command lists the first 2,000 misspelled words of a document: the sample is checked
# in files small enough that none is cut short.
CHUNK = 1000


def stems(dic):
    """The dictionary's lower-case, letters-only stems, each once, in code-point order."""
    lines = Path(dic).read_text(encoding='utf-8').splitlines()[1:]
    found = set()
    for line in lines:
        stem = line.strip().split('/', 1)[0]
        if stem and stem.isalpha() and stem == stem.lower():
            found.add(stem)
    return sorted(found)


def reported(binary, words):
    """The words of `words` that `binary spell --json` reports."""
    out = set()
    with tempfile.TemporaryDirectory() as tmp:
        for start in range(0, len(words), CHUNK):
            path = Path(tmp) / f'sample-{start}.txt'
            path.write_text('\n'.join(words[start:start + CHUNK]) + '\n', encoding='utf-8')
            run = subprocess.run([binary, 'spell', str(path), '--json'], capture_output=True,
                                 text=True, check=True)
            report = json.loads(run.stdout)
            if report.get('truncated'):
                sys.exit(f'{binary}: the report of {path.name} stopped at its limit')
            out.update(issue['word'] for issue in report['misspellings'])
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('binary')
    parser.add_argument('--dic', default='/usr/share/hunspell/es_ES.dic')
    parser.add_argument('--size', type=int, default=3000)
    parser.add_argument('--seed', type=int, default=89)
    parser.add_argument('--list', action='store_true', help='print the reported words')
    args = parser.parse_args()

    sample = random.Random(args.seed).sample(stems(args.dic), args.size)
    missed = reported(args.binary, sample)
    # A word is reported as written; each sample word is one paragraph of its own.
    count = sum(1 for w in sample if w in missed)
    if args.list:
        for w in sorted(w for w in sample if w in missed):
            print(w)
    print(f'{args.binary}: {count} of {len(sample)} sampled stems reported, '
          f'{100.0 * (len(sample) - count) / len(sample):.1f} % accepted')


if __name__ == '__main__':
    main()
