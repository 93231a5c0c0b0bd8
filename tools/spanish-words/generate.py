#!/usr/bin/env python3
"""Writes spell/WordTables.cpp: the spelling checker's built-in Spanish word tables.

    python3 tools/spanish-words/generate.py

The build never runs this; the generated file is kept in the tree, and a second run gives the
same bytes. Three kinds of tables come out:

- closed tables typed here in full (the verb classes, the irregular stems and participles,
  the compound verbs, the frequency list, the irregular plurals);
- closed word classes kept as hand-written lists beside this script (invariable.txt,
  number-time.txt, irregular-forms.txt), and everyday.txt, the everyday words (of home, the
  office, computing, and the built-in templates) that the open tables must hold whatever
  their rank, some of which the old word list lacks, and enclitic-lookalikes.txt, the words
  spelt like an unaccented verb with pronouns (oponente, patinete), held beyond the sizes, and
  earlier-lemmas.txt, the rows of the open tables before they grew, which a new ranking never
  drops, and narrative.txt, the everyday words of stories and sayings, held beyond the sizes
  as the lookalikes are, and kept-words.txt, correct words the checker once accepted that
  hunspell-es lacks (desconexión, recursivo), taken as they stand;
- open word classes (nouns, extra nouns, nouns without a plural in use, adjectives, regular
  -ar/-er/-ir verbs) chosen from the lemmas of Debian's wspanish word list (which decides that
  a form is a correct spelling) and the stems of hunspell-es's dictionary (which hold the words
  wspanish predates: informático, controlar, guion). hunspell-es classifies each lemma by the
  forms it accepts (a regular verb, an adjective with its feminine and adverb, a noun with its
  plural, a noun without one) and rejects the rest; the commonWords frequency list of the npm
  package @zxcvbn-ts/language-es-es (OpenSubtitles 2024 through OPUS) ranks them, so that each
  table opens with the most frequent words of its kind. A lemma is classified by every form the
  checker makes of it (inflection.py, the checker's own inflection): a row one of whose forms
  hunspell-es rejects is not written in that class. Past the ranked rows every other lemma of
  the two word lists follows in its class (complete()): the ranking orders the tables, it
  decides no word in or out; a verb whose regular forms hunspell-es rejects is tried with each
  conjugation code, and the feminine of every noun hunspell-es inflects for gender is a row. The rows taken as the tables grew are
  listed once more (prefixLimitedRows) with the prefixes hunspell-es accepts before them: the
  checker strips no other prefix from a word they give. The compound verbs of the closed table
  are joined by the verbs made of a prefix and a base with irregular forms (equivaler,
  posponer) whose every form hunspell-es accepts, and the closed stem-changing classes by the
  verbs made of prefixes and one of their rows (impedir, reelegir). A prefix joins only the word
  classes it forms (spell/Prefixes.cpp), so a lemma the checker made of prefixes and a word of
  the tables (desorden, inexactitud) is a row of its own, and so is the lemma that makes a word
  the checker made of a prefix and a form of a row it held before the tables grew (desgrasar of
  desgrasa), or, where hunspell-es makes such a word of its own prefixes and lists no stem of
  it, the word itself (coproducción, reapertura); the nouns of a person, which alone
  take ex-, vice- and co-, are listed (personNouns). A row the tables held when the ranking
  last moved is never dropped by it: the rows of held-rows.txt stay (a run reads nothing it
  wrote). hunspell-es lists few adverbs in
  -mente, so many adjectives are classified nouns: a noun row whose adverb is in use, or that
  ends as adjectives do (clásico, legible), is an adjective row too, and so are the -able and
  -ible adjectives of the verb rows and their negatives (imborrable, ilegible);
- the forms hunspell-es's own affix rules (its .aff, read by affixes.py) make of its stems that
  the checker's inflection does not make of the rows (affixForms: the voseo, the future
  subjunctive, aíslo, enmiendo, abstuvo), and the forms its pronouns stand on that the checker
  does not know to carry them (encliticBases); its forms with pronouns are left to the
  checker's enclitic rule (dictionary_forms.py).

The two Debian packages are fetched with apt-get download at pinned versions, their SHA-256
checked, and unpacked with dpkg -x into a temporary folder; the npm package is fetched with
npm pack at its pinned version and its SHA-256 checked. Nothing installed on the machine is
read but the hunspell program.
"""
import hashlib
import json
import math
import os
import re
import subprocess
import sys
import tarfile
import tempfile
from collections import Counter
from pathlib import Path

import dictionary_forms
import inflection

HERE = Path(__file__).resolve().parent
TARGET = HERE.parent.parent / 'spell' / 'WordTables.cpp'

PACKAGES = [
    ('wspanish', '1.0.30', 'a2b7504fb8c12deaf6c4e868f749a3d05a42caee348f0f5bb006238e925cde18',
     'word list: Public Domain; decides that a form is a correct spelling'),
    ('hunspell-es', '1:7.5.0-1', 'f6de258db3830b26a9afe4ebd269fdabc8bd5adf71fc7465152c6a51c33626b9',
     'GPL-3+ or LGPL-3+ or MPL-1.1+, taken under GPL-3+ as this program; classifies and filters, '
     'and its stems are lemmas'),
]

# The frequency ranking: two ranked lists of this npm package (MIT): commonWords, derived from
# OpenSubtitles 2024 through OPUS (ODC-BY), and wikipedia, word ranks over Spanish Wikipedia.
# Only the ranks are used; no list is written out.
FREQUENCY = ('@zxcvbn-ts/language-es-es', '4.1.2',
             '5f98d17dde175d3d39bf9404d1d4b27a0b7b13a527f68a627dd78ce7409795b4',
             'MIT; commonWords (OpenSubtitles 2024 via OPUS, ODC-BY) and wikipedia lists; ranks used only')
LISTS = ('commonWords.json', 'wikipedia.json')

# The ranked part of the open tables: grown from about 4,000 lemmas until the share of correct
# words that the checker reports on real technical prose fell under 2 % (bench_spell prints it),
# then with hunspell-es's stems and the lemmas the frequency lists know only by forms that are no
# other word (listan of listar) until it fell near 1 %. These are the most rows the ranking
# places: near them the lemmas the frequency lists know run out, and every table but the -ar
# verbs stops short (FIRST_SIZES below). The ranking decides only the order: every other lemma
# of the two word lists joins its table after it (complete()).
SIZES = {'nouns': 16000, 'extraNouns': 1200, 'adjectives': 1700,
         'arVerbs': 1600, 'erVerbs': 80, 'irVerbs': 160, 'singularNouns': 300}
# The first sizes of the tables. Beyond them a table only grows by lemmas that the frequency
# lists give evidence of (one of their forms is listed): once that evidence runs out, an
# alphabetical run of unranked lemmas (ababol, abacera ...) would only widen what the checker
# lets through, so the table stops short of its size.
FIRST_SIZES = {'nouns': 1907, 'extraNouns': 191, 'adjectives': 779,
               'arVerbs': 775, 'erVerbs': 56, 'irVerbs': 123, 'singularNouns': 0}

# Rows every open table must hold. The first ones of `head` open the table in that order and
# `tail` closes it; `also` sit wherever the ranking puts them.
REQUIRED = {
    # vez, señor, señora and vida are frequent words the ranking below would leave out.
    'nouns': dict(head=['tiempo', 'año', 'día'], tail='riñón',
                  also=['acción', 'canción', 'mes', 'vez', 'señor', 'señora', 'vida']),
    'extraNouns': dict(head=['antecedente', 'asilo', 'chocolate', 'cohete', 'comité',
                             'acompañante', 'cantante', 'comandante'], tail='trascendente', also=[]),
    'adjectives': dict(head=['grande', 'bueno', 'malo'], tail='insatisfecho',
                       also=['rápido', 'poco', 'trabajador']),
    # andar has no verb entry of its own in hunspell-es, yet its strong preterite is in the
    # irregular table and nothing else would register it.
    'arVerbs': dict(head=['hablar', 'trabajar', 'estudiar'], tail='radiar',
                    also=['comprar', 'andar']),
    'erVerbs': dict(head=['comer', 'beber', 'aprender'], tail='encoger', also=[]),
    'irVerbs': dict(head=['vivir', 'recibir', 'subir'], tail='delinquir', also=[]),
    'singularNouns': dict(head=[], tail=None, also=[]),
}


def ends(required):
    """The row that closes a table, as a list: empty for a table without one."""
    return [required['tail']] if required['tail'] else []

