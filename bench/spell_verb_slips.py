"""Made slips of everyday verb forms, in the kinds a Spanish writer makes most, for
bench/spell-suggestions.py. Each slip comes with the word the writer meant:

- kept: a preterite or future (habló, llegué, buscaré, hablarán) with one b/v, ll/y, g/j,
  c/z/s or h slip that keeps its accent (abló, yegó, vuscó, trabagé), hunspell rejecting it;
- usted: an usted imperative with a pronoun, its accent dropped (dejeme, busquelo, sientese),
  hunspell rejecting it;
- tu: a tú imperative with a pronoun, its accent dropped, that spells no voseo imperative
  (sientate, escribeme, vuelvete), hunspell rejecting it;
- voseo: a tú imperative with a pronoun, its accent dropped, that spells a voseo one (dejame,
  quedate: vos deja + me), which hunspell accepts;
- future: the yo or vosotros future of an -ar verb, its accent dropped, which spells the future
  subjunctive (llamare, llamareis), which hunspell accepts.

The intended word is always one hunspell accepts. The verbs are fixed below, and every draw
takes a fixed seed, so that an old and a new binary meet the same slips whatever the word
tables they carry.
"""
import random

# The first rows of the lexicon's regular -ar, -er and -ir tables (spell/WordTables.cpp at
# a2f239d, ranked there by frequency in subtitles), frozen here so that a later ranking does
# not change the slips.
AR = ("hablar trabajar estudiar llegar pasar dejar pesar militar tomar entrar ayudar matar llevar ganar "
      "usar esperar buscar llamar cambiar evitar pagar terminar crear realizar regresar comprar escuchar "
      "formar salvar sacar tocar tratar escapar alcanzar intentar mirar quedar luchar acabar cenar parar "
      "participar recuperar utilizar bailar titular lograr aceptar cantar preguntar bajar controlar pelear "
      "mejorar abandonar averiguar llorar presentar explicar funcionar").split()
ER = ("comer beber aprender placer proteger correr vender joder romper deber responder coger recoger "
      "acceder suceder vencer meter comprender cometer ejercer").split()
IR = ("vivir recibir subir partir escribir abrir cumplir descubrir sobrevivir permitir compartir discutir "
      "decidir sufrir dirigir cubrir asumir ocurrir asistir admitir").split()
REGULAR = AR + ER + IR

# Everyday verbs whose imperatives change their stem: infinitive, the usted form and the tú form
# an enclitic joins (none where the tú imperative is a word of one syllable: pon, di, haz).
CHANGING = [
    ("sentar", "siente", "sienta"), ("pensar", "piense", "piensa"), ("cerrar", "cierre", "cierra"),
    ("despertar", "despierte", "despierta"), ("acostar", "acueste", "acuesta"),
    ("probar", "pruebe", "prueba"), ("contar", "cuente", "cuenta"), ("recordar", "recuerde", "recuerda"),
    ("mostrar", "muestre", "muestra"), ("volver", "vuelva", "vuelve"), ("mover", "mueva", "mueve"),
    ("encender", "encienda", "enciende"), ("perder", "pierda", "pierde"), ("pedir", "pida", "pide"),
    ("servir", "sirva", "sirve"), ("seguir", "siga", "sigue"), ("vestir", "vista", "viste"),
    ("sentir", "sienta", "siente"), ("traer", "traiga", "trae"), ("oír", "oiga", "oye"),
    ("poner", "ponga", None), ("decir", "diga", None), ("hacer", "haga", None),
    ("tener", "tenga", None), ("venir", "venga", None), ("salir", "salga", None),
]
USTED_PRONOUNS = "me se lo la le nos los".split()
TU_PRONOUNS = "me te lo la le nos los".split()
ACUTE = dict(zip("aeiou", "áéíóú"))
PLAIN = str.maketrans("áéíóú", "aeiou")
SEED = 99


def stem_before(stem, vowel, inf):
    """The stem as it is spelled before an ending that starts with `vowel` (busqu-é, venz-a)."""
    if inf == "ar" and vowel == "e":
        for old, new in (("gu", "gü"), ("c", "qu"), ("g", "gu"), ("z", "c")):
            if stem.endswith(old):
                return stem[:-len(old)] + new
    if inf != "ar" and vowel in "ao":
        for old, new in (("gu", "g"), ("qu", "c"), ("c", "z"), ("g", "j")):
            if stem.endswith(old):
                return stem[:-len(old)] + new
    return stem


def nuclei(word):
    """The (start, end) of each syllable's vowels: a u between q or g and e or i is silent, and
    two of a, e, o are two syllables."""
    out = []
    k = 0
    while k < len(word):
        c = word[k]
        silent = c == "u" and k > 0 and word[k - 1] in "qg" and k + 1 < len(word) and word[k + 1] in "eiéí"
        if c in "aeiouáéíóúü" and not silent:
            start = k
            while k + 1 < len(word) and word[k + 1] in "aeiouáéíóúü" and not (
                    word[k] in "aeoáéó" and word[k + 1] in "aeoáéó"):
                k += 1
            out.append((start, k + 1))
        k += 1
    return out


