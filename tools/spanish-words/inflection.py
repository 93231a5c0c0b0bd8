"""The checker's own inflection of the first rule set (spell/Inflection.cpp), for the generator.

The generator must know every form the checker will make of a table row, so that it writes out
only rows none of whose forms hunspell-es rejects. tools/tests/spanish-forms-test.py keeps this
in step with Inflection.cpp: the built checker must accept every form made here of the rows of
spell/WordTables.cpp.
"""

PRESENT = {'ar': 'o as a amos áis an', 'er': 'o es e emos éis en', 'ir': 'o es e imos ís en'}
IMPERFECT = {'ar': 'aba abas aba ábamos abais aban', 'er': 'ía ías ía íamos íais ían',
             'ir': 'ía ías ía íamos íais ían'}
PRETERITE_AR = 'é aste ó amos asteis aron'.split()
PRETERITE_ERIR = 'í iste ió imos isteis ieron'.split()
PRETERITE_UIR = 'í iste yó imos isteis yeron'.split()
PRETERITE_VOWEL = 'í íste yó ímos ísteis yeron'.split()
SUBJUNCTIVE = {'ar': 'e es e emos éis en', 'er': 'a as a amos áis an', 'ir': 'a as a amos áis an'}
PAST_SUBJUNCTIVE = 'ra ras ra ramos rais ran se ses se semos seis sen'.split()
FUTURE = 'é ás á emos éis án ía ías íamos íais ían'.split()
VOWELS = 'aeiouáéíóúü'


def strip_accents(w):
    return w.translate(str.maketrans('áéíóú', 'aeiou'))


def replace_last(text, old, new):
    at = text.rfind(old)
    return text if at < 0 else text[:at] + new + text[at + len(old):]


def join(stem, ending, inf):
    """Stem and ending with the spelling changes of stem-final consonants."""
    if inf == 'ar' and ending[:1] in ('e', 'é'):
        if stem.endswith('gu'):
            stem = stem[:-2] + 'gü'
        elif stem.endswith('c'):
            stem = stem[:-1] + 'qu'
        elif stem.endswith('g'):
            stem += 'u'
        elif stem.endswith('z'):
            stem = stem[:-1] + 'c'
    elif inf != 'ar' and ending[:1] in ('a', 'á', 'o', 'ó'):
        if stem.endswith('gu'):
            stem = stem[:-1]
        elif stem.endswith('g'):
            stem = stem[:-1] + 'j'
        elif stem.endswith('qu'):
            stem = stem[:-2] + 'c'
        elif stem.endswith('c'):
            soft = len(stem) < 2 or stem[-2] in VOWELS
            stem = stem[:-1] + ('zc' if soft else 'z')
    return stem + ending


class Tables:
    """The closed verb tables conjugation reads."""

    def __init__(self, irregular_verbs, preterites, futures, participles, plurals):
        self.irregular_verbs = set(irregular_verbs)
        self.preterites = dict(preterites)
        self.futures = dict(futures)
        self.participles = dict(participles)
        self.plurals = dict(plurals)