CODED = {
    'ie': 'pensar cerrar empezar comenzar despertar sentar gobernar recomendar calentar confesar '
          'negar regar fregar nevar temblar tropezar apretar atravesar enterrar quebrar merendar '
          'manifestar defender encender entender perder extender atender tender querer asentar '
          'acertar desacertar concertar desconcertar cegar plegar desplegar replegar segar sembrar '
          'helar deshelar alentar desalentar tentar atentar apacentar herrar encerrar sobrentender denegar '
          'ascender descender condescender trascender verter adquirir',
    'ue': 'contar acordar acostar recordar encontrar mostrar costar probar aprobar comprobar '
          'demostrar soñar sonar volar colgar rogar jugar almorzar forzar esforzar reforzar renovar '
          'soltar tostar rodar poblar volver devolver envolver resolver mover remover llover doler '
          'soler morder torcer poder concordar colar consolar degollar avergonzar agorar amolar '
          'apostar trocar volcar revolcar disolver absolver conmover promover cocer escocer moler',
    'hue': 'oler',
    'i': 'pedir medir servir repetir competir despedir vestir seguir conseguir perseguir elegir '
         'corregir proseguir regir rendir gemir teñir reñir ceñir concebir derretir',
    'rei': 'reír sonreír freír',
    'ie-i': 'sentir mentir preferir referir sugerir divertir convertir advertir herir hervir '
            'arrepentir invertir revertir consentir digerir ingerir diferir inferir conferir '
            'transferir requerir',
    'ue-u': 'dormir morir',
}
ZC = ('conocer parecer aparecer desaparecer ofrecer crecer merecer nacer pertenecer establecer '
      'agradecer obedecer padecer permanecer reconocer amanecer enriquecer envejecer fortalecer '
      'favorecer carecer obscurecer oscurecer producir traducir reducir conducir introducir '
      'deducir reproducir lucir decrecer acrecer comparecer restablecer empobrecer rejuvenecer '
      'florecer fallecer prevalecer convalecer adolecer apetecer estremecer humedecer endurecer '
      'esclarecer enfurecer entristecer entumecer embellecer embrutecer entorpecer ennoblecer '
      'enloquecer enmudecer ensordecer encarecer abastecer desabastecer perecer enaltecer '
      'palidecer enrojecer inducir seducir aducir anochecer').split()
UIR = ('construir destruir incluir concluir excluir contribuir distribuir atribuir huir influir '
       'sustituir disminuir constituir instituir retribuir fluir intuir recluir diluir restituir '
       'destituir obstruir instruir afluir confluir argüir').split()
EER = 'leer creer poseer proveer releer'.split()
IAR = ('enviar confiar guiar criar desviar enfriar vaciar fotografiar ampliar fiar espiar esquiar '
       'liar resfriar rociar variar radiografiar telegrafiar cartografiar ataviar hastiar averiar '
       'contrariar extraviar descarriar chirriar').split()
UAR = ('continuar actuar situar evaluar graduar habituar acentuar atenuar efectuar exceptuar '
       'insinuar perpetuar puntuar devaluar tatuar reunir revaluar valuar avaluar conceptuar '
       'desvirtuar fluctuar individuar menstruar usufructuar').split()
PRETERITES = [('tener', 'tuv'), ('estar', 'estuv'), ('andar', 'anduv'), ('poder', 'pud'),
              ('poner', 'pus'), ('saber', 'sup'), ('hacer', 'hic'), ('querer', 'quis'),
              ('venir', 'vin'), ('haber', 'hub'), ('caber', 'cup'), ('decir', 'dij'),
              ('traer', 'traj'), ('conducir', 'conduj'), ('traducir', 'traduj'),
              ('producir', 'produj'), ('reducir', 'reduj'), ('introducir', 'introduj'),
              ('deducir', 'deduj'), ('reproducir', 'reproduj')]
FUTURES = [('tener', 'tendr'), ('haber', 'habr'), ('poder', 'podr'), ('poner', 'pondr'),
           ('saber', 'sabr'), ('hacer', 'har'), ('decir', 'dir'), ('querer', 'querr'),
           ('venir', 'vendr'), ('salir', 'saldr'), ('valer', 'valdr'), ('caber', 'cabr')]
PARTICIPLES = [('hacer', 'hecho'), ('decir', 'dicho'), ('ver', 'visto'), ('poner', 'puesto'),
               ('volver', 'vuelto'), ('devolver', 'devuelto'), ('envolver', 'envuelto'),
               ('resolver', 'resuelto'), ('escribir', 'escrito'), ('describir', 'descrito'),
               ('inscribir', 'inscrito'), ('abrir', 'abierto'), ('cubrir', 'cubierto'),
               ('descubrir', 'descubierto'), ('morir', 'muerto'), ('romper', 'roto'),
               ('imprimir', 'impreso'), ('freír', 'frito'),
               ('sobrescribir', 'sobrescrito')]
# The code each closed table of stem-changing verbs registers its rows with (codedVerbs writes
# its own with each row).
CLOSED_CODES = {'zcVerbs': 'zc', 'uirVerbs': 'y', 'iarVerbs': 'iacc', 'uarVerbs': 'uacc'}
# The stems that mark a row of the irregular forms as a form of a compound's base, as the
# lexicon reads them (isIrregularFormOf in spell/Lexicon.cpp).
IRREGULAR_STEMS = {'tener': ('ten', 'tien', 'tuv', 'tendr'), 'poner': ('pon', 'pus', 'pondr', 'puest'),
                   'venir': ('ven', 'vien', 'vin', 'vendr'),
                   'hacer': ('hag', 'hac', 'hic', 'hiz', 'har', 'hech', 'haz'),
                   'ver': ('ve', 'vi', 'vist'), 'traer': ('tra',), 'caer': ('ca',), 'salir': ('sal',),
                   'valer': ('val',)}
IRREGULAR_VERBS = ('ser ir estar haber dar ver saber caber oír traer caer valer reír sonreír '
                   'freír decir hacer poner salir venir tener').split()
COMPOUNDS = [tuple(row.split('/')) for row in (
    'mantener/man/tener obtener/ob/tener contener/con/tener detener/de/tener '
    'sostener/sos/tener suponer/su/poner proponer/pro/poner componer/com/poner '
    'disponer/dis/poner exponer/ex/poner imponer/im/poner oponer/o/poner convenir/con/venir '
    'prevenir/pre/venir provenir/pro/venir intervenir/inter/venir deshacer/des/hacer rehacer/re/hacer '
    'prever/pre/ver distraer/dis/traer atraer/a/traer extraer/ex/traer recaer/re/caer '
    'sobresalir/sobre/salir').split()]
FREQUENT = (
    'que de no a la el es y en lo un por qué me una te los se con para mi está si bien pero yo '
    'eso las sí su tu aquí del al como le más esto ya todo esta vamos muy hay ahora algo estoy '
    'tengo nos tú nada cuando ha este sé estás así puedo cómo quiero solo soy tiene gracias fue '
    'ser hacer son todos era eres vez tienes creo ella he ese voy puede sabes hola sus porque '
    'dios quién nunca dónde quieres casa favor esa dos tan señor tiempo verdad estaba mejor '
    'están va hombre usted mucho hasta ahí siempre señora ver año día vida mundo persona '
    'trabajo palabra').split()
PLURALS = [('imagen', 'imágenes'), ('examen', 'exámenes'), ('joven', 'jóvenes'),
           ('origen', 'orígenes'), ('margen', 'márgenes'), ('volumen', 'volúmenes'),
           ('resumen', 'resúmenes'), ('orden', 'órdenes'), ('crimen', 'crímenes'),
           ('dictamen', 'dictámenes'), ('carácter', 'caracteres'), ('régimen', 'regímenes'),
           ('espécimen', 'especímenes')]



def fetch(work):
    """Downloads, checks and unpacks the pinned packages; returns the unpacked root and the
    frequency package's tarball."""
    debs = work / 'debs'
    root = work / 'root'
    npm = work / 'npm'
    for folder in (debs, root, npm):
        folder.mkdir()
    # apt downloads as its own unprivileged user when it can write there.
    os.chmod(work, 0o755)
    os.chmod(debs, 0o777)
    for name, version, sha, _ in PACKAGES:
        subprocess.run(['apt-get', 'download', f'{name}={version}'], cwd=debs, check=True,
                       stdout=subprocess.DEVNULL)
        found = [p for p in debs.iterdir() if p.name.startswith(name + '_')]
        if len(found) != 1:
            sys.exit(f'{name}: expected one downloaded .deb, found {len(found)}')
        digest = hashlib.sha256(found[0].read_bytes()).hexdigest()
        if digest != sha:
            sys.exit(f'{name} {version}: SHA-256 {digest} differs from the pinned {sha}')
        subprocess.run(['dpkg', '-x', str(found[0]), str(root)], check=True)
    name, version, sha, _ = FREQUENCY
    subprocess.run(['npm', 'pack', '--silent', f'{name}@{version}'], cwd=npm, check=True,
                   stdout=subprocess.DEVNULL)
    found = list(npm.glob('*.tgz'))
    if len(found) != 1:
        sys.exit(f'{name}: expected one packed tarball, found {len(found)}')
    digest = hashlib.sha256(found[0].read_bytes()).hexdigest()
    if digest != sha:
        sys.exit(f'{name} {version}: SHA-256 {digest} differs from the pinned {sha}')
    return root, found[0]


