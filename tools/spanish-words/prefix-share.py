#!/usr/bin/env python3
"""How many prefixed forms of the earlier rows the checker accepts, and how many of those
hunspell-es rejects: each prefix word-form acceptance strips, before each lemma of
earlier-lemmas.txt.

    python3 tools/spanish-words/prefix-share.py BUILD_DIR

BUILD_DIR holds the built nolvar-cli. The spell command reports at most 2,000 words, so the
forms are checked in smaller files; hunspell runs in a UTF-8 locale, which it needs to read
accented words whole.
"""
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))
import generate  # noqa: E402

CHUNK = 1900


def earlier_rows():
    return [w for rows in generate.earlier_lemmas().values() for w in rows]


def reported(cli, words, folder):
    """The words of `words` that `nolvar-cli spell` reports."""
    found = set()
    for at in range(0, len(words), CHUNK):
        path = Path(folder) / 'forms.txt'
        path.write_text('\n'.join(words[at:at + CHUNK]) + '\n', encoding='utf-8')
        run = subprocess.run([cli, 'spell', str(path), '--json'], capture_output=True, text=True, check=True)
        found |= {m['word'] for m in json.loads(run.stdout)['misspellings']}
    return found


def main():
    cli = os.path.join(sys.argv[1], 'nolvar-cli')
    forms = sorted({p + w for w in earlier_rows() for p in generate.PREFIXES})
    with tempfile.TemporaryDirectory() as folder:
        accepted = sorted(set(forms) - reported(cli, forms, folder))
    peer = subprocess.run(['hunspell', '-d', 'es_ES', '-l'], input='\n'.join(forms) + '\n',
                          capture_output=True, text=True, check=True, env=dict(os.environ, LC_ALL='C.UTF-8'))
    peer_rejected = set(peer.stdout.split())
    rejected = peer_rejected.intersection(accepted)
    peer_accepted = len(forms) - len(peer_rejected)
    print(f'{len(forms)} prefixed forms of the earlier rows, {len(accepted)} accepted by the checker, '
          f'{len(rejected)} of them rejected by hunspell-es '
          f'({100.0 * len(rejected) / max(1, len(accepted)):.1f} %); hunspell-es accepts {peer_accepted}, '
          f'the checker {len(accepted) - len(rejected)} of those')
    if '--list' in sys.argv:
        for w in accepted:
            print(('  rejected ' if w in rejected else '  accepted ') + w)


if __name__ == '__main__':
    main()
