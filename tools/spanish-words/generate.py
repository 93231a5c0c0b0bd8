#!/usr/bin/env python3
"""Writes spell/WordTables.cpp: the spelling checker's built-in Spanish word tables.

    python3 tools/spanish-words/generate.py

The build never runs this; the generated file is kept in the tree, and a second run gives the
same bytes. Three kinds of tables come out:

- closed tables typed here in full (the verb classes, the irregular stems and participles,
  the compound verbs, the frequency list, the irregular plurals);
- closed word classes kept as hand-written lists beside this script (invariable.txt,
  number-time.txt, irregular-forms.txt);
- open word classes (nouns, extra nouns, adjectives, regular -ar/-er/-ir verbs) chosen from
  the lemmas of Debian's wspanish word list. hunspell-es decides the word class and rejects
  what it does not accept, dict-freedict-spa-eng and fortunes-es rank the candidates so that
  everyday words come first. No text of those three packages is written out.

The four packages are fetched with apt-get download at pinned versions, their SHA-256 checked,
and unpacked with dpkg -x into a temporary folder; nothing installed on the machine is read.
"""
import hashlib
import os
import re
import subprocess
import sys
import tempfile
from collections import Counter
from pathlib import Path

HERE = Path(__file__).resolve().parent
TARGET = HERE.parent.parent / 'spell' / 'WordTables.cpp'

PACKAGES = [
    ('wspanish', '1.0.30', 'a2b7504fb8c12deaf6c4e868f749a3d05a42caee348f0f5bb006238e925cde18',
     'word list: Public Domain'),
    ('hunspell-es', '1:7.5.0-1', 'f6de258db3830b26a9afe4ebd269fdabc8bd5adf71fc7465152c6a51c33626b9',
     'GPL-3+ or LGPL-3+ or MPL-1.1+, taken under GPL-3+; used to classify and filter only'),
    ('dict-freedict-spa-eng', '2022.04.21-1',
     'debf5f88fcdaebe824704664cdbb42b6c14f82ab4adda4e91bc388b16200eefc',
     'GPL-2+; headwords used to rank only'),
    ('fortunes-es', '1.36', '54636edc1a4384093b68d1666c7e702ce42d1fcc8b5ab402d9646c328dcca899',
     'texts presumed public domain; word counts used to rank only'),
]

SIZES = {'nouns': 1907, 'extraNouns': 191, 'adjectives': 779,
         'arVerbs': 775, 'erVerbs': 56, 'irVerbs': 123}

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
}

CODED = {
    'ie': 'pensar cerrar empezar comenzar despertar sentar gobernar recomendar calentar confesar '
          'negar regar fregar nevar temblar tropezar apretar atravesar enterrar quebrar merendar '
          'manifestar defender encender entender perder extender atender tender querer asentar '
          'acertar desacertar concertar desconcertar cegar plegar desplegar replegar segar sembrar '
          'helar deshelar alentar desalentar tentar atentar apacentar herrar encerrar sobrentender '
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
      'palidecer enrojecer inducir seducir aducir').split()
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
               ('imprimir', 'impreso'), ('freír', 'frito')]
IRREGULAR_VERBS = ('ser ir estar haber dar ver saber caber oír traer caer valer reír sonreír '
                   'freír decir hacer poner salir venir tener').split()