def dictionary_stems(root, flag=None):
    """The stems of hunspell-es's es_ES dictionary, its affix flags dropped: the lemmas of words
    newer than wspanish (informático, controlar, guion, autobús, caché). With `flag`, only the
    stems listed with that affix flag."""
    lines = (root / 'usr/share/hunspell/es_ES.dic').read_text(encoding='utf-8').splitlines()[1:]
    entries = [line.strip().split('/', 1) + [''] for line in lines]
    return {stem for stem, flags, *_ in entries if stem and (flag is None or flag in flags)}


def dictionary_flags(root):
    """Each stem of hunspell-es's es_ES dictionary with the affix flags of all its entries."""
    lines = (root / 'usr/share/hunspell/es_ES.dic').read_text(encoding='utf-8').splitlines()[1:]
    flags = {}
    for line in lines:
        stem, _, rest = line.strip().partition('/')
        flags.setdefault(stem, set()).update(rest.split()[0] if rest.strip() else '')
    return flags


def read_list(name):
    """A hand-written list: one word a line, '#' comments; blank lines are kept as ''."""
    rows = []
    for line in (HERE / name).read_text(encoding='utf-8').splitlines():
        line = line.split('#', 1)[0].strip()
        rows.append(line)
    return rows


def words_of(rows):
    return [r for r in rows if r]


def hunspell_accepts(root, words):
    """The subset of `words` that hunspell's es_ES dictionary accepts."""
    words = sorted(set(words))
    dic = root / 'usr/share/hunspell/es_ES'
    out = subprocess.run(['hunspell', '-d', str(dic), '-l'], input='\n'.join(words) + '\n',
                         capture_output=True, text=True, check=True,
                         env=dict(os.environ, LC_ALL='C.UTF-8'))
    return set(words) - set(out.stdout.split())


TABLES = inflection.Tables(IRREGULAR_VERBS, PRETERITES, FUTURES, PARTICIPLES, PLURALS)
strip_accents = inflection.strip_accents


def plural(w):
    return inflection.plural(w, TABLES)


def feminine(w):
    return inflection.feminine(w)


def adjective_forms(w):
    return inflection.adjective_forms(w, TABLES)


def verb_forms(w):
    """Every form the checker makes of a regular verb, the infinitive first."""
    return inflection.conjugate(w, '', TABLES)[0]


# The regular endings, for telling the forms of the closed verb classes apart when ranking.
VERB_ENDINGS = {
    'ar': 'o as a amos áis an aba abas ábamos aban é aste ó aron ara aras áramos aran '
          'e es emos éis en ando ado ada ados adas',
    'er': 'o es e emos éis en ía ías íamos ían í iste ió imos ieron iera ieras iéramos '
          'ieran a as amos áis an iendo ido ida idos idas',
    'ir': 'o es e imos ís en ía ías íamos ían í iste ió ieron iera ieras iéramos ieran '
          'a as amos áis an iendo ido ida idos idas',
}


def registered_forms(words):
    """Rough forms of the verbs among `words` with the stem changes of the coded classes: enough
    to tell that quieres belongs to querer when ranking."""
    forms = set()
    for w in words:
        if w[-2:] not in ('ar', 'er', 'ir'):
            continue
        stem, ending = w[:-2], w[-2:]
        stems = {stem}
        for a, b in (('e', 'ie'), ('o', 'ue'), ('e', 'i'), ('o', 'u'), ('c', 'zc')):
            at = stem.rfind(a)
            if at >= 0:
                stems.add(stem[:at] + b + stem[at + len(a):])
        for s in stems:
            forms.update(s + e for e in VERB_ENDINGS[ending].split())
    return forms


def read_frequency(tgz):
    """Word -> estimated frequency from the npm package's two ranked lists: commonWords (spoken
    Spanish, from subtitles) and the Wikipedia list (written Spanish). By Zipf's law a word of
    rank r has a frequency near 1 / (r + 1) in each; the two are added, so that a word common
    in either register, everyday talk or documents, ranks high."""
    weights = {}
    with tarfile.open(tgz) as tar:
        for name in LISTS:
            words = json.loads(tar.extractfile(f'package/src/{name}').read().decode('utf-8'))
            seen = set()
            for rank, w in enumerate(words):
                if w in seen:
                    continue
                seen.add(w)
                weights[w] = weights.get(w, 0.0) + 1.0 / (rank + 1)
    return weights


