#include "spell/LexiconBuild.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <span>
#include <string_view>
#include <unordered_map>

#include "spell/Enclitics.h"
#include "spell/Inflection.h"
#include "spell/Prefixes.h"
#include "spell/SpellLetters.h"
#include "spell/Stress.h"
#include "spell/WordTables.h"

namespace nolvar::spell {

namespace {

// A stress as a bit of Lexicon::encliticStresses; stresses beyond the last bit share it.
std::uint8_t stressBit(int syllablesAfter) { return std::uint8_t(1u << std::min(syllablesAfter, 7)); }

bool hasDigit(std::u16string_view w) {
    return std::any_of(w.begin(), w.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; });
}

bool isAcuteVowel(char16_t c) { return c == u'á' || c == u'é' || c == u'í' || c == u'ó' || c == u'ú'; }

// Table rows and the forms inflection makes of them are lower-case Spanish letters, which
// normalising leaves as they are: such a word is taken as it is, without normalising a copy.
bool isSpanishLower(std::u16string_view w) {
    return std::all_of(w.begin(), w.end(), [](char16_t c) {
        return (c >= u'a' && c <= u'z') || isAcuteVowel(c) || c == u'ü' || c == u'ñ';
    });
}

// Room for every form the tables give, so that the word set is not rehashed while it fills:
// a regular verb gives about sixty distinct forms, an adjective five, a noun two.
std::size_t expectedWords(const WordTables& t) {
    const std::size_t verbs = t.irregularVerbSet.size() + t.arVerbs.size() + t.erVerbs.size() + t.irVerbs.size() +
                              t.codedVerbs.size() + t.zcVerbs.size() + t.uirVerbs.size() + t.eerVerbs.size() +
                              t.iarVerbs.size() + t.uarVerbs.size() + t.compoundVerbs.size();
    const std::size_t expected = t.invariableWords.size() + t.irregularForms.size() + t.verbForms.size() +
                                 t.singularNouns.size() + t.affixForms.size() +
                                 2 * (t.numberTimeNouns.size() + t.nouns.size() + t.extraNouns.size()) +
                                 5 * t.adjectives.size() + 60 * verbs;
    return std::max<std::size_t>(80000, expected);
}

// The irregular stems that mark a row of irregularForms as a form of a compound's base.
bool isIrregularFormOf(std::u16string_view row, std::u16string_view base) {
    struct Stems {
        std::u16string_view base;
        std::initializer_list<std::u16string_view> stems;
    };
    static const Stems kStems[] = {
        {u"tener", {u"ten", u"tien", u"tuv", u"tendr"}},
        {u"poner", {u"pon", u"pus", u"pondr", u"puest"}},
        {u"venir", {u"ven", u"vien", u"vin", u"vendr"}},
        {u"hacer", {u"hag", u"hac", u"hic", u"hiz", u"har", u"hech", u"haz"}},
        {u"ver", {u"ve", u"vi", u"vist"}},
        {u"traer", {u"tra"}},
        {u"caer", {u"ca"}},
        {u"salir", {u"sal"}},
        {u"valer", {u"val"}},
    };
    for (const Stems& s : kStems) {
        if (s.base != base) continue;
        for (std::u16string_view stem : s.stems)
            if (row.starts_with(stem)) return true;
    }
    return false;
}

// An irregular form of a compound as written: the prefix comes before the form's stress, so a
// form of one syllable that the compound's spelling would no longer stress where it is (deten
// read as de-ten) takes the written accent on its vowel: detén, compón, prevén, prevé, previó.
std::u16string compoundFormOf(std::u16string_view prefix, std::u16string_view form) {
    std::u16string joined(prefix);
    joined.append(form);
    // One syllable: one run of vowels, stressed (trae is two, tra-e).
    const bool oneSyllable = vowelGroups(form) == 1 && syllablesAfterStress(form) == 0;
    if (prefix.empty() || hasWrittenAccent(form) || !oneSyllable || syllablesAfterStress(joined) == 0)
        return joined;
    // The one vowel group's strong vowel carries the stress, or its last vowel when both are weak.
    constexpr std::u16string_view plain = u"aeiou", accented = u"áéíóú";
    std::size_t at = std::u16string::npos;
    for (std::size_t i = prefix.size(); i < joined.size(); ++i) {
        const std::size_t v = plain.find(joined[i]);
        if (v == std::u16string_view::npos) continue;
        const bool strong = v != 2 && v != 4;
        if (strong) {
            at = i;
            break;
        }
        at = i;
    }
    assert(at != std::u16string::npos);
    joined[at] = accented[plain.find(joined[at])];
    return joined;
}

// An irregular form's class: a participle (hecho, previsto, oído) is an adjective too, whose
// singulars take a diminutive and a superlative (its -mente comes only from an adjective row);
// an infinitive takes a plural ending; the other forms are a verb's, which take none. `verb` and
// `participle` are the prefixes the verb's forms and its participle take.
std::uint32_t irregularFormMask(std::u16string_view form, std::uint32_t verb, std::uint32_t participle) {
    if (form.ends_with(u'r')) return verb | kTakesPlural;
    const bool plural = form.ends_with(u's');
    const std::u16string_view singular = plural ? form.substr(0, form.size() - 1) : form;
    const bool feminine = singular.ends_with(u'a');
    if (!feminine && !singular.ends_with(u'o')) return verb;
    const std::u16string_view stem = singular.substr(0, singular.size() - 1);
    for (std::u16string_view end : {u"t", u"ch", u"es", u"id", u"íd", u"ad"})
        if (stem.ends_with(end))
            return participle | (plural ? 0 : kTakesSmall | kTakesGreat);
    return verb;
}

// A word's mask holds its prefixes in its lowest bits, its frequency step above them and its
// other marks above that: none may spill into the next.
static_assert(kPrefixCount <= kFrequencyShift, "the prefix bits run into the frequency field");
static_assert((kFrequencyField >> kFrequencyShift) == 31, "the frequency field holds steps 0 to 31");
static_assert((kFrequencyField & (kPrefixesOfClass | kTakesSmall | kTakesGreat | kTakesPlural | kTakesMente)) == 0,
              "the frequency field runs into the marks above it");

// How frequent the rows of the tables are. Each open table (nouns, adjectives, each class of
// verbs) opens with its rows ranked by a frequency list and closes with the rest of its class
// in alphabetical order, which tells no frequency. The tables split one ranking by class: a row
// at position p of the ranked part of a table holding a share r of all ranked rows stands near
// p / r of that ranking. The closed tables (the words of no open class, the numbers and times,
// the forms and compounds of the irregular verbs) hold everyday words, ranked by position.
struct RowRanks {
    std::size_t ranked = 0; // the rows before the alphabetical tail
    double scale = 1;       // estimated rank per position
};

// A table closes with at least this many rows in alphabetical order when a ranking opened it;
// a shorter run of rows in order is chance.
constexpr std::size_t kAlphabeticalTail = 32;

std::size_t rankedRows(std::span<const std::u16string_view> rows) {
    if (rows.size() < 2) return rows.size();
    // The generator may close a table with one row it always holds (riñón after the tail).
    std::size_t start = rows.size() - 2;
    while (start > 0 && rows[start - 1] < rows[start]) --start;
    return rows.size() - 1 - start >= kAlphabeticalTail ? start : rows.size();
}

// The field (kFrequencyField) of a row estimated at `rank` of one ranking of all rows: a step
// for every third of a doubling, the first sixteen ranks sharing the top step.
std::uint32_t frequencyField(double rank) {
    const int step = std::min(30, static_cast<int>(3 * std::log2(1 + rank / 16)));
    return static_cast<std::uint32_t>(31 - step) << kFrequencyShift;
}

// Prefix bits by table row, the rows being views of the tables, which outlive the map.
using RowMasks = std::unordered_map<std::u16string_view, std::uint32_t, U16Hash, std::equal_to<>>;

// Works the content out row by row: each add function takes one row of a table.
struct Builder {
    explicit Builder(int variant) { content.variant = variant; }

