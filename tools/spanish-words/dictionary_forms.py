"""The forms hunspell-es's affix rules make of its stems that the checker's own inflection does
not make of the word tables' rows (the voseo, the future subjunctive, the verbs whose stress
moves onto i or u, the compounds of irregular verbs), and the verb forms that carry pronouns in
them, which the checker's enclitic rule judges once it knows the form they stand on.
"""
import inflection
from affixes import Rules, entries

ENCLITICS = ('se', 'me', 'te', 'nos', 'os', 'le', 'les', 'lo', 'la', 'los', 'las')
STRONG, WEAK = set('aeoáéó'), set('iuüíú')
ACCENTED = set('áéíóú')


def syllables_after_stress(word):
    """As spell/Stress.cpp counts them."""
    syllables, accented, previous = 0, 0, None
    for c in word:
        if c in STRONG or c in WEAK:
            parted = previous is not None and (
                (previous in STRONG and c in STRONG) or (previous in 'íú' and c in STRONG) or
                (previous in STRONG and c in 'íú'))
            if previous is None or parted:
                syllables += 1
            if c in ACCENTED and not accented:
                accented = syllables
            previous = c
        else:
            previous = None
    if accented:
        return syllables - accented
    if syllables < 2:
        return 0
    return 1 if word[-1] in STRONG or word[-1] in WEAK or word[-1] in 'ns' else 0


def has_accent(word):
    return any(c in ACCENTED for c in word)


def parts_vowels(word):
    return any(word[i] in 'íú' and word[i + 1] in 'aeo' for i in range(len(word) - 1))


def takes_pronoun(key, pronoun):
    """spell/WordForms.cpp's takesPronoun: os follows an infinitive, a gerund or id only."""
    return pronoun != 'os' or key == 'id' or key.endswith('r') or key.endswith('ndo')


def may_follow(first, second, dropped_s):
    """spell/WordForms.cpp's mayFollow: nos takes no os, te or me after it, se no nos or os, and
    after a first person plural that dropped its s only a pronoun of the third person follows."""
    if dropped_s:
        return second.startswith('l')
    if first == 'nos':
        return second not in ('os', 'te', 'me')
    if first == 'se':
        return second not in ('nos', 'os')
    return True


def splits(word):
    """(the key of the verb form, the written part that stands for it, pronouns) of each way
    the accentless `word` may be a verb form and one or two pronouns, as the enclitic rule reads
    it: a first person plural drops its s before nos and se (sentémonos, digámoselo), a vosotros
    imperative its d before os (sentaos); two pronouns only as Spanish pairs them
    (may_follow)."""
    a = inflection.strip_accents(word)
    out = []
    for e in ENCLITICS:
        if not a.endswith(e):
            continue
        b = a[:-len(e)]
        for chain, rest in (((e,), b),) + tuple(((e2, e), b[:-len(e2)]) for e2 in ENCLITICS
                                                   if b.endswith(e2)):
            if len(rest) < 2:
                continue
            first = chain[0]
            if rest.endswith('mos') and first in ('nos', 'se'):
                continue
            if len(chain) == 2 and not may_follow(first, chain[1], False):
                continue
            if len(rest) > 1 and takes_pronoun(rest, first):
                out.append((rest, len(rest), len(chain)))
            if first in ('nos', 'se') and rest.endswith('mo') and (
                    len(chain) == 1 or may_follow(first, chain[1], True)):
                out.append((rest + 's', len(rest), len(chain)))
            if chain == ('os',) and not rest.endswith('d'):
                out.append((rest + 'd', len(rest), len(chain)))
    return out


def accented_as_stressed(word, size, stresses, pronouns, is_word, dropped=''):
    """spell/WordForms.cpp's accentedAsStressed: `stresses` the set of syllable counts after
    the stress of the forms the key stands for, `dropped` the letter the form lost before the
    pronoun."""
    if not stresses:
        return False
    form = word[:size]
    if has_accent(word[size:]):
        return False
    if has_accent(form):
        if sum(c in ACCENTED for c in form) > 1:
            return False
        after = syllables_after_stress(form)
        if min(after, 7) not in stresses:
            return False
        return after + pronouns >= 2 or parts_vowels(word) or is_word(form + dropped)
    return min(stresses) + pronouns < 2


def expand(root):
    """stem -> every form hunspell-es's rules make of it (its prefixes included), for the
    dictionary's lower-case, letters-only stems, each stem's entries together."""
    rules = Rules(root / 'usr/share/hunspell/es_ES.aff')
    forms = {}
    for stem, flags in entries(root / 'usr/share/hunspell/es_ES.dic', rules):
        if stem.isalpha() and stem == stem.lower():
            forms.setdefault(stem, {}).update(dict.fromkeys(rules.forms(stem, flags)))
    return {stem: list(f) for stem, f in sorted(forms.items())}


def residual(expanded, made, enclitic_stresses):
    """(the forms the tables must list, the pronoun-bearing forms they must list) of the
    dictionary's expansion: `made` is every word the checker's inflection makes of the tables,
    `enclitic_stresses` maps each accentless key of a form that carries pronouns to the syllable
    counts after its stress. A form that is a form of the same stem and pronouns, as the
    enclitic rule accepts it once it knows that form, is left to the rule, and that form is
    listed as one that carries pronouns where the checker does not know it so; a form that
    itself carries pronouns (entregaros) is no such base while another is (entregar)."""
    words, bases = set(), set()
    for stem, forms in expanded.items():
        by_key = {}
        for f in forms:
            by_key.setdefault(inflection.strip_accents(f), []).append(f)

        def is_word(x):
            return x in made or x in by_key.get(inflection.strip_accents(x), ())

        # A form in -s carries no pronoun (aislaste is a preterite, not the voseo's aislás and
        # te), but for a first person plural that drops its s before it. The voseo's imperative
        # (abrazá) is given no pronouns by the rule: hunspell-es joins them to few of its verbs
        # (abrazame, not atacalo), and the rule would let the slips of the tú form's accent
        # through (atacalo for atácalo); the forms it makes are listed.
        def bases_of(f):
            found = []
            for key, size, pronouns in splits(f):
                for g in by_key.get(key, ()):
                    if (g.endswith('s') and key[size:] != 's') or g[-1] in 'áéí':
                        continue
                    if g != f and g not in found and accented_as_stressed(
                            f, size, {min(syllables_after_stress(g), 7)}, pronouns, is_word, key[size:]):
                        found.append(g)
            return found

        carrying = {f: bases_of(f) for f in forms if f not in made and not inflection.ruled_out(f)}
        needed = set()
        for f, found in carrying.items():
            if not found:
                words.add(f)
                continue
            plain = [g for g in found if not (carrying[g] if g in carrying else bases_of(g))]
            needed.add((plain or found)[0])
        for g in needed:
            key = inflection.strip_accents(g)
            if min(syllables_after_stress(g), 7) not in enclitic_stresses.get(key, ()):
                bases.add(g)
    return sorted(words), sorted(bases)