def conjugate(inf, code, tables):
    """(forms, enclitic-bearing forms) of a verb, in the checker's order."""
    forms, enclitic = [], []

    def add(f):
        if f:
            forms.append(f)

    def both(f):
        if f:
            enclitic.append(f)
            forms.append(f)

    ending = inf[-2:] if len(inf) >= 2 else ''
    if ending not in ('ar', 'er', 'ir'):
        add(inf)
        return forms, enclitic
    stem = inf[:-2]
    is_ar, is_ir = ending == 'ar', ending == 'ir'
    uir = code == 'y' and (inf.endswith('uir') or inf.endswith('üir'))
    last_vowel = stem[-1] in VOWELS if stem else False
    vowel_stem = not is_ar and last_vowel and not stem.endswith(('gu', 'qu'))
    irregular = inf in tables.irregular_verbs

    def stem_for(stressed, preterite):
        s = stem
        if stressed:
            if code in ('ie', 'ie-i'):
                changed = replace_last(s, 'e', 'ie')
                if changed == s and code == 'ie':
                    changed = replace_last(s, 'i', 'ie')
                s = changed
            elif code in ('ue', 'ue-u'):
                changed = replace_last(s, 'o', 'ue')
                if changed == s:
                    changed = replace_last(s, 'u', 'ue')
                s = changed
            elif code == 'hue':
                s = replace_last(s, 'o', 'hue')
            elif code == 'i':
                s = replace_last(s, 'e', 'i')
            elif code == 'iacc':
                s = replace_last(s, 'i', 'í')
            elif code == 'uacc':
                s = replace_last(s, 'u', 'ú')
        if preterite:
            if code in ('ie-i', 'i'):
                s = replace_last(s, 'e', 'i')
            elif code == 'ue-u':
                s = replace_last(s, 'o', 'u')
        return s

    def past_subjunctive(t, first_plural):
        for i, e in enumerate(PAST_SUBJUNCTIVE):
            add((first_plural if i in (3, 9) else t) + e)

    both(inf)
    if not irregular:
        for p, e in enumerate(PRESENT[ending].split()):
            s = stem_for(p <= 2 or p == 5, False)
            if code == 'zc' and p == 0:
                add(stem[:-1] + 'zco')
            elif uir and (p <= 2 or p == 5):
                add(s + 'y' + e)
            else:
                add(join(s, e, ending))
    if inf not in ('ser', 'ir', 'ver'):
        for e in IMPERFECT[ending].split():
            add(stem + e)
    if inf in tables.preterites:
        s = tables.preterites[inf]
        j = s.endswith('j')
        add(s + 'e')
        add(s + 'iste')
        add(('hiz' if inf == 'hacer' else s) + 'o')
        add(s + 'imos')
        add(s + 'isteis')
        add(s + ('eron' if j else 'ieron'))
        past_subjunctive(s + ('e' if j else 'ie'), s + ('é' if j else 'ié'))
    elif not irregular:
        if is_ar:
            for e in PRETERITE_AR:
                add(join(stem, e, ending))
            past_subjunctive(stem + 'a', stem + 'á')
        else:
            p = stem_for(False, True)
            y = vowel_stem or uir
            endings = PRETERITE_UIR if uir else PRETERITE_VOWEL if y else PRETERITE_ERIR
            for i, e in enumerate(endings):
                add((p if i in (2, 5) else stem) + e)
            t = p + ('ye' if y else 'ie')
            past_subjunctive(t, t[:-1] + 'é')
    f = tables.futures.get(inf, inf)
    for e in FUTURE:
        add(f + e)
    if not irregular:
        plural_change = is_ir and code in ('ie-i', 'ue-u', 'i')
        for p, e in enumerate(SUBJUNCTIVE[ending].split()):
            s = stem_for(False, True) if plural_change and p in (3, 4) else stem_for(p <= 2 or p == 5, False)
            e = 'y' + e if uir else e
            if code == 'zc':
                both(stem[:-1] + 'zc' + e)
            else:
                both(join(s, e, ending))
        both(stem_for(True, False) + ('ye' if uir else 'a' if is_ar else 'e'))
        both(stem + ('ad' if is_ar else 'id' if is_ir else 'ed'))
    if inf not in ('ser', 'ir', 'ver', 'decir'):
        if inf == 'poder':
            both('pudiendo')
        elif vowel_stem or uir:
            both(stem_for(False, True) + 'yendo')
        elif is_ar:
            both(stem + 'ando')
        else:
            both(stem_for(False, True) + 'iendo')
    if inf in tables.participles:
        participle = tables.participles[inf]
        root = participle[:-1]
    elif is_ar:
        participle, root = stem + 'ado', stem + 'ad'
    elif vowel_stem and not uir:
        participle, root = stem + 'ído', stem + 'íd'
    else:
        participle, root = stem + 'ido', stem + 'id'
    add(participle)
    if inf != 'ser':
        add(root + 'a')
        add(root + 'os')
        add(root + 'as')
    if code == 'y' and inf.endswith('üir'):
        forms = [x.replace('üy', 'uy') for x in forms]
        enclitic = [x.replace('üy', 'uy') for x in enclitic]
    return forms, enclitic


def plural(w, tables):
    """The checker's plural of a noun."""
    if not w:
        return w
    if w in tables.plurals:
        return tables.plurals[w]
    if w.endswith('z'):
        return w[:-1] + 'ces'
    if w.endswith('s'):
        if len(w) >= 2 and w[-2] in 'áéóú':
            return w[:-2] + strip_accents(w[-2]) + 'ses'
        groups, inside = 0, False
        for c in w:
            v = c in VOWELS
            groups += v and not inside
            inside = v
        return w + 'es' if groups == 1 else w
    if w.endswith('x'):
        return w
    if w.endswith('n') and len(w) >= 2 and w[-2] in 'áéíóú':
        return w[:-2] + strip_accents(w[-2]) + 'nes'
    if w[-1] in 'aeiouáéó':
        return w + 's'
    return w + 'es'


def feminine(w):
    """The checker's feminine of an adjective, or None."""
    if w.endswith('o'):
        return w[:-1] + 'a'
    if w.endswith('or'):
        return w + 'a' if w.endswith(('dor', 'tor', 'sor')) else None
    if w.endswith('s') and len(w) >= 2 and w[-2] in 'áé':
        return strip_accents(w)[:-1] + 'sa'
    if w.endswith('n') and len(w) >= 2 and w[-2] in 'áó':
        return strip_accents(w) + 'a'
    if w.endswith('ol'):
        return w + 'a'
    return None


def adjective_forms(w, tables):
    f = feminine(w)
    forms = [w, plural(w, tables)]
    if f:
        forms += [f, plural(f, tables), f + 'mente']
    else:
        forms.append(w + 'mente')
    return forms


def ruled_out(w):
    """Whether the checker's spelling rules report the word whatever its tables hold: three
    equal letters in a row, a q not followed by ue or ui, or a doubled consonant other than cc,
    ll, rr and nn."""
    for i in range(len(w) - 2):
        if w[i] == w[i + 1] == w[i + 2] and w[i].isalpha():
            return True
    for i, c in enumerate(w):
        if c == 'q' and not (w[i + 1:i + 2] == 'u' and w[i + 2:i + 3] in ('e', 'i', 'é', 'í') and w[i + 2:i + 3]):
            return True
    i = 0
    while i + 1 < len(w):
        c = w[i]
        if c != w[i + 1] or c not in 'bcdfghjklmnpqrstvwxyz':
            i += 1
        elif c in 'clrn':
            i += 2
        else:
            return True
    return False