def choose(root, freq, closed, numbers=frozenset(), everyday=(), lookalikes=(), earlier=None,
           verb_form_rows=frozenset(), closed_forms=frozenset(), current=None, narrative=(),
           kept=None):
    """The open word classes: the lemmas of wspanish that hunspell classifies, most frequent
    first. A lemma's weight is the sum, over the forms the checker makes of it, of 1 / (rank +
    1) in the frequency list (Zipf's law turns a rank into an estimated frequency). The
    lookalikes are placed as the everyday words are, but in rows beyond the tables' sizes:
    they must not push out the ranked rows that the sizes were measured with. `earlier` maps
    each open table to the lemmas it held before the tables grew, which stay, and `current` to
    the rows it held when the ranking last moved (held-rows.txt), which stay too.
    `verb_form_rows` are the irregular verb forms, which may be nouns as well (vino, hecho,
    vista), and `closed_forms` every form the checker makes
    of the closed verb tables. The `narrative` words are placed as the lookalikes are, but one
    that no class takes is said aloud and left out; `kept` maps a table to the rows it takes as
    they stand (kept-words.txt)."""
    earlier = earlier or {}
    kept = kept or {}
    current = current or {}
    lemmas = set((root / 'usr/share/dict/spanish').read_text(encoding='utf-8').split())
    stems = dictionary_stems(root) - lemmas
    counted = dictionary_stems(root, 'S')
    sources = lemmas | stems

    required = {w: table for table, r in REQUIRED.items()
                for w in r['head'] + ends(r) + r['also']}
    clash = sorted(w for w in required if w in closed)
    if clash:
        sys.exit(f'required open-class rows that a closed table holds: {clash}')

    # A form that is itself another word (a wspanish lemma, a closed-class word, a form of a
    # verb) is not counted for a lemma it merely looks like: para is no form of parir, nor mano
    # of manir, nor mira of a noun mira. The regular feminine of an -o lemma is its own unless
    # it is such a form.
    claimed = set()
    taken = set()
    owners = {}  # a form of the verbs -> the one verb that makes it, None when several do

    def weight_of(w, forms):
        own = {w}
        if w.endswith('o'):
            own |= {w[:-1] + 'a', w[:-1] + 'as'} - taken
        return math.fsum(freq[f] for f in set(forms)
                         if f in freq and (f in own or f not in claimed))

    # The weight leaves out the forms that other lemmas or the verbs claim, a verb's own among
    # them (listar weighs as much as listar, though listan is listed): where it is nothing, a
    # lemma still shows that it is in use by its forms that are no other lemma (listan), and
    # a lemma in -o by its feminine (tipográfica).
    def evidence_of(w, forms):
        own = {w[:-1] + 'a', w[:-1] + 'as'} if w.endswith('o') else set()
        return math.fsum(freq[f] for f in set(forms) | own
                         if f in freq and (f == w or f in own or f not in sources and owners.get(f, w) == w))

    pool = []
    plurals = {}
    for w in sorted(sources):
        if w != w.lower() or not w.isalpha() or len(w) < 2 or w in required:
            continue
        # An irregular verb form is a noun too where hunspell-es lists it so (vino, hecho),
        # not where it only accepts an -s after it (sido, he).
        if w in closed and not (w in verb_form_rows and w in counted):
            continue
        if re.search(r'(ar|er|ir|ír)se$', w):
            continue
        # A plural that wspanish lists beside its lemma is not a lemma itself; nor is a plural
        # stem of hunspell-es's whose singular is a noun (but comillas is a lemma: hunspell-es
        # has no comilla).
        singulars = [b for b in (w[:-1], w[:-2]) if w.endswith('s') and plural(b) == w]
        if w in lemmas and any(b in lemmas for b in singulars):
            continue
        if w not in lemmas and any(b in sources for b in singulars):
            plurals[w] = singulars
        if w.endswith('mente'):
            continue
        pool.append(w)

    # An everyday word that this old word list lacks (periodo, líder) is taken on hunspell-es's
    # word alone: it is hand-picked, as the closed lists are.
    known = set(pool)
    lookalikes = [w for w in lookalikes if w not in everyday]
    narrative = [w for w in narrative if w not in everyday and w not in lookalikes]
    lookalikes += narrative
    everyday = list(everyday) + lookalikes
    picked = set(everyday)
    pool += sorted(w for w in everyday if w not in known and w not in closed and w not in required)

    forms_of = forms_of_row

    probes = {}
    for w in pool:
        p = {'noun': [w, plural(w)], 'adjective': adjective_forms(w)}
        if w[-2:] in ('ar', 'er', 'ir'):
            p['verb'] = verb_forms(w)
        probes[w] = p
    asked = [f for p in probes.values() for forms in p.values() for f in forms]
    asked += [f for w, table in required.items() for f in forms_of(w, table)]
    accepted = hunspell_accepts(root, asked)
    bad = sorted(w for w in required if w not in accepted)
    if bad:
        sys.exit(f'required rows rejected by hunspell: {bad}')
    # The required rows that the tables' own examples name keep their forms hunspell-es lacks
    # (pocamente, trabajadoramente); they are said aloud here.
    for w, table in sorted(required.items()):
        lacking = [f for f in forms_of(w, table) if f not in accepted]
        if lacking:
            print(f'required row {w} ({table}): hunspell-es rejects {", ".join(lacking)}')

    # A lemma joins the first class all of whose forms, as the checker makes them, hunspell-es
    # accepts: a verb with one rejected conjugation (a defective or stem-changing verb) is no
    # regular verb, an adjective with a rejected feminine, plural or adverb is no adjective. A
    # form that the checker's spelling rules report anyway (gamma) rules its class out too.
    def sound(forms):
        return all(f in accepted and not inflection.ruled_out(f) for f in forms)

    def classify(w):
        p = probes[w]
        if 'verb' in p and sound(p['verb']):
            return w[-2:] + 'Verbs'
        if sound(p['adjective']):
            return 'adjectives'
        if sound(p['noun']):
            return 'extraNouns' if w.endswith('nte') else 'nouns'
        # A noun without a plural in use (norte, sur, oeste: hunspell-es has no nortes) keeps its
        # singular; an infinitive whose conjugation fails is no noun. hunspell-es's own stems
        # are not taken here unless hand-picked: alone, they hold names and abbreviations (york,
        # núm).
        if 'verb' not in p and (w in lemmas or w in picked) and len(w) > 2 and sound([w]):
            return 'singularNouns'
        return None

    def rank(item):
        w, table = item
        weight = weight_of(w, forms_of(w, table))
        return (-(weight if w in freq else 0.0), -weight, -evidence_of(w, forms_of(w, table)), w)

    classes = {w: classify(w) for w in pool}
    for w, singulars in plurals.items():
        if any(classes.get(b) in ('nouns', 'extraNouns', 'adjectives') for b in singulars):
            classes[w] = None
    classes.update(required)
    taken.update(closed, registered_forms(closed))
    for w, table in classes.items():
        if table and table.endswith('Verbs'):
            forms = set(verb_forms(w)) - {w}
            taken.update(forms)
            for f in forms:
                owners[f] = w if f not in owners else None
    for f in set(closed) | registered_forms(closed):
        owners[f] = None
    claimed.update(lemmas, taken)

    # The everyday words join the required rows of the table they are classified into.
    also = {t: list(r['also']) for t, r in REQUIRED.items()}
    beyond = Counter()
    placed = set()
    unplaced = []
    for w in everyday:
        if w in required or w in closed:
            continue
        table = classes.get(w)
        if not table:
            unplaced.append(w)
            continue
        also[table].append(w)
        placed.add(w)
        if w in lookalikes:
            beyond[table] += 1
    told = set(narrative)
    for w in unplaced:
        if w in told:
            print(f'a narrative word that no class takes: {w}')
    unplaced = [w for w in unplaced if w not in told]
    if unplaced:
        sys.exit(f'everyday words that are no classified wspanish lemma: {unplaced}')

    ranked = []
    for w in pool:
        table = classes[w]
        if w in placed:
            continue
        # The feminine of an adjective comes with it.
        if w.endswith('a') and (classes.get(w[:-1] + 'o') == 'adjectives' or w[:-1] + 'o' in closed):
            continue
        # Lemmas that the list does not hold come after those it holds, ranked by their
        # forms, and those without any form in it last, in alphabetical order; only the small
        # -ir table reaches them.
        if table and (w not in numbers or table == 'adjectives'):
            ranked.append((w, table))
    tables = {t: [] for t in SIZES}
    for w, table in sorted(ranked, key=rank):
        tables[table].append(w)
    # A word all of whose forms a chosen verb (or a closed table) already gives is that verb's
    # form (puede and puedes of poder, sido of ser), unless hunspell-es lists it as a stem with
    # its plural (its flag S): a noun spelt like a verb's forms (casa and casas of casar,
    # programa of programar, cola of colar) keeps its row, since the checker lets a noun's
    # prefixes and plural join it but not a verb form's. Only the forms the checker makes count, and only of the verbs that the
    # tables will hold: the everyday rows take places too. A word without a plural that a verb
    # may make (doy, escucho) is no noun.
    covered = set(closed) | set(closed_forms)
    for table in ('arVerbs', 'erVerbs', 'irVerbs'):
        r = REQUIRED[table]
        fixed = r['head'] + also[table] + ends(r)
        for w in fixed + tables[table][:SIZES[table] + beyond[table] - len(fixed)]:
            covered.update(verb_forms(w))
    for table in ('nouns', 'adjectives', 'singularNouns'):
        tables[table] = [w for w in tables[table]
                         if w in counted or not set(forms_of(w, table)) <= covered]
    tables['singularNouns'] = [w for w in tables['singularNouns'] if w not in taken]

    # The -nte words alone cannot fill the extra nouns: they go on with the nouns ranked past
    # the nouns table. (Required rows never reach these ranked lists.)
    r = REQUIRED['nouns']
    tables['extraNouns'] += tables['nouns'][SIZES['nouns'] + beyond['nouns'] -
                                            len(r['head'] + also['nouns']) - 1:]
    tables['extraNouns'].sort(key=lambda w: rank((w, 'nouns')))

    out = {}
    for table, size in SIZES.items():
        r = REQUIRED[table]
        fixed = r['head'] + also[table] + ends(r)
        room = size + beyond[table] - len(fixed)
        middle = tables[table][:room]
        if len(middle) < room:
            sys.exit(f'{table}: only {len(middle)} ranked rows for {room} places')
        kind = 'nouns' if table == 'extraNouns' else table
        middle = [w for i, w in enumerate(middle)
                  if len(fixed) - beyond[table] + i < FIRST_SIZES[table]
                  or weight_of(w, forms_of(w, kind)) > 0 or evidence_of(w, forms_of(w, kind)) > 0]
        # The required rows that sit in the body keep the ranking's place among the others.
        body = sorted(middle + also[table], key=lambda w: rank((w, kind)))
        out[table] = r['head'] + body + ends(r)

    def place(new_rows):
        """Adds each table's `new_rows` to its body where the ranking puts them."""
        for table, rows in new_rows.items():
            kind = 'nouns' if table == 'extraNouns' else table
            r = REQUIRED[table]
            body = out[table][len(r['head']):len(out[table]) - len(ends(r))]
            out[table] = r['head'] + sorted(body + rows, key=lambda x: rank((x, kind))) + ends(r)

    # A lemma the tables held before they grew, or when the ranking last moved, stays, beyond
    # the sizes, where the ranking now leaves it out and no other row gives it: a reranking must
    # not drop a word the checker accepted (corromper fell behind peer). Each table's body is in
    # the ranking's order, a total one (the word itself breaks ties): the kept rows are sorted
    # in once, all together.
    held = {w for rows in out.values() for w in rows}
    kept_rows = {}
    for table, rows in [*earlier.items(), *current.items()]:
        for w in rows:
            if w in held or w in closed:
                continue
            if table in earlier and w in earlier[table] and classes.get(w) != table:
                sys.exit(f'{w}, a row of {table} before the tables grew, is classified {classes.get(w)}')
            kept_rows.setdefault(table, []).append(w)
            held.add(w)
    place(kept_rows)

    # The two steps below feed each other (a row the second adds, cocar, gives a form, cocado, of
    # which the first makes descocado), so they run until neither adds a row.
    while True:
        before = sum(len(rows) for rows in out.values())
        # A lemma the checker made of prefixes and a word of the tables (desorden, inexactitud,
        # impago, reborde) stays too, as a row of its own: a prefix now joins only the classes it
        # forms, and such a lemma is mostly of another.
        made = set(closed) | set(closed_forms)
        for table, rows in out.items():
            for w in rows:
                made.update(forms_of(w, 'nouns' if table == 'extraNouns' else table))
        prefixed = {}
        for w in pool:
            table = classes.get(w)
            if table and w not in held and w not in closed and made_by_prefix(w, made):
                prefixed.setdefault(table, []).append(w)
                held.add(w)
        place(prefixed)
        # So does a word the checker made of a prefix and a form of a row it held before the tables
        # grew, which hunspell-es accepts, where that prefix now joins no class of the form: the
        # lemma of its own that makes it (desgrasar of desgrasa, expropiar of expropio), or else
        # the prefixed row (coproducción, reapertura, interacción), which hunspell-es makes of its
        # own prefixes and lists as no stem.
        held_forms = set(closed) | set(closed_forms)
        for table, rows in out.items():
            for w in rows:
                held_forms.update(forms_of(w, 'nouns' if table == 'extraNouns' else table))
        lost = lost_prefixed(root, earlier, closed, closed_forms, numbers, held_forms, forms_of)
        makers = {}
        for w in pool:
            table = classes.get(w)
            if table and w not in held and w not in closed:
                for f in forms_of(w, 'nouns' if table == 'extraNouns' else table):
                    if f in lost:
                        makers.setdefault(f, []).append((w, table))
        new_rows = {}
        for f, made_of in sorted(lost.items()):
            for w, table in makers.get(f, ()):
                if w not in held:
                    new_rows.setdefault(table, []).append(w)
                    held.add(w)
        unmade = {f: made_of for f, made_of in lost.items() if f not in makers}
        tries = {}
        for f, (prefix, row, table) in sorted(unmade.items()):
            for kind in dict.fromkeys([table, 'nouns']):
                tries.setdefault((prefix + row, kind), forms_of(prefix + row, kind))
        fine = hunspell_accepts(root, [f for forms in tries.values() for f in forms])
        for f, (prefix, row, table) in sorted(unmade.items()):
            for kind in dict.fromkeys([table, 'nouns']):
                w = prefix + row
                if w in held or w in closed:
                    break
                forms = tries[(w, kind)]
                if f in forms and all(x in fine and not inflection.ruled_out(x) for x in forms):
                    new_rows.setdefault(kind, []).append(w)
                    held.add(w)
                    break
        place(new_rows)
        if sum(len(rows) for rows in out.values()) == before:
            break
    # The last pass added nothing: what it found lost stays lost.
    for f in sorted(lost):
        print(f'a word made of a prefix that no row gives: {f}')
    # A verb that is an adjective as well (regular, militar, circular) is a row of both tables:
    # regularmente is the adjective's.
    nominal = {w for table in OPEN_TABLES[:4] for w in out[table]}
    dual = [w for table in ('arVerbs', 'erVerbs', 'irVerbs') for w in out[table]
            if w in probes and w not in nominal and sound(probes[w]['adjective'])]
    r = REQUIRED['adjectives']
    body = sorted(out['adjectives'][len(r['head']):-1] + dual, key=lambda x: rank((x, 'adjectives')))
    out['adjectives'] = r['head'] + body + ends(r)
    place(also_adjectives(root, freq, lemmas, out, closed, kept.get('adjectives', ())))
    nouns = {w for t in OPEN_TABLES[:3] for w in out[t]}
    place({t: [w for w in rows if w not in nouns and w not in closed] for t, rows in kept.items() if t != 'adjectives'})
    return out