def stressed(base):
    """`base`, a form stressed on its last syllable but one, with that syllable's accent written."""
    syllables = nuclei(base)
    if len(syllables) < 2:
        return None
    start, end = syllables[-2]
    group = base[start:end]
    strong = [k for k, c in enumerate(group) if c in "aeo"]
    k = start + (strong[0] if strong else len(group) - 1)
    if base[k] not in ACUTE:
        return None
    return base[:k] + ACUTE[base[k]] + base[k + 1:]


def kept_forms(verb):
    """Its yo and él preterites and its accented futures."""
    stem, inf = verb[:-2], verb[-2:]
    if inf == "ar":
        out = [stem_before(stem, "e", inf) + "é", stem + "ó"]
    else:
        out = [stem + "í", stem + "ió"]
    return out + [verb + e for e in ("é", "ás", "á", "án", "éis")]


def confusions(word):
    """Every spelling of `word` with one of the sound-alike slips of Spanish."""
    out = set()
    for k, c in enumerate(word):
        nxt = word[k + 1] if k + 1 < len(word) else " "
        prev = word[k - 1] if k else ""
        soft = nxt in "eiéí"
        swaps = {"b": ["v"], "v": ["b"], "z": ["s"] + (["c"] if soft else []),
                 "s": ["z"] + (["c"] if soft else []), "j": ["g"] if soft else [], "g": ["j"] if soft else []}
        if c == "c" and nxt != "h" and prev not in "cs":
            swaps["c"] = ["s", "z"] if soft else ["s"]
        for new in swaps.get(c, []):
            out.add(word[:k] + new + word[k + 1:])
        if word.startswith("ll", k):
            out.add(word[:k] + "y" + word[k + 2:])
        if c == "y" and nxt in "aeiouáéíóú":
            out.add(word[:k] + "ll" + word[k + 1:])
        if c == "h" and prev != "c":
            out.add(word[:k] + word[k + 1:])
    if word[0] in "aeiouáéíóú":
        out.add("h" + word)
    out.discard(word)
    return out


def plain_forms():
    """The present forms of the regular verbs above, which a tú imperative with its pronoun
    and its accent dropped may spell too (comete, of cometer): those are no slips."""
    out = set()
    endings = {"ar": "o as a amos áis an e es emos éis en", "er": "o es e emos éis en a as amos áis an",
               "ir": "o es e imos ís en a as amos áis an"}
    for verb in REGULAR:
        out |= {verb[:-2] + e for e in endings[verb[-2:]].split()}
    return out


def verb_slips(accepts):
    """The slips of each kind, as (slip, intended) lists. `accepts(words)` gives the set of
    `words` hunspell accepts."""
    rng = random.Random(SEED)
    kept = {}
    for verb in REGULAR:
        for form in kept_forms(verb):
            for s in sorted(confusions(form)):
                kept.setdefault(s, form)
    usted, tu, voseo = {}, {}, {}
    usted_bases = [(v, stem_before(v[:-2], "e" if v.endswith("ar") else "a", v[-2:]) +
                    ("e" if v.endswith("ar") else "a")) for v in REGULAR] + [(v, u) for v, u, _ in CHANGING]
    tu_bases = [(v, v[:-2] + ("a" if v.endswith("ar") else "e")) for v in REGULAR] + \
               [(v, t) for v, _, t in CHANGING if t]
    for verb, base in usted_bases:
        for p in USTED_PRONOUNS:
            if stressed(base):
                usted.setdefault(base + p, stressed(base) + p)
    plain = plain_forms()
    for verb, base in tu_bases:
        for p in TU_PRONOUNS:
            if stressed(base) and base + p not in plain:
                target = voseo if base == verb[:-1] else tu
                target.setdefault(base + p, stressed(base) + p)
    future = {}
    for verb in rng.sample(AR, 40):
        future[verb + "e"] = verb + "é"
        future[verb + "eis"] = verb + "éis"
    kinds = {"kept": kept, "usted": usted, "tu": tu, "voseo": voseo, "future": future}
    every = set()
    for pairs in kinds.values():
        every |= set(pairs) | set(pairs.values())
    good = accepts(sorted(every))
    out = {}
    for name, pairs in kinds.items():
        must_reject = name in ("kept", "usted", "tu")
        chosen = [(s, w) for s, w in sorted(pairs.items())
                  if w in good and s != w and (s not in good if must_reject else True)]
        rng.shuffle(chosen)
        out[name] = chosen[:400] if name == "kept" else chosen
    return out