    LexiconContent content;
    U16Map<std::uint32_t>& words = content.words;
    U16Set& accentlessVerbForms = content.accentlessVerbForms;
    U16Map<std::uint8_t>& unspeltStresses = content.unspeltStresses;
    int& variant = content.variant;
    std::u16string scratch; // an accentless form being put together
    // The rows of prefixLimitedRows with the prefixes each takes, as bits of wordPrefixes().
    RowMasks limitedRows;

    bool v0() const { return variant != 1; }

    // The frequency field of the row being added (kFrequencyField), 0 outside a ranked row.
    std::uint32_t rowFrequency = 0;

    // A word takes what every row that gives it takes, and is as frequent as the most frequent.
    // Only a ranked row takes a diminutive or a superlative: those of the rare lemmas past the
    // ranking are rarer still, and the one Spanish writes is often another word misspelt (herma,
    // hermita for ermita; compaña, compañita for compañía).
    void addWord(std::u16string_view word, std::uint32_t mask) {
        if (word.empty() || (v0() && hasDigit(word))) return;
        if (rowFrequency == 0) mask &= ~(kTakesSmall | kTakesGreat);
        std::uint32_t& known =
            isSpanishLower(word) ? words.emplace(word, 0).first->second : words.emplace(normalizeWord(word), 0).first->second;
        const std::uint32_t frequency = std::max(known & kFrequencyField, rowFrequency);
        known = ((known | mask) & ~kFrequencyField) | frequency;
    }