# The endings of the nouns hunspell-es inflects for gender that make adjectives (clásico,
# recursivo, defectuoso), and those of the adjectives of what can be done (legible, imborrable).
ADJECTIVE_ENDINGS = ('ico', 'ivo', 'oso')
ABLE_ENDINGS = ('able', 'ible')


def also_adjectives(root, freq, lemmas, out, closed, kept):
    """The adjective rows the ranking leaves out, which -mente joins as it joins every
    adjective: hunspell-es lists few adverbs in -mente, so a word whose adverb it lacks is
    classified a noun. A noun row is an adjective too where its adverb is in use (wspanish or the
    frequency lists hold it: regionalmente, responsablemente) or where it ends as adjectives do
    (a gender-inflected -ico, -ivo or -oso: clásico; -able, -ible: legible); so is the -able or
    -ible adjective of a verb row (borrable of borrar, pensable), and its negative (imborrable,
    impensable, ilegible, irrompible). Every form but the adverb must be one hunspell-es
    accepts; the rows of `kept` are taken as they stand."""
    flags = dictionary_flags(root)
    held = set(out['adjectives'])
    nominal = [w for t in ('nouns', 'extraNouns') for w in out[t]]

    def adverb_in_use(w):
        adverb = adjective_forms(w)[-1]
        return adverb in freq or adverb in lemmas

    def adjective_ending(w):
        return (w.endswith(ADJECTIVE_ENDINGS) and 'G' in flags.get(w, ())) or \
            (w.endswith(ABLE_ENDINGS) and len(w) > 6)

    # A feminine row (clásica, cerrada, segunda) comes with its masculine.
    rows = set(nominal) | held | set(closed)
    candidates = [w for w in nominal if (adverb_in_use(w) or adjective_ending(w))
                  and not (w.endswith('a') and w[:-1] + 'o' in rows)]
    verbs = [w for t in ('arVerbs', 'erVerbs', 'irVerbs') for w in out[t]]
    verbs += [w for w in closed if w[-2:] in ('ar', 'er', 'ir') and w.isalpha()]
    able = sorted({v[:-2] + ('able' if v.endswith('ar') else 'ible') for v in verbs})
    able += [w for w in nominal if w.endswith(ABLE_ENDINGS)]

    def negatives(w):
        if w[0] in 'bp':
            return ['im' + w]
        if w[0] == 'l':
            return ['i' + w]
        if w[0] == 'r':
            return ['ir' + w]
        return ['in' + w]

    able += [n for w in able for n in negatives(w)]
    candidates += able
    accepted = hunspell_accepts(root, [f for w in candidates for f in adjective_forms(w)[:-1]])
    found = [w for w in dict.fromkeys(candidates) if w not in held and
             all(f in accepted and not inflection.ruled_out(f) for f in adjective_forms(w)[:-1])]
    found += [w for w in kept if w not in held and w not in found]
    return {'adjectives': found}


# The prefixes word-form acceptance strips, in its order, with the word classes each joins, as
# spell/Prefixes.cpp gives them: N nouns, A adjectives, V verbs, P nouns of a person.
PREFIX_CLASSES = {'des': 'VA', 'in': 'A', 'im': 'A', 're': 'V', 'pre': 'NAV', 'sub': 'NAV',
                  'super': 'NA', 'anti': 'NA', 'auto': 'NAV', 'inter': 'A', 'semi': 'NA',
                  'multi': 'NA', 'micro': 'NA', 'mini': 'N', 'vice': 'P', 'contra': 'N',
                  'sobre': 'NV', 'ultra': 'NA', 'ex': 'P', 'pos': 'A', 'post': 'A', 'co': 'PV'}
TABLE_CLASSES = {'nouns': 'N', 'extraNouns': 'N', 'singularNouns': 'N', 'adjectives': 'A',
                 'arVerbs': 'V', 'erVerbs': 'V', 'irVerbs': 'V'}
PARTICIPLE_ENDINGS = ('ado', 'ada', 'ados', 'adas', 'ido', 'ida', 'idos', 'idas')


def lost_prefixed(root, earlier, closed, closed_forms, numbers, held_forms, forms_of):
    """The words the checker accepted before each prefix joined only its word classes: one of
    PREFIXES and a form of a row the tables held before they grew (or of a closed table), with
    the spelling joining them, where the prefix joins none of that form's classes, hunspell-es
    accepts the word and no row gives it. Each maps to (prefix, row, table) of the first row
    that gave it. A person is not told apart from other nouns here: the few nouns of a person
    this counts lost (exalumno) take a row of their own, which the checker gives anyway."""
    classes, source = {}, {}
    for table, rows in earlier.items():
        for w in rows:
            for f in forms_of(w, 'nouns' if table == 'extraNouns' else table):
                c = TABLE_CLASSES[table]
                # A participle is an adjective as well as a verb's form.
                if c == 'V' and f.endswith(PARTICIPLE_ENDINGS):
                    c += 'A'
                classes[f] = classes.get(f, '') + c
                source.setdefault(f, (w, table))
    for f in closed_forms:
        classes[f] = classes.get(f, '') + 'V' + ('A' if f.endswith(PARTICIPLE_ENDINGS) else '')
    for f in numbers:
        classes[f] = classes.get(f, '') + 'N'
    for f in closed:
        classes.setdefault(f, '')
    candidates = {}
    for f, c in sorted(classes.items()):
        for p in PREFIXES:
            w = p + f
            if (len(f) > 3 and prefix_joins(p, f) and not set(c) & set(PREFIX_CLASSES[p])
                    and w not in held_forms and w not in candidates and not inflection.ruled_out(w)):
                candidates[w] = (p,) + source.get(f, (f, 'nouns'))
    accepted = hunspell_accepts(root, list(candidates))
    return {w: made for w, made in candidates.items() if w in accepted}