COMPOUNDS = [tuple(row.split('/')) for row in (
    'mantener/man/tener obtener/ob/tener contener/con/tener detener/de/tener '
    'sostener/sos/tener suponer/su/poner proponer/pro/poner componer/com/poner '
    'disponer/dis/poner exponer/ex/poner imponer/im/poner oponer/o/poner convenir/con/venir '
    'prevenir/pre/venir intervenir/inter/venir deshacer/des/hacer rehacer/re/hacer '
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

VOWELS = set('aeiouáéíóú')


def fetch(work):
    """Downloads, checks and unpacks the pinned packages; returns the unpacked root."""
    debs = work / 'debs'
    root = work / 'root'
    debs.mkdir()
    root.mkdir()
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
    return root


def read_list(name):
    """A hand-written list: one word a line, '#' comments; blank lines are kept as ''."""
    rows = []
    for line in (HERE / name).read_text(encoding='utf-8').splitlines():
        line = line.split('#', 1)[0].strip()
        rows.append(line)
    return rows


def words_of(rows):
    return [r for r in rows if r]


def dictionary_flags(root):
    """es_ES.dic: word -> union of its entries' flags (one character each)."""
    flags = {}
    lines = (root / 'usr/share/hunspell/es_ES.dic').read_text(encoding='utf-8').splitlines()
    for line in lines[1:]:
        word, _, f = line.partition('/')
        flags.setdefault(word.strip(), set()).update(f.strip())
    return flags


def hunspell_rejects(root, words):
    dic = root / 'usr/share/hunspell/es_ES'
    out = subprocess.run(['hunspell', '-d', str(dic), '-l'], input='\n'.join(words) + '\n',
                         capture_output=True, text=True, check=True,
                         env=dict(os.environ, LC_ALL='C.UTF-8'))
    return set(out.stdout.split())


def headwords(root):
    rows = (root / 'usr/share/dictd/freedict-spa-eng.index').read_text(encoding='utf-8')
    heads = set()
    for line in rows.splitlines():
        word = line.split('\t', 1)[0]
        if word and not word.startswith('00database'):
            heads.add(word.lower())
    return heads


def fortune_counts(root):
    counts = Counter()
    folder = root / 'usr/share/games/fortunes/es'
    for path in sorted(folder.glob('*.fortunes')):
        text = path.read_text(encoding='utf-8', errors='replace').lower()
        counts.update(re.findall(r'[^\W\d_]+', text))
    return counts


def strip_accents(w):
    return w.translate(str.maketrans('áéíóú', 'aeiou'))


def plural(w):
    if w[-1] in 'aeiouéáó':
        return [w + 's']
    if w.endswith('z'):
        return [w[:-1] + 'ces']
    return [w + 'es', strip_accents(w) + 'es']


def adjective_forms(w):
    forms = [w] + plural(w)
    if w.endswith('o'):
        forms += [w[:-1] + 'a', w[:-1] + 'as']
    return forms


VERB_ENDINGS = {
    'ar': 'o as a amos áis an aba abas ábamos abais aban é aste ó aron ara aras áramos aran '
          'e es emos éis en ando ado ada ados adas',
    'er': 'o es e emos éis en ía ías íamos íais ían í iste ió imos ieron iera ieras iéramos '
          'ieran a as amos áis an iendo ido ida idos idas',
    'ir': 'o es e imos ís en ía ías íamos íais ían í iste ió ieron iera ieras iéramos ieran '
          'a as amos áis an iendo ido ida idos idas',
}


def verb_forms(w):
    stem, ending = w[:-2], w[-2:]
    forms = [w] + [stem + e for e in VERB_ENDINGS[ending].split()]
    forms += [w + e for e in 'é ás á emos án ía ían'.split()]
    return forms


def adverb_of(w):
    return (w[:-1] + 'a' if w.endswith('o') else w) + 'mente'


def classify(word, flags):
    f = flags.get(word)
    if f is None:
        return None
    if word[-2:] in ('ar', 'er', 'ir') and 'E' in f and 'I' not in f and 'X' not in f:
        return word[-2:] + 'Verbs'
    if adverb_of(word) in flags:
        return 'adjectives'
    if 'S' in f:
        return 'extraNouns' if word.endswith('nte') else 'nouns'
    return None


def choose(root, closed):
    flags = dictionary_flags(root)
    heads = headwords(root)
    counts = fortune_counts(root)
    lemmas = (root / 'usr/share/dict/spanish').read_text(encoding='utf-8').split()

    required = {w: table for table, r in REQUIRED.items()
                for w in r['head'] + [r['tail']] + r['also']}
    clash = sorted(w for w in required if w in closed)
    if clash:
        sys.exit(f'required open-class rows that a closed table holds: {clash}')
    candidates = {}
    for w in lemmas:
        if w != w.lower() or any(c.isdigit() for c in w) or not w.isalpha() or len(w) < 2:
            continue
        if w in closed or w in required:
            continue
        if re.search(r'(ar|er|ir|ír)se$', w):
            continue
        table = classify(w, flags)
        if table:
            candidates[w] = table
    rejected = hunspell_rejects(root, sorted(candidates) + sorted(required))
    bad = sorted(w for w in required if w in rejected)
    if bad:
        sys.exit(f'required rows rejected by hunspell: {bad}')

    def forms_of(w, table):
        if table.endswith('Verbs'):
            return verb_forms(w)
        if table == 'adjectives':
            return adjective_forms(w)
        return [w] + plural(w)

    def rank(item):
        w, table = item
        count = sum(counts[f] for f in set(forms_of(w, table)))
        return (w not in heads, -count, w)

    tables = {t: [] for t in SIZES}
    for w, table in sorted(candidates.items(), key=rank):
        if w in rejected:
            continue
        if w not in heads and sum(counts[f] for f in set(forms_of(w, table))) == 0:
            continue
        tables[table].append(w)

    # Too few -nte words carry a mark: the extra nouns go on with the nouns ranked past the
    # nouns table.
    # nouns. (Required rows never reach these ranked lists.)
    r = REQUIRED['nouns']
    tables['extraNouns'] += tables['nouns'][SIZES['nouns'] - len(r['head'] + r['also']) - 1:]

    out = {}
    for table, size in SIZES.items():
        r = REQUIRED[table]
        fixed = r['head'] + r['also'] + [r['tail']]
        room = size - len(fixed)
        middle = tables[table][:room]
        also = r['also']
        # The required rows that sit in the body keep the ranking's place among the others.
        body = sorted(middle + also, key=lambda w: rank((w, table)))
        out[table] = r['head'] + body + [r['tail']]
    return out


def irregular_groups():
    """irregular-forms.txt: one group a line, the infinitive first."""
    return [row.split() for row in read_list('irregular-forms.txt') if row]


def check(tables):
    for name, rows in tables.items():
        for row in rows:
            text = row if isinstance(row, str) else ''.join(row)
            if text != text.lower() or any(c.isdigit() for c in text):
                sys.exit(f'{name}: row {row!r} is not lower case without digits')
    open_tables = ['nouns', 'extraNouns', 'adjectives', 'arVerbs', 'erVerbs', 'irVerbs']
    seen = {}
    for name in open_tables:
        for w in tables[name]:
            if w in seen:
                sys.exit(f'{w} is a row of both {seen[w]} and {name}')
            seen[w] = name


def literal(word):
    return 'u"' + word.replace('\\', '\\\\').replace('"', '\\"') + '"'


def emit_words(name, rows):
    lines = []
    line = '   '
    for w in rows:
        item = ' ' + literal(w) + ','
        if len(line) + len(item) > 100:
            lines.append(line)
            line = '   '
        line += item
    lines.append(line)
    return (f'const std::u16string_view k{name[0].upper()}{name[1:]}[] = {{\n' +
            '\n'.join(lines) + f'\n}};  // {len(rows)} rows\n')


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
    registered = set(IRREGULAR_VERBS) | set(ZC) | set(UIR) | set(EER) | set(IAR) | set(UAR)
    registered |= {row.split(':')[0] for row in coded} | {c for c, _, _ in COMPOUNDS}
    registered |= {g[0] for g in groups}
    excluded = set(closed['invariableWords']) | set(closed['numberTimeNouns'])
    excluded |= set(closed['irregularForms']) | registered

    with tempfile.TemporaryDirectory() as tmp:
        root = fetch(Path(tmp))
        chosen = choose(root, excluded)

    tables = dict(closed)
    tables.update(chosen)
    tables.update(codedVerbs=coded, zcVerbs=ZC, uirVerbs=UIR, eerVerbs=EER, iarVerbs=IAR,
                  uarVerbs=UAR, irregularVerbSet=IRREGULAR_VERBS, frequentWords=FREQUENT)
    check(tables)

    header = ['// Generated by tools/spanish-words/generate.py. Do not edit by hand: run the '
              'generator again.', '//', '// Open word classes chosen with these Debian packages '
              '(none of their text but the chosen', '// public-domain wspanish lemmas is '
              'written here):']
    for name, version, sha, licence in PACKAGES:
        header.append(f'//   {name} {version}  SHA-256 {sha}')
        header.append(f'//     {licence}')
    parts = ['\n'.join(header), '// clang-format off', '#include "spell/WordTables.h"', '',
             'namespace nolvar::spell {', '', 'namespace {', '']
    order = ['invariableWords', 'numberTimeNouns', 'irregularForms', 'nouns', 'extraNouns',
             'adjectives', 'arVerbs', 'erVerbs', 'irVerbs', 'codedVerbs', 'zcVerbs', 'uirVerbs',
             'eerVerbs', 'iarVerbs', 'uarVerbs', 'irregularVerbSet', 'frequentWords']
    for name in order:
        parts.append(emit_words(name, tables[name]))
    parts.append(emit_pairs('irregularPreterites', PRETERITES))
    parts.append(emit_pairs('irregularFutures', FUTURES))
    parts.append(emit_pairs('irregularParticiples', PARTICIPLES))
    parts.append(emit_pairs('irregularPlurals', PLURALS))
    body = '\n'.join(f'    {{{literal(a)}, {literal(b)}, {literal(c)}}},' for a, b, c in COMPOUNDS)
    parts.append(f'const CompoundVerb kCompoundVerbs[] = {{\n{body}\n}};\n')
    parts.append('} // namespace\n')
    parts.append('const WordTables& wordTables() noexcept {')
    parts.append('    static const WordTables tables{')
    for name in order + ['irregularPreterites', 'irregularFutures', 'irregularParticiples',
                         'irregularPlurals', 'compoundVerbs']:
        parts.append(f'        k{name[0].upper()}{name[1:]},')
    parts.append('    };')
    parts.append('    return tables;')
    parts.append('}\n')
    parts.append('} // namespace nolvar::spell')
    TARGET.write_text('\n'.join(parts) + '\n', encoding='utf-8')
    for name in order:
        print(f'{name}: {len(tables[name])}')


if __name__ == '__main__':
    main()
