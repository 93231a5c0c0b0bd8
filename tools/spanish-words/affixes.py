"""hunspell-es's affix rules, read from its .aff file and applied to the stems of its .dic.

The generator asks what forms the dictionary makes of a stem, by the dictionary's own rules
rather than by a copy of them: every suffix and prefix class the stem's flags name, each entry
whose strip and condition fit, a prefix and a suffix together where both classes allow the cross
product, and the continuation classes an affix names. The .aff header decides how flags are
written (FLAG: one character, UTF-8, long pairs or numbers).
"""
import re
from pathlib import Path


class Entry:
    __slots__ = ('strip', 'add', 'flags', 'condition')

    def __init__(self, strip, add, flags, condition):
        self.strip, self.add, self.flags, self.condition = strip, add, flags, condition


class Rules:
    """The affix classes of one .aff file: flag -> (cross product, entries), prefixes and
    suffixes apart."""

    def __init__(self, aff_path):
        self.flag_type = 'char'
        self.prefixes, self.suffixes = {}, {}
        lines = Path(aff_path).read_text(encoding='utf-8').splitlines()
        for line in lines:
            parts = line.split()
            if len(parts) >= 2 and parts[0] == 'FLAG':
                self.flag_type = parts[1]
        pending = {}
        for line in lines:
            parts = line.split()
            if len(parts) < 4 or parts[0] not in ('PFX', 'SFX'):
                continue
            kind, flag = parts[0], parts[1]
            table = self.prefixes if kind == 'PFX' else self.suffixes
            if (kind, flag) not in pending:
                # The class's header: its cross-product switch and its number of entries.
                table[flag] = (parts[2] == 'Y', [])
                pending[(kind, flag)] = int(parts[3])
                continue
            if len(parts) < 5:
                continue
            strip = '' if parts[2] == '0' else parts[2]
            add, _, cont = parts[3].partition('/')
            add = '' if add == '0' else add
            condition = parts[4] if len(parts) > 4 else '.'
            table[flag][1].append(Entry(strip, add, self.split_flags(cont),
                                        compile_condition(condition, kind == 'SFX')))

    def split_flags(self, text):
        """The flags of a flag field, as the FLAG directive writes them."""
        if not text:
            return []
        if self.flag_type == 'long':
            return [text[i:i + 2] for i in range(0, len(text), 2)]
        if self.flag_type == 'num':
            return [f for f in text.split(',') if f]
        return list(text)

    def suffixed(self, stem, flags, depth=0):
        """(form, cross product, continuation flags) of each suffix of `flags` that fits `stem`."""
        out = []
        for flag in flags:
            if flag not in self.suffixes:
                continue
            cross, entries = self.suffixes[flag]
            for e in entries:
                if len(e.strip) < len(stem) and stem.endswith(e.strip) and e.condition(stem):
                    form = stem[:len(stem) - len(e.strip)] + e.add
                    out.append((form, cross, e.flags))
                    if e.flags and depth < 1:
                        out.extend(self.suffixed(form, e.flags, depth + 1))
        return out

    def prefixed(self, word, flags):
        """Each form of `word` with a prefix of `flags` that fits it."""
        out = []
        for flag in flags:
            if flag not in self.prefixes:
                continue
            _, entries = self.prefixes[flag]
            for e in entries:
                if len(e.strip) < len(word) and word.startswith(e.strip) and e.condition(word):
                    out.append(e.add + word[len(e.strip):])
        return out

    def cross_prefixes(self, flags):
        return [f for f in flags if f in self.prefixes and self.prefixes[f][0]]

    def forms(self, stem, flags, prefixes=True):
        """Every form the rules make of a dictionary entry, the stem first."""
        out = [stem]
        suffixed = self.suffixed(stem, flags)
        out += [f for f, _, _ in suffixed]
        if prefixes:
            out += self.prefixed(stem, flags)
            cross = self.cross_prefixes(flags)
            for form, crossing, _ in suffixed:
                if crossing:
                    out += self.prefixed(form, cross)
        return list(dict.fromkeys(out))


def compile_condition(text, at_end):
    """A test of an affix condition (characters, '.', [set] and [^set]) on the end of a word for
    a suffix, on its start for a prefix."""
    if text == '.':
        return lambda w: True
    regex = re.compile((text + '$') if at_end else ('^' + text))
    return lambda w: regex.search(w) is not None


def entries(dic_path, rules):
    """(stem, flags) of each line of a .dic file, its count line and morphology left out."""
    out = []
    lines = Path(dic_path).read_text(encoding='utf-8').splitlines()[1:]
    for line in lines:
        line = line.strip()
        if not line:
            continue
        word = line.split()[0] if '\t' in line or ' ' in line else line
        stem, _, flag_text = word.partition('/')
        out.append((stem, rules.split_flags(flag_text)))
    return out