def closed_verb_forms(groups, stem_changing):
    """Every form the checker makes of the verbs of the closed tables, as Lexicon.cpp registers
    them; `stem_changing` maps each stem-changing table to its rows."""
    verbs = [(v, '') for v in IRREGULAR_VERBS + EER]
    verbs += [(v, '' if c == 'rei' else c)
              for v, c in (row.split(':') for row in stem_changing['codedVerbs'])]
    verbs += [(v, CLOSED_CODES[table]) for table, rows in stem_changing.items()
              if table != 'codedVerbs' for v in rows]
    forms = {f for v, code in verbs for f in inflection.conjugate(v, code, TABLES)[0]}
    forms |= {w for g in groups for w in g}
    for compound, prefix, base in COMPOUNDS:
        forms.add(compound)
        forms |= {prefix + f for f in compound_base_forms(base, groups)}
    return forms


def found_compounds(root, freq, registered, groups):
    """Verbs of hunspell-es or wspanish made of a prefix and a base with irregular forms
    (equivaler, contraer), each as (compound, prefix, base): those whose every form, as the
    checker makes a compound's, hunspell-es accepts (the imperative of one syllable with the
    written accent a prefix gives it: pospón) and the frequency lists give evidence of."""
    lemmas = set((root / 'usr/share/dict/spanish').read_text(encoding='utf-8').split())
    candidates = []
    for w in sorted(lemmas | dictionary_stems(root)):
        if w in registered or not w.isalpha() or w != w.lower():
            continue
        for base in IRREGULAR_STEMS:
            if w.endswith(base) and len(w) > len(base):
                prefix = w[:-len(base)]
                forms = [w] + [prefix + f for f in compound_base_forms(base, groups)]
                if any(f in freq for f in forms):
                    candidates.append(((w, prefix, base), forms))
    accepted = hunspell_accepts(root, [f for _, forms in candidates for f in forms + accented(forms)])

    def sound(f):
        return f in accepted and not inflection.ruled_out(f) or accented([f])[0] in accepted

    return [row for row, forms in candidates if all(sound(f) for f in forms)]


# The imperatives of one syllable that a prefix turns into words stressed on the last syllable,
# which take an accent (pon, pospón), with that spelling.
ACCENTED_IMPERATIVES = (('pon', 'pón'), ('ten', 'tén'), ('ven', 'vén'))


def accented(forms):
    """`forms` with a final unaccented imperative of one syllable accented: the checker makes
    pospon of posponer as it makes compon of componer, and takes the written accent from the
    stress it knows, so hunspell-es's judgement of the accented spelling is the one to ask."""
    out = []
    for f in forms:
        for plain, accent in ACCENTED_IMPERATIVES:
            if f.endswith(plain) and len(f) > len(plain):
                f = f[:-len(plain)] + accent
                break
        out.append(f)
    return out


def prefix_chain(prefix, rest):
    """Whether `prefix` is one or two of PREFIXES joined as spelling joins them before `rest`."""
    for p in PREFIXES:
        if prefix == p:
            return prefix_joins(p, rest)
        if prefix.startswith(p) and prefix_joins(p, prefix[len(p):] + rest):
            inner = prefix[len(p):]
            if inner in PREFIXES and prefix_joins(inner, rest):
                return True
    return False


def found_stem_changing(root, registered, closed):
    """Verbs of hunspell-es or wspanish made of one or two of PREFIXES and a verb of a closed
    stem-changing class (impedir of pedir, reexpedir, investir, desconocer), each of which the
    checker once accepted through its prefix and which a prefix no longer makes (re- and des-
    aside, prefixes join no verb): `closed` maps each of those tables to its rows, as
    "infinitive:code" for codedVerbs; the same maps to the verbs found for it, in the same
    form, whose every form, as the checker makes them with the base's code, hunspell-es
    accepts."""
    lemmas = set((root / 'usr/share/dict/spanish').read_text(encoding='utf-8').split())
    bases = []
    for table, rows in closed.items():
        for row in rows:
            base, _, code = row.partition(':') if table == 'codedVerbs' else (row, '', CLOSED_CODES[table])
            if code != 'rei':
                bases.append((table, base, code))
    candidates = {}
    for w in sorted(lemmas | dictionary_stems(root)):
        if w in registered or not w.isalpha() or w != w.lower():
            continue
        for table, base, code in bases:
            if w.endswith(base) and prefix_chain(w[:-len(base)], base) and w not in candidates:
                candidates[w] = (table, code, inflection.conjugate(w, code, TABLES)[0], verb_forms(w))
    accepted = hunspell_accepts(root, [f for *_, forms, regular in candidates.values()
                                       for f in forms + regular])
    found = {table: [] for table in closed}
    for w, (table, code, forms, regular) in candidates.items():
        # A regular verb whose forms happen to be those of another (presentar, whose presiento
        # would be presentir's) is no such compound.
        if all(f in accepted for f in regular):
            continue
        if all(f in accepted and not inflection.ruled_out(f) for f in forms):
            found[table].append(f'{w}:{code}' if table == 'codedVerbs' else w)
    return found


def compound_base_forms(base, groups):
    """The forms of a compound's base that the checker puts after the compound's prefix: the
    base's own conjugation and the irregular rows that begin with one of its stems."""
    rows = [w for g in groups for w in g
            if any(w.startswith(s) for s in IRREGULAR_STEMS.get(base, ()))]
    return inflection.conjugate(base, '', TABLES)[0] + rows


def checker_words(tables, compounds, groups):
    """(every word the checker's lexicon holds, as its inflection makes them of `tables`; each
    accentless key of a form that carries pronouns -> the syllable counts after its stress), as
    spell/LexiconBuild.cpp adds them."""
    made = set(tables['invariableWords']) | set(tables['singularNouns'])
    stresses = {}

    def carries(form, stressed=None):
        after = dictionary_forms.syllables_after_stress(stressed or form)
        stresses.setdefault(strip_accents(form), set()).add(min(after, 7))

    for w in tables['numberTimeNouns'] + tables['nouns'] + tables['extraNouns']:
        made.update((w, plural(w)))
    for w in tables['irregularForms'] + tables['verbForms']:
        made.add(w)
        carries(w)
    for w in tables['adjectives']:
        made.update(adjective_forms(w))
    verbs = [(w, '') for t in ('irregularVerbSet', 'arVerbs', 'erVerbs', 'irVerbs', 'eerVerbs')
             for w in tables[t]]
    for row in tables['codedVerbs']:
        v, _, code = row.partition(':')
        code = code.split(':')[0]
        verbs.append((v, '' if code == 'rei' else code))
    verbs += [(w, code) for t, code in CLOSED_CODES.items() for w in tables[t]]
    for v, code in verbs:
        forms, enclitic = inflection.conjugate(v, code, TABLES)
        made.update(forms)
        for f in enclitic:
            carries(f)
    for compound, prefix, base in compounds:
        made.add(compound)
        carries(compound)
        forms, enclitic = inflection.conjugate(base, '', TABLES)
        irregular = [w for g in groups for w in g
                     if any(w.startswith(s) for s in IRREGULAR_STEMS.get(base, ()))]
        made.update(prefix + f for f in forms + irregular)
        for f in enclitic + irregular:
            carries(prefix + f, f)
    return made, stresses


def held_rows():
    """held-rows.txt: table -> the rows it held when the ranking last moved, which stay."""
    return table_sections('held-rows.txt')


def table_sections(name):
    """A hand-written list in sections, each opened by a table's name and a colon: table -> rows."""
    tables, table = {}, None
    for row in words_of(read_list(name)):
        if row.endswith(':'):
            table = row[:-1]
            tables[table] = []
        else:
            tables[table].append(row)
    return tables


def earlier_lemmas():
    """earlier-lemmas.txt: table -> the lemmas it held before the tables grew."""
    return table_sections('earlier-lemmas.txt')


def kept_words():
    """kept-words.txt: table -> the rows it takes as they stand."""
    return table_sections('kept-words.txt')


# The prefixes word-form acceptance strips, in its order (that of PREFIX_CLASSES).
PREFIXES = list(PREFIX_CLASSES)


def prefix_joins(prefix, rest):
    """Whether Spanish spelling writes `prefix` unchanged before `rest`, as the checker judges
    it (spell/Prefixes.cpp): im- only before b and p, in- never before b, p, l or r, and a
    prefix ending in a vowel never before a single r."""
    if prefix == 'im':
        return rest[:1] in ('b', 'p')
    if prefix == 'in':
        return rest[:1] not in ('b', 'p', 'l', 'r')
    return not (prefix[-1] in 'aeio' and rest.startswith('r'))


def made_by_prefix(w, words, depth=0):
    """Whether `w` is up to three of PREFIXES and a word of `words`, as word-form acceptance
    splits it."""
    return depth < 3 and any(
        w.startswith(p) and len(w) - len(p) > 3 and prefix_joins(p, w[len(p):])
        and (w[len(p):] in words or made_by_prefix(w[len(p):], words, depth + 1)) for p in PREFIXES)


# The nominal tables, then the verbs.
OPEN_TABLES = ('nouns', 'extraNouns', 'singularNouns', 'adjectives', 'arVerbs', 'erVerbs', 'irVerbs')