    // Calls add(row) for each row of `rows`, each with its frequency field: `ranks` from
    // RowRanks, or a plain scale for a closed table.
    template <typename Add>
    void addRows(std::span<const std::u16string_view> rows, RowRanks ranks, Add&& add) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rowFrequency = i < ranks.ranked ? frequencyField(static_cast<double>(i) * ranks.scale) : 0;
            add(rows[i]);
        }
        rowFrequency = 0;
    }

    // "row:pre,des" takes pre and des; a row alone takes none.
    void readLimitedRows(std::span<const std::u16string_view> rows) {
        limitedRows.reserve(rows.size());
        for (std::u16string_view row : rows) {
            const std::size_t colon = row.find(u':');
            std::uint32_t mask = 0;
            for (std::u16string_view list = colon == std::u16string_view::npos ? std::u16string_view() : row.substr(colon + 1);
                 !list.empty();) {
                const std::size_t comma = list.find(u',');
                const int at = prefixIndex(list.substr(0, comma));
                list = comma == std::u16string_view::npos ? std::u16string_view() : list.substr(comma + 1);
                if (at >= 0) mask |= 1u << at; // a prefix acceptance never strips is no matter
            }
            limitedRows.emplace(row.substr(0, colon), mask);
        }
    }

    // The prefixes that the row `row`, of `classes`, takes: those of its classes; but a row the
    // tables took as they grew takes those hunspell-es accepts before it, whatever its class
    // (descontrol, where des- forms no noun: a word of its own).
    std::uint32_t prefixesOfRow(std::u16string_view row, std::uint8_t classes) const {
        if (!limitedRows.empty())
            if (const auto known = limitedRows.find(row); known != limitedRows.end()) return known->second;
        return prefixesJoining(classes) | kPrefixesOfClass;
    }

    // The prefixes a form of a verb's listed forms takes: those the word lists give the form
    // as a row, or its singular (cativar, altiva and so altivas take none: no descativar, no
    // realtivas), else those of `classes`.
    std::uint32_t prefixesOfForm(std::u16string_view form, std::uint8_t classes) const {
        if (limitedRows.contains(form) || !form.ends_with(u's')) return prefixesOfRow(form, classes);
        return prefixesOfRow(form.substr(0, form.size() - 1), classes);
    }

    // A noun's singular takes a plural ending and a diminutive, as its plural does not (gatoses,
    // cochesito).
    void addNoun(std::u16string_view w) {
        const std::uint32_t prefixes = prefixesOfRow(w, kNounClass);
        addWord(w, prefixes | kTakesPlural | kTakesSmall);
        addWord(pluralOf(w, variant), prefixes);
    }

    // A noun that names a person (ministra) takes the prefixes of a person's role too
    // (exministra), as its plural does; in the second rule set, which lacks the extra nouns,
    // only where another row gave it.
    void addPerson(std::u16string_view w) {
        const auto singular = words.find(w);
        if (singular == words.end()) return;
        const std::uint32_t prefixes = prefixesOfRow(w, kPersonClass);
        singular->second |= prefixes;
        const std::u16string plural = pluralOf(w, variant);
        if (const auto known = words.find(std::u16string_view(plural)); known != words.end()) known->second |= prefixes;
    }

    // The singulars take a plural ending, a diminutive and a superlative, the feminine singular
    // (or the one form of an adjective without a feminine: feliz, felizmente) -mente; the adverb
    // takes none of them.
    void addAdjective(std::u16string_view w) {
        const std::uint32_t prefixes = prefixesOfRow(w, kAdjectiveClass);
        const std::vector<std::u16string> forms = adjectiveForms(w, variant);
        const bool feminine = forms.size() == 5;
        for (std::size_t i = 0; i < forms.size(); ++i) {
            const bool singular = i == 0 || (feminine && i == 2);
            const bool mente = feminine ? i == 2 : i == 0;
            addWord(forms[i], prefixes | (singular ? kTakesPlural | kTakesSmall | kTakesGreat : 0) |
                                  (mente ? kTakesMente : 0));
        }
    }

    // A form that can carry enclitics, `syllablesAfter` the syllables that follow its stress,
    // or -1 when its spelling tells them.
    void addAccentlessForm(std::u16string_view form, int syllablesAfter = -1) {
        if (!v0() || form.empty()) return;
        if (isSpanishLower(form)) scratch.assign(form);
        else scratch = normalizeWord(form);
        const std::u16string_view key(scratch);
        if (syllablesAfter < 0 && !hasWrittenAccent(scratch)) {
            // Stressed where its accentless spelling says: the common case, which only a key
            // met before can have to mark.
            if (accentlessVerbForms.emplace(key).second) return;
            if (auto known = unspeltStresses.find(key); known != unspeltStresses.end())
                known->second |= stressBit(syllablesAfterStress(key));
            return;
        }
        if (syllablesAfter < 0) syllablesAfter = syllablesAfterStress(scratch);
        stripAccentsInPlace(scratch);
        const int spelt = syllablesAfterStress(key);
        if (auto known = unspeltStresses.find(key); known != unspeltStresses.end())
            known->second |= stressBit(syllablesAfter);
        else if (syllablesAfter != spelt)
            unspeltStresses.emplace(key, stressBit(syllablesAfter) |
                                             (accentlessVerbForms.contains(key) ? stressBit(spelt) : 0));
        accentlessVerbForms.emplace(key);
    }

    // Whether a row of the ranked part of a table gives the word (its kFrequencyField is set,
    // Lexicon::frequencyRank is not kUnranked): one the frequency lists show in use, the rows a
    // suggestion's made forms stand on too (WordForms.cpp).
    bool isEveryday(std::u16string_view word) const {
        const auto known = words.find(word);
        return known != words.end() && (known->second & kFrequencyField) != 0;
    }

    // Where the verb forms spelt `key` that carry pronouns are stressed, as
    // Lexicon::encliticStresses reads them; 0 when there is none.
    std::uint8_t stressesOf(std::u16string_view key) const {
        if (!accentlessVerbForms.contains(key)) return 0;
        const auto unspelt = unspeltStresses.find(key);
        return unspelt != unspeltStresses.end() ? unspelt->second : stressBit(syllablesAfterStress(key));
    }

    // Whether the infinitive is a verb of irregular forms or a compound of one, whose imperative
    // of tú the rules do not make (haz, pon; trae as it happens): its present's third person
    // (hace, pone) carries pronouns only in an older Spanish (hácelo).
    static bool isIrregularVerb(const WordTables& t, std::u16string_view infinitive) {
        return std::find(t.irregularVerbSet.begin(), t.irregularVerbSet.end(), infinitive) != t.irregularVerbSet.end() ||
               std::any_of(t.compoundVerbs.begin(), t.compoundVerbs.end(),
                           [&](const CompoundVerb& c) { return c.compound == infinitive; });
    }

    // Whether `w`, a form the listing of the reference dictionary's forms gives and no row
    // makes, is an everyday form spelt without its accent, being besides only a form of one of
    // two kinds the rows' own inflection leaves out: the future subjunctive of an -ar verb
    // (llamare, llamareis: the future llamaré, llamaréis) and the voseo's imperative with a
    // pronoun (dejame, comelo, of dejá and comé: the tú imperative with it, déjame, cómelo). A
    // writer means the everyday form far more often, and the listed one would hide that slip.
    // The form is everyday when its verb is of a ranked row (isEveryday): the future itself is
    // that row's word; déjame is no word of the lexicon but the pronoun rule's, and its verb is
    // dejar (deja alone may be a ranked noun's word: pira, pirate). The other future
    // subjunctives (hubiere, comiere) and voseo forms (hablás, decime, sentate, hacelo) spell no
    // such form without its accent, and stay words, as do those of a verb no ranking knows.
    bool dropsEverydayAccent(const WordTables& t, std::u16string_view w) const {
        if (hasWrittenAccent(w)) return false;
        for (std::u16string_view ending : {u"are", u"areis"}) {
            if (!w.ends_with(ending)) continue;
            std::u16string future(w);
            future[w.size() - ending.size() + 2] = u'é';
            if (isEveryday(future)) return true;
        }
        for (std::u16string_view pronoun : kEnclitics) {
            if (!w.ends_with(pronoun) || w.size() < pronoun.size() + 2) continue;
            const std::u16string_view form = w.substr(0, w.size() - pronoun.size());
            // The voseo's imperative of an -ar or -er verb: the infinitive's vowel with an accent.
            const char16_t last = form.back();
            if (last != u'a' && last != u'e') continue;
            std::u16string voseo(form);
            voseo.back() = last == u'a' ? u'á' : u'é';
            // The imperative of tú, spelt as the voseo's without its accent, needs the accent
            // with the pronoun (deja + me is déjame). A noun spelt as the voseo (caché) makes
            // none: its verb's infinitive must be a word.
            const std::u16string infinitive = std::u16string(form) + u'r';
            const std::uint8_t stresses = stressesOf(form);
            if (words.contains(std::u16string_view(voseo)) && words.contains(std::u16string_view(infinitive)) &&
                stresses != 0 && std::countr_zero(stresses) + 1 >= 2 && isEveryday(infinitive) &&
                !isIrregularVerb(t, infinitive))
                return true;
        }
        return false;
    }

    // A verb's forms with what each takes, `row` being the table row that gives them (the
    // compound's prefix before each form). The infinitive takes a plural ending (los saberes)
    // and the participle, an adjective too, an adjective's prefixes (inesperado) and, in the
    // singular, a diminutive and a superlative (cansadito, cansadísimo); no other form takes an
    // ending (dijistes). -mente joins a participle only where the tables list it as an adjective
    // (reiteradamente, not podidamente).
    void addVerbForms(std::u16string_view row, std::u16string_view prefix, std::span<const std::u16string> forms,
                      std::u16string_view infinitive) {
        const std::uint32_t verb = prefixesOfRow(row, kVerbClass);
        const std::uint32_t participle = prefixesOfRow(row, kVerbClass | kAdjectiveClass);
        // The participle and its feminine and plurals come last (but for ser, which has no
        // feminine nor plural).
        const std::size_t participles = v0() && infinitive == u"ser" ? 1 : 4;
        const std::size_t firstParticiple = forms.size() >= participles ? forms.size() - participles : 0;
        std::u16string joined;
        for (std::size_t i = 0; i < forms.size(); ++i) {
            std::uint32_t mask = i == 0 ? verb | kTakesPlural : i < firstParticiple ? verb : participle;
            if (participles == 4 && (i == firstParticiple || i == firstParticiple + 1)) mask |= kTakesSmall | kTakesGreat;
            joined.assign(prefix).append(forms[i]);
            addWord(joined, mask);
        }
    }

    void registerVerb(std::u16string_view infinitive, std::u16string_view code) {
        std::vector<std::u16string> forms, enclitic;
        conjugateVerb(infinitive, code, variant, forms, &enclitic);
        addVerbForms(infinitive, u"", forms, infinitive);
        for (const auto& f : enclitic) addAccentlessForm(f);
    }

    void addCompound(const CompoundVerb& row, std::span<const std::u16string_view> irregularForms) {
        addWord(row.compound, prefixesOfRow(row.compound, kVerbClass) | kTakesPlural);
        addAccentlessForm(row.compound);
        std::vector<std::u16string> forms, enclitic;
        conjugateVerb(row.base, u"", variant, forms, &enclitic);
        addVerbForms(row.compound, row.prefix, forms, row.base);
        std::vector<std::u16string> irregular;
        for (std::u16string_view form : irregularForms) {
            if (!isIrregularFormOf(form, row.base)) continue;
            irregular.emplace_back(form);
            enclitic.emplace_back(form);
        }
        std::u16string joined;
        const std::uint32_t verb = prefixesOfRow(row.compound, kVerbClass);
        const std::uint32_t participle = prefixesOfRow(row.compound, kVerbClass | kAdjectiveClass);
        for (const auto& f : irregular) addWord(compoundFormOf(row.prefix, f), irregularFormMask(f, verb, participle));
        // A prefix adds syllables before the stress, never after it: detén, mantén and compón
        // are stressed where ten and pon are, although written without the accent.
        for (const auto& f : enclitic) {
            joined.assign(row.prefix).append(f);
            addAccentlessForm(joined, syllablesAfterStress(f));
        }
    }

    void build() {
        const WordTables& t = wordTables();
        words.max_load_factor(1.0f);
        accentlessVerbForms.max_load_factor(1.0f);
        words.reserve(expectedWords(t));

        readLimitedRows(t.prefixLimitedRows);
        using Rows = std::span<const std::u16string_view>;
        const Rows open[] = {t.nouns, t.extraNouns, t.singularNouns, t.adjectives, t.arVerbs, t.erVerbs, t.irVerbs,
                             t.codedVerbs, t.zcVerbs, t.uirVerbs, t.eerVerbs, t.iarVerbs, t.uarVerbs};
        std::size_t allRanked = 0;
        for (Rows rows : open) allRanked += rankedRows(rows);
        auto ranksOf = [&](Rows rows) {
            const std::size_t ranked = rankedRows(rows);
            return RowRanks{ranked, ranked == 0 ? 1.0 : static_cast<double>(allRanked) / static_cast<double>(ranked)};
        };
        // The closed tables' rows, by position: about as frequent as the first rows of the
        // open tables. The irregular forms come in groups, one a verb, some tens of forms each.
        auto closed = [](Rows rows, double scale) { return RowRanks{rows.size(), scale}; };

        // The closed words take no prefix; a plural ending as before (los síes, los porqués),
        // but for an adverb in -mente.
        addRows(t.invariableWords, closed(t.invariableWords, 1),
                [&](auto w) { addWord(w, w.ends_with(u"mente") ? 0 : kTakesPlural); });
        addRows(t.numberTimeNouns, closed(t.numberTimeNouns, 1), [&](auto w) { addNoun(w); });
        auto addIrregular = [&](std::u16string_view w) {
            addWord(w, irregularFormMask(w, prefixesOfForm(w, kVerbClass), prefixesOfForm(w, kVerbClass | kAdjectiveClass)));
            addAccentlessForm(w);
        };
        addRows(t.irregularForms, closed(t.irregularForms, 0.25), addIrregular);
        addRows(t.verbForms, {}, addIrregular);
        addRows(t.nouns, ranksOf(t.nouns), [&](auto w) { addNoun(w); });
        if (v0()) addRows(t.extraNouns, ranksOf(t.extraNouns), [&](auto w) { addNoun(w); });
        addRows(t.singularNouns, ranksOf(t.singularNouns), [&](auto w) { addWord(w, prefixesOfRow(w, kNounClass)); });
        for (auto w : t.personNouns) addPerson(w);
        addRows(t.adjectives, ranksOf(t.adjectives), [&](auto w) { addAdjective(w); });
        addRows(t.irregularVerbSet, closed(t.irregularVerbSet, 1), [&](auto w) { registerVerb(w, u""); });
        for (Rows table : {t.arVerbs, t.erVerbs, t.irVerbs}) addRows(table, ranksOf(table), [&](auto w) { registerVerb(w, u""); });
        addRows(t.codedVerbs, ranksOf(t.codedVerbs), [&](std::u16string_view row) {
            const std::size_t colon = row.find(u':');
            const std::u16string_view infinitive = row.substr(0, colon);
            std::u16string_view code;
            if (colon != std::u16string_view::npos) {
                code = row.substr(colon + 1);
                code = code.substr(0, code.find(u':'));
            }
            registerVerb(infinitive, code == u"rei" ? std::u16string_view() : code);
        });
        addRows(t.zcVerbs, ranksOf(t.zcVerbs), [&](auto w) { registerVerb(w, u"zc"); });
        addRows(t.uirVerbs, ranksOf(t.uirVerbs), [&](auto w) { registerVerb(w, u"y"); });
        addRows(t.eerVerbs, ranksOf(t.eerVerbs), [&](auto w) { registerVerb(w, u""); });
        addRows(t.iarVerbs, ranksOf(t.iarVerbs), [&](auto w) { registerVerb(w, u"iacc"); });
        addRows(t.uarVerbs, ranksOf(t.uarVerbs), [&](auto w) { registerVerb(w, u"uacc"); });
        // The compounds of the irregular verbs are everyday verbs too (mantener, deshacer).
        for (std::size_t i = 0; i < t.compoundVerbs.size(); ++i) {
            rowFrequency = frequencyField(static_cast<double>(i) * 50);
            addCompound(t.compoundVerbs[i], t.irregularForms);
        }
        rowFrequency = 0;
        if (v0()) {
            for (auto w : t.encliticBases) addAccentlessForm(w);
            // The forms only the listing gives are judged once every form of the rows is in.
            std::vector<std::u16string_view> listedOnly;
            for (auto w : t.affixForms) {
                if (!words.contains(w)) listedOnly.push_back(w);
                addWord(w, 0);
            }
            for (auto w : listedOnly)
                if (dropsEverydayAccent(t, w)) words.erase(words.find(w));
        }

        // A word is listed under its accentless key only when the key differs from it, that
        // is when it has an acute accent: the others need no copy.
        auto accented = [](std::u16string_view w) { return std::any_of(w.begin(), w.end(), isAcuteVowel); };
        for (const auto& [w, mask] : words) {
            if (!accented(w)) continue;
            scratch.assign(w);
            stripAccentsInPlace(scratch);
            content.byAccentlessKey[scratch].emplace_back(w);
        }
        for (auto& [key, list] : content.byAccentlessKey) std::sort(list.begin(), list.end());

        int rank = 0;
        for (auto w : t.frequentWords) content.frequencyRank.emplace(std::u16string(w), rank++);
    }
};

} // namespace

LexiconContent buildLexiconContent(int variant) {
    Builder builder(variant == 1 ? 1 : 0);
    builder.build();
    return std::move(builder.content);
}

} // namespace nolvar::spell