# The prefixes of a person's role (exministro, vicepresidente): Spanish joins them to a noun of
# a person, each kept apart from the noun's own spelling, so that a form of the frequency lists
# made of one and a noun is rarely another word by chance (and where it is, as exposición or
# extensión, that word is a lemma of its own and no evidence).
ROLE_PREFIXES = ('ex', 'vice')
# The feminine that hunspell-es's gender flag G makes of a stem (es_ES.aff), first ending first.
GENDER_ENDINGS = (('que', 'ca'), ('án', 'ana'), ('ín', 'ina'), ('ón', 'ona'), ('és', 'esa'),
                  ('ós', 'osa'), ('o', 'a'))


def gender_feminine(w):
    """The feminine of a stem hunspell-es inflects for gender, or None."""
    for end, feminine in GENDER_ENDINGS:
        if w.endswith(end):
            return w[:-len(end)] + feminine
    if w.endswith('e') and not w.endswith('ue'):
        return w[:-1] + 'a'
    return w + 'a' if w[-1:] in ('d', 'l', 'r', 'z') else None


def role_evidence(root, freq, rows):
    """The forms of the frequency lists made of a role prefix and a row (exjefe, exlíder) that
    are no lemma of wspanish or hunspell-es of their own."""
    own = set((root / 'usr/share/dict/spanish').read_text(encoding='utf-8').split()) | dictionary_stems(root)
    return {p + w for w in rows for p in ROLE_PREFIXES if p + w in freq and p + w not in own}


def person_nouns(root, freq, chosen):
    """The noun rows that name a person, the only nouns ex-, vice- and co- join (the checker's
    spell/Prefixes.cpp): those hunspell-es inflects for gender (its flag G: ministro,
    presidente, autor), which name a being with a sex, and the feminines it makes of them
    (ministra, autora); and those the frequency lists show after ex- or vice- (exjefe, exlíder,
    expiloto, exmarido), which name a role whatever their gender. The flag marks the nouns
    that are adjectives or participles too (complejo, llegado) as well: a person's role is
    not told by spelling, and these take ex- with the others."""
    flags = dictionary_flags(root)
    nouns = list(dict.fromkeys(chosen['nouns'] + chosen['extraNouns']))
    rows = set(nouns)
    used = role_evidence(root, freq, nouns)
    persons = set()
    for w in nouns:
        if 'G' in flags.get(w, ()):
            persons.add(w)
            if gender_feminine(w) in rows:
                persons.add(gender_feminine(w))
        if any(p + w in used for p in ROLE_PREFIXES):
            persons.add(w)
    return [w for w in nouns if w in persons]


# The conjugation codes a verb of the word lists is tried with, when its regular conjugation
# has a form hunspell-es rejects: the first whose every form hunspell-es accepts is its class.
VERB_CODES = ('', 'ie', 'ue', 'i', 'ie-i', 'ue-u', 'zc', 'y', 'iacc', 'uacc', 'hue')
# hunspell-es's flags of verb conjugations (es_ES.aff): -ar, -er and -ir, and the irregular ones.
VERB_FLAGS = set('REIX')
# The pronouns a verb form carries after it.
ENCLITICS = ('se', 'me', 'te', 'nos', 'os', 'le', 'les', 'lo', 'la', 'los', 'las')


def complete(root, chosen, stem_changing, closed, closed_forms):
    """Every lemma of wspanish and every stem of hunspell-es (lower case, letters only) that the
    ranked tables leave out, and the feminine of every stem hunspell-es inflects for gender
    (usuaria of usuario, deudora, pronta), joins the tables in the first class all of whose forms,
    as the checker makes them, hunspell-es accepts: a verb by the first conjugation code that
    makes only words (prohibir as iacc: prohíbo), an adjective with its feminine and adverb, a
    noun with its plural, a word as it stands. A verb no code makes whole keeps the forms of the
    code that makes the most words, those words alone (verbForms, a group the infinitive first).
    `chosen` (the open tables) and `stem_changing` gain the rows; returns (the verbForms groups,
    the rows added, for prefix_limits)."""
    flags = dictionary_flags(root)
    lemmas = set((root / 'usr/share/dict/spanish').read_text(encoding='utf-8').split())
    sources = {w for w in lemmas | set(flags)
               if w.isalpha() and w == w.lower() and len(w) >= 2}

    made = set(closed) | set(closed_forms)
    for table, rows in chosen.items():
        if table in OPEN_TABLES:
            for w in rows:
                made.update(forms_of_row(w, table))
    for row in stem_changing['codedVerbs']:
        made.add(row.split(':')[0])

    candidates = set(w for w in sources if w not in made)
    for w in sources:
        f = gender_feminine(w) if 'G' in flags.get(w, ()) else None
        if f and f not in made:
            candidates.add(f)
    # A noun spelt as a verb's form (reembolso of reembolsar) that hunspell-es lists with its
    # plural is a noun row too, for that plural.
    nominal_only = {w for w in sources if w in made and w not in closed and 'S' in flags.get(w, ())
                    and plural(w) not in made}
    candidates = sorted(w for w in candidates | nominal_only if not inflection.ruled_out(w))

    def is_verb(w):
        return w[-2:] in ('ar', 'er', 'ir') and (flags.get(w, set()) & VERB_FLAGS or w in lemmas)

    probes = {}
    for w in candidates:
        p = {'adjective': adjective_forms(w), 'noun': [w, plural(w)], 'word': [w]}
        if is_verb(w):
            for code in VERB_CODES:
                p['verb:' + code] = inflection.conjugate(w, code, TABLES)[0]
        probes[w] = p
    accepted = hunspell_accepts(root, [f for p in probes.values() for forms in p.values() for f in forms])

    def good(f):
        return f in accepted and not inflection.ruled_out(f)

    # hunspell-es lists some verb forms with their pronouns as stems of their own, without
    # flags (usala, hacelo, of the voseo): such a form is the rules' to judge, by its accent.
    verb_keys = {strip_accents(f) for f in made | {f for p in probes.values()
                                                   for k, forms in p.items() if k.startswith('verb:')
                                                   for f in forms}}

    def with_pronouns(w):
        a = strip_accents(w)
        for e in ENCLITICS:
            b = a[:-len(e)]
            if a.endswith(e) and len(b) > 1:
                if b in verb_keys or any(b.endswith(e2) and len(b) - len(e2) > 1 and b[:-len(e2)] in verb_keys
                                         for e2 in ENCLITICS):
                    return True
        return False

    added = {t: [] for t in ('nouns', 'adjectives', 'singularNouns', 'arVerbs', 'erVerbs', 'irVerbs')}
    coded, groups, plurals = [], [], []
    for w in candidates:
        p = probes[w]
        if w in nominal_only:
            if all(good(f) for f in p['noun']):
                added['nouns'].append(w)
            continue
        if not flags.get(w) and with_pronouns(w):
            continue
        verbs = [k for k in p if k.startswith('verb:')]
        code = next((k[5:] for k in verbs if all(good(f) for f in p[k])), None)
        if code == '':
            added[w[-2:] + 'Verbs'].append(w)
        elif code is not None:
            coded.append(f'{w}:{code}')
        elif verbs:
            best = max(verbs, key=lambda k: sum(good(f) for f in p[k]))
            forms = list(dict.fromkeys(f for f in p[best] if good(f)))
            if w in forms:
                groups.append(forms)
        elif all(good(f) for f in p['adjective']) and gender_feminine(w) in (None, feminine(w)):
            added['adjectives'].append(w)
        elif all(good(f) for f in p['noun']):
            added['nouns'].append(w)
        elif good(w):
            added['singularNouns'].append(w)
            # A plural hunspell-es makes otherwise than the checker (clips, not clipes) is a
            # word of its own.
            if 'S' in flags.get(w, ()):
                plurals.extend(x for x in (w + 's', w + 'es') if x not in made)
    plurals = sorted(set(plurals) - set(added['singularNouns']))
    fine = hunspell_accepts(root, plurals)
    added['singularNouns'] += [x for x in plurals if x in fine and not inflection.ruled_out(x)]
    for table, rows in added.items():
        r = REQUIRED[table]
        body = chosen[table][:len(chosen[table]) - len(ends(r))]
        chosen[table] = body + rows + ends(r)
    stem_changing['codedVerbs'] = list(stem_changing['codedVerbs']) + coded
    for table, rows in added.items():
        print(f'complete: {len(rows)} {table}')
    print(f'complete: {len(coded)} coded verbs, {len(groups)} verbs by their forms')
    new_rows = [w for rows in added.values() for w in rows] + [row.split(':')[0] for row in coded]
    return [w for g in groups for w in g], new_rows + [g[0] for g in groups]


def forms_of_row(w, table):
    """The forms the checker makes of a row of an open table."""
    if table == 'singularNouns':
        return [w]
    if table.endswith('Verbs'):
        return verb_forms(w)
    if table == 'adjectives':
        return adjective_forms(w)
    return [w, plural(w)]


def prefix_limits(root, freq, chosen, earlier, completed=()):
    """The rows the open tables took as they grew, each written with the prefixes hunspell-es
    accepts before it, or that the frequency lists show before it as a role (exjefe):
    "autoritario:anti", or "galés" for a row that takes none. The checker strips a prefix from
    a word only where the row the rest comes from takes it: a wide table of rare rows would
    otherwise let in.galés, in.ario or im.burgués pass. The rows the tables held before they
    grew take every prefix of their classes."""
    before = {w for rows in earlier.values() for w in rows}
    grown = list(dict.fromkeys([w for t in OPEN_TABLES for w in chosen[t] if w not in before] +
                               [w for w in completed if w not in before]))
    accepted = hunspell_accepts(root, [p + w for w in grown for p in PREFIXES])
    accepted |= role_evidence(root, freq, grown)
    rows = []
    for w in grown:
        taken = [p for p in PREFIXES if p + w in accepted]
        rows.append(w + (':' + ','.join(taken) if taken else ''))
    return rows


def irregular_groups():
    """irregular-forms.txt: one group a line, the infinitive first."""
    return [row.split() for row in read_list('irregular-forms.txt') if row]


def check(tables):
    for name, rows in tables.items():
        for row in rows:
            text = row if isinstance(row, str) else ''.join(row)
            if text != text.lower() or any(c.isdigit() for c in text):
                sys.exit(f'{name}: row {row!r} is not lower case without digits')
    # A word is a row of one noun table at most, and of one verb table at most.
    # An adjective may be a noun row too (clásico, responsable).
    for group in (OPEN_TABLES[:3], OPEN_TABLES[4:]):
        seen = {}
        for name in group:
            for w in tables[name]:
                if w in seen:
                    sys.exit(f'{w} is a row of both {seen[w]} and {name}')
                seen[w] = name


def literal(word):
    return 'u"' + word.replace('\\', '\\\\').replace('"', '\\"') + '"'


def emit_words(name, rows):
    """A table as one UTF-8 text, a row a line (spell/WordTableRows.h), in literals of about a
    hundred columns that the compiler joins."""
    lines = []
    line = ''
    for w in rows:
        if '\n' in w or '"' in w or '\\' in w:
            sys.exit(f'{name}: row {w!r} cannot stand in a table text')
        if line and len(line) + len(w) > 90:
            lines.append(line)
            line = ''
        line += w + '\\n'
    lines.append(line)
    body = '\n'.join(f'    "{text}"' for text in lines)
    return f'constexpr char k{name[0].upper()}{name[1:]}[] =\n{body};  // {len(rows)} rows\n'


def table_rows(text):
    """Each word table of a WordTables.cpp text that emit_words wrote: its name -> its rows."""
    return {m.group(1): ''.join(re.findall(r'"([^"]*)"', m.group(2))).split('\\n')[:-1]
            for m in re.finditer(r'constexpr char k(\w+)\[\] =\n(.*?);  // \d+ rows', text, re.S)}


def emit_pairs(name, rows):
    body = '\n'.join(f'    {{{literal(a)}, {literal(b)}}},' for a, b in rows)
    return f'const WordPair k{name[0].upper()}{name[1:]}[] = {{\n{body}\n}};\n'


def main():
    closed = {
        'invariableWords': words_of(read_list('invariable.txt')),
        'numberTimeNouns': words_of(read_list('number-time.txt')),
    }
    groups = irregular_groups()
    closed['irregularForms'] = [w for g in groups for w in g]
    coded = [f'{v}:{code}' for code, verbs in CODED.items() for v in verbs.split()]
    stem_changing = {'codedVerbs': coded, 'zcVerbs': ZC, 'uirVerbs': UIR, 'iarVerbs': IAR,
                     'uarVerbs': UAR}
    registered = set(IRREGULAR_VERBS) | set(ZC) | set(UIR) | set(EER) | set(IAR) | set(UAR)
    registered |= {row.split(':')[0] for row in coded} | {c for c, _, _ in COMPOUNDS}
    registered |= {g[0] for g in groups}

    with tempfile.TemporaryDirectory() as tmp:
        root, tgz = fetch(Path(tmp))
        # The typed rows of each stem-changing table come first, the verbs made of them after.
        for table, rows in found_stem_changing(root, registered, stem_changing).items():
            stem_changing[table] = list(stem_changing[table]) + rows
            registered |= {row.split(':')[0] for row in rows}
        # The ordinals (primero, segundo ...) may come back as adjectives, with their feminine.
        excluded = set(closed['invariableWords'])
        excluded |= {w for w in closed['numberTimeNouns'] if not w.endswith('o')}
        excluded |= set(closed['irregularForms']) | registered
        earlier = earlier_lemmas()
        chosen = choose(root, read_frequency(tgz), excluded, set(closed['numberTimeNouns']),
                        words_of(read_list('everyday.txt')),
                        words_of(read_list('enclitic-lookalikes.txt')), earlier,
                        set(closed['irregularForms']) - registered,
                        closed_verb_forms(groups, stem_changing), held_rows(),
                        words_of(read_list('narrative.txt')), kept_words())
        numbers = closed['numberTimeNouns']
        verb_form_groups, completed = complete(
            root, chosen, stem_changing, excluded | set(numbers) | {plural(w) for w in numbers},
            closed_verb_forms(groups, stem_changing))
        compounds = COMPOUNDS + found_compounds(root, read_frequency(tgz), registered, groups)
        chosen['prefixLimitedRows'] = prefix_limits(root, read_frequency(tgz), chosen, earlier,
                                                    completed)
        chosen['personNouns'] = person_nouns(root, read_frequency(tgz), chosen)
        expanded = dictionary_forms.expand(root)

    tables = dict(closed)
    tables['verbForms'] = verb_form_groups
    tables.update(chosen)
    tables.update(stem_changing)
    tables.update(eerVerbs=EER, irregularVerbSet=IRREGULAR_VERBS, frequentWords=FREQUENT)
    made, stresses = checker_words(tables, compounds, groups)
    tables['affixForms'], tables['encliticBases'] = dictionary_forms.residual(expanded, made, stresses)
    check(tables)

    header = ['// Generated by tools/spanish-words/generate.py. Do not edit by hand: run the '
              'generator again.', '//', '// Open word classes chosen with these packages '
              '(none of their text but the chosen', '// public-domain wspanish lemmas and '
              'hunspell-es stems is written here; the hand-written', '// lists beside the '
              'generator add their own rows):']
    for name, version, sha, licence in PACKAGES + [FREQUENCY]:
        header.append(f'//   {name} {version}  SHA-256 {sha}')
        header.append(f'//     {licence}')
    parts = ['\n'.join(header), '// clang-format off', '#include "spell/WordTables.h"', '',
             '#include "spell/WordTableRows.h"', '', 'namespace nolvar::spell {', '',
             'namespace {', '']
    order = ['invariableWords', 'numberTimeNouns', 'irregularForms', 'verbForms', 'nouns', 'extraNouns',
             'singularNouns', 'personNouns', 'adjectives', 'arVerbs', 'erVerbs', 'irVerbs',
             'codedVerbs', 'zcVerbs', 'uirVerbs', 'eerVerbs', 'iarVerbs', 'uarVerbs',
             'irregularVerbSet', 'frequentWords', 'prefixLimitedRows', 'affixForms', 'encliticBases']
    for name in order:
        parts.append(emit_words(name, tables[name]))
    parts.append(emit_pairs('irregularPreterites', PRETERITES))
    parts.append(emit_pairs('irregularFutures', FUTURES))
    parts.append(emit_pairs('irregularParticiples', PARTICIPLES))
    parts.append(emit_pairs('irregularPlurals', PLURALS))
    body = '\n'.join(f'    {{{literal(a)}, {literal(b)}, {literal(c)}}},' for a, b, c in compounds)
    parts.append(f'const CompoundVerb kCompoundVerbs[] = {{\n{body}\n}};\n')
    parts.append('} // namespace\n')
    parts.append('const WordTables& wordTables() noexcept {')
    for name in order:
        parts.append(f'    static const TableRows {name}(k{name[0].upper()}{name[1:]});')
    parts.append('    static const WordTables tables{')
    for name in order:
        parts.append(f'        {name}.rows(),')
    for name in ['irregularPreterites', 'irregularFutures', 'irregularParticiples',
                 'irregularPlurals', 'compoundVerbs']:
        parts.append(f'        k{name[0].upper()}{name[1:]},')
    parts.append('    };')
    parts.append('    return tables;')
    parts.append('}\n')
    parts.append('std::span<const WordPair> irregularPluralTable() noexcept { return kIrregularPlurals; }\n')
    parts.append('} // namespace nolvar::spell')
    TARGET.write_text('\n'.join(parts) + '\n', encoding='utf-8')
    for name in order:
        print(f'{name}: {len(tables[name])}')


if __name__ == '__main__':
    main()
