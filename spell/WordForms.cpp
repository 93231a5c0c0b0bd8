// Word-form acceptance: a known word plus enclitic pronouns, a prefix, -mente, a diminutive or
// superlative suffix, or a plural ending the singular left can take. Each prefix stripped adds
// one to the depth, so at most three prefixes are stripped in one chain. Where Spanish spelling
// changes a word as it takes an affix (sentaos, prerrequisito, imposible, camiones, caracteres,
// and the written accent of ejecutándose), the unchanged join is not accepted, nor a prefix
// and a word fused in the spelling Spanish writes (sobrescribir, not sobreescribir), nor a
// prefixed or diminutive form spelt as a known word missing its accent (codigo); an affix joins
// only the words it forms words of (Lexicon::wordMask): a prefix the classes it makes, -mente an
// adjective's feminine singular, a plural ending a singular noun, adjective or infinitive, a
// diminutive or superlative a noun's or adjective's singular, spelt as SmallAndGreat.h makes it.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>

#include "spell/Enclitics.h"
#include "spell/Lexicon.h"
#include "spell/PluralEndings.h"
#include "spell/Prefixes.h"
#include "spell/ProbeHash.h"
#include "spell/SmallAndGreat.h"
#include "spell/SpellCheck.h"
#include "spell/SpellLetters.h"
#include "spell/Stress.h"
#include "spell/WordTables.h"

namespace nolvar::spell {

namespace {

using View = std::u16string_view;

// The rank of the rows a suggestion's diminutive or superlative is made of: the first
// thousand or two lemmas (café, gato, abuelo), not the rarer ones whose diminutive would be
// another word misspelt (lisa, lisita for visita).
constexpr int kEverydayRank = 1020;

View withoutLast(View w, std::size_t n) { return w.substr(0, w.size() - n); }

// "os" is the pronoun of vosotros: it follows an infinitive (sentaros), a gerund (sentándoos)
// or the vosotros imperative, whose -d falls before it (sentad + os is sentaos, stressed where
// sentad is; only idos keeps it), and no other form (titúlaos, of the imperative of tú).
bool takesPronoun(View form, View pronoun) {
    return pronoun != u"os" || form == u"id" || form.ends_with(u'r') || form.ends_with(u"ndo");
}

// le, lo, la and their plurals.
bool isThirdPerson(View pronoun) { return pronoun.starts_with(u'l'); }

// Whether `second` may follow `first` after a verb: se comes first, then te or os, then me or
// nos, and a pronoun of the third person (le, lo, la and their plurals) last, one of each at
// most (dáselo, dímelo, tómatela, acércateme; never dámelelo, sabiéndolelo: le before lo is se;
// nor dámete, sentémosmenos). Suggestions keep to it; acceptance does not, as a few words of
// other parses would be lost with it (téntese).
bool followsInOrder(View first, View second) {
    auto place = [](View pronoun) {
        if (pronoun == u"se") return 0;
        if (pronoun == u"te" || pronoun == u"os") return 1;
        return isThirdPerson(pronoun) ? 3 : 2;
    };
    return place(first) < place(second);
}

// The pronouns before which a first person plural loses its final s: sentemos + nos is
// sentémonos, digamos + se + lo digámoselo.
bool dropsFinalS(View pronoun) { return pronoun == u"nos" || pronoun == u"se"; }

// Whether Spanish joins `second` after `first` behind a verb at all: nos takes no os, te or me
// after it, and se no nos or os (sentémonosos, sentémonoste, digámosenos are no words, whatever
// the verb). After a first person plural that lost its s before them (`droppedS`) only one of
// le, lo, la and their plurals follows (digámoselo, sentémonosla).
bool mayFollow(View first, View second, bool droppedS) {
    if (droppedS) return isThirdPerson(second);
    if (first == u"nos") return second != u"os" && second != u"te" && second != u"me";
    if (first == u"se") return second != u"nos" && second != u"os";
    return true;
}

// A noun whose plural moves its stress (carácter, caracteres; régimen, regímenes) is listed
// with that plural, and takes no regular ending.
bool hasOwnPlural(View singular) {
    for (const WordPair& pair : irregularPluralTable())
        if (pair.first == singular) return true;
    return false;
}

// Whether a written í or ú stands before a, e or o: the accent parts them (vestíos, fíelo).
bool partsVowels(View written) {
    for (std::size_t i = 0; i + 1 < written.size(); ++i)
        if ((written[i] == u'í' || written[i] == u'ú') && View(u"aeo").find(written[i + 1]) != View::npos) return true;
    return false;
}

// Whether `written`, a verb form of the stresses `stresses` (Lexicon::encliticStresses) and
// then `pronouns` pronouns of one syllable each, carries the written accent its stress needs.
// The pronouns add syllables after the stress, so a form stressed on the third syllable from
// the end or earlier shows it (ejecutándose, cómpramelo, dámelo, dármelo), and the others need
// none (dame, comprarlo, estate). An accent stands on the stressed vowel of the verb form, never
// on a pronoun (instálelo, not instaleló), and only where the stress needs it, where it parts a
// weak vowel from a strong one (vestíos) or where the form carries it itself (oírlo, estate's
// está): cortarme, not cortárme. `dropped` is the letter the form lost before the pronoun
// (sentad + os, sentemos + nos): the form that carries an accent itself is the whole one
// (citáos is no citad, whatever citá is).
bool accentedAsStressed(const Lexicon& lexicon, View written, std::size_t formSize, std::uint8_t stresses, int pronouns,
                        View dropped = {}) {
    if (stresses == 0) return false;
    const View form = written.substr(0, formSize);
    if (hasWrittenAccent(written.substr(formSize))) return false;
    if (hasWrittenAccent(form)) {
        // One stress, one accent at most (secándolo, not secándólo).
        if (std::count_if(form.begin(), form.end(), [](char16_t c) { return hasWrittenAccent(View(&c, 1)); }) > 1)
            return false;
        const int after = syllablesAfterStress(form);
        if ((stresses & (1u << std::min(after, 7))) == 0) return false;
        return after + pronouns >= 2 || partsVowels(written) || lexicon.contains(std::u16string(form) += dropped);
    }
    const int leastAfter = std::countr_zero(stresses);
    return leastAfter + pronouns < 2;
}

// Whether the verb form that starts `written` bears its accent on an i or u beside a, e or o
// (cambía, traíga, sigúe) and is no form of the lexicon, whole (`dropped` put back) or as
// written: the accent then parts a diphthong the verb keeps (cámbiala, not cambíala), where a
// form so spelt carries it (envíame, actúalo, reúnete, ríete).
bool partsAKeptDiphthong(const Lexicon& lexicon, View written, std::size_t formSize, View dropped) {
    const View form = written.substr(0, formSize);
    bool parts = false;
    for (std::size_t i = 0; i < form.size(); ++i) {
        if (form[i] != u'í' && form[i] != u'ú') continue;
        const bool before = i > 0 && View(u"aeo").find(form[i - 1]) != View::npos;
        const bool after = i + 1 < form.size() && View(u"aeo").find(form[i + 1]) != View::npos;
        parts = parts || before || after;
    }
    return parts && !lexicon.contains(form) && !lexicon.contains(std::u16string(form) += dropped);
}

// A prefix ending in the vowel its word starts with fuses with it where the fused spelling is a
// word: Spanish then writes that one (sobrescribir, restablecer), and the doubled vowel is a
// slip (sobreescribir, reestablece); where it is none (reelegir, preexistente), both stay.
bool fusesWithPrefix(const Lexicon& lexicon, View prefix, View rest) {
    if (rest.empty() || prefix.back() != rest.front() || View(u"aeiou").find(rest.front()) == View::npos) return false;
    std::u16string fused(withoutLast(prefix, 1));
    fused += rest;
    return lexicon.contains(fused);
}

// Whether `w` is a word of a class that takes a diminutive or a superlative (Lexicon::wordMask,
// or one of the few closed words that do) with that suffix, spelt as Spanish joins them
// (SmallAndGreat.h), the prefixes `stripped` being ones the word takes; when `offered`, of a
// ranked row (Offered, below).
bool madeWithSuffix(const Lexicon& lexicon, View w, std::uint32_t stripped, bool offered) {
    for (const SuffixEnding& ending : suffixEndings()) {
        if (!w.ends_with(ending.text) || w.size() < ending.text.size() + 2) continue;
        const View stem = withoutLast(w, ending.text.size());
        // The stress moves to the suffix: the stem keeps no written accent (fácilísimo).
        if (hasWrittenAccent(stem)) continue;
        const std::uint32_t takes = stripped | (ending.suffix == Suffix::Small ? kTakesSmall : kTakesGreat);
        auto makes = [&](View word) {
            if (!lexicon.mayContain(probeHash(word))) return false;
            const std::optional<std::uint32_t> mask = lexicon.wordMask(word);
            if (!mask || (*mask & stripped) != stripped) return false;
            if ((*mask & takes) != takes && !closedWordTakes(word, ending.suffix)) return false;
            if (offered && lexicon.frequencyRank(word) > kEverydayRank) return false;
            for (const SuffixStem& s : suffixStems(word, ending.suffix))
                if (s.stem == stem && (s.genders & ending.gender) && (ending.plural || !s.pluralOnly)) return true;
            return false;
        };
        for (const std::u16string& key : wordKeysForStem(stem)) {
            if (makes(key)) return true;
            if (const Lexicon::WordList* twins = lexicon.wordsForAccentlessKey(key))
                for (const std::u16string twin : *twins)
                    if (makes(twin)) return true;
        }
    }
    return false;
}

} // namespace

std::vector<std::u16string> stemVariants(std::u16string_view base) {
    std::u16string b(base);
    std::vector<std::u16string> out = {b, b + u"o", b + u"a", b + u"e"};
    auto swap = [&](View tail, View masculine, View feminine) {
        if (!base.ends_with(tail)) return false;
        const std::u16string stem(withoutLast(base, tail.size()));
        out.push_back(stem + std::u16string(masculine));
        out.push_back(stem + std::u16string(feminine));
        return true;
    };
    swap(u"qu", u"co", u"ca") || swap(u"gu", u"go", u"ga") || swap(u"c", u"zo", u"za");
    return out;
}

bool SpellChecker::isKnownForm(std::u16string_view w, int depth, const WordSet* extraWords) const {
    return isKnownForm(w, depth, extraWords, 0, false);
}

bool SpellChecker::isOfferedForm(std::u16string_view w) const {
    // The te of tú does not follow a verb's form of ustedes (gestiónente, gestionen and te).
    const std::u16string a = stripAccents(w);
    if (a.size() > 3 && View(a).ends_with(u"nte") && lexicon_->encliticStresses(withoutLast(a, 2)) != 0) return false;
    return isKnownForm(w, 0, nullptr, 0, true);
}

// Offered: a suggestion is a word, and a form the rules make is one only as far as the word lists
// support it. Acceptance lets a writer's rarer word pass (a prefix on a verb's form, a diminutive
// of a noun of any rank); a suggestion puts a word in the writer's mouth, so every affix joins
// only a word of the ranked rows (Lexicon::frequencyRank), the rows the writer most likely
// meant, and a prefix only where the word lists give the row that prefix: the rows that take
// the prefixes of their class take them in acceptance alone (coporte, prepodemos, sobremasa,
// desnadas, desreina are no words; the des- verbs in use are rows of their own, desactivar).
namespace {

bool offeredBase(const Lexicon& lexicon, View w, std::uint32_t mask, std::uint32_t takes) {
    const std::uint32_t prefixes = takes & ((1u << kFrequencyShift) - 1);
    if ((mask & kPrefixesOfClass) && prefixes != 0) return false;
    return lexicon.frequencyRank(w) != kUnranked;
}

} // namespace

// The suggestion search asks this of every string one edit from a word: each affix's first or
// last unit is compared before the affix itself, and a word whose one affix can be a plural
// ending is looked for no further unless its singular may be a word.
bool SpellChecker::mayBeMadeForm(std::u16string_view w) const {
    // The units an ending the rules strip ends in, and those a prefix starts with: all ASCII.
    struct Edges {
        std::array<bool, 128> last{}, first{};
    };
    static const Edges edges = [] {
        Edges e;
        for (View x : kEnclitics) e.last[x.back()] = true;
        for (const SuffixEnding& x : suffixEndings()) e.last[x.text.back()] = true;
        e.last[u's'] = true;
        for (const WordPrefix& p : wordPrefixes()) e.first[p.text.front()] = true;
        return e;
    }();
    if (w.size() < 2) return false;
    if (!(w.back() < 128 && edges.last[w.back()]) && !(w.front() < 128 && edges.first[w.front()])) return false;
    // -mente ends in the pronoun te.
    for (View e : kEnclitics)
        if (e.back() == w.back() && w.ends_with(e)) return true;
    for (const SuffixEnding& s : suffixEndings())
        if (s.text.back() == w.back() && w.ends_with(s.text)) return true;
    for (const WordPrefix& p : wordPrefixes())
        if (p.text.front() == w.front() && w.size() > p.text.size() + 3 && w.starts_with(p.text)) return true;
    if (w.back() != u's') return false;
    return lexicon_->mayContain(probeHash(withoutLast(w, 1))) ||
           (w.ends_with(u"es") && lexicon_->mayContain(probeHash(withoutLast(w, 2))));
}

// The word filter answers most strings that are no word without a read of the word table: the
// suggestion search asks this of thousands of made strings for each unknown word.
bool SpellChecker::containsTaking(std::u16string_view w, std::uint32_t takes, bool offered) const {
    if (!lexicon_->mayContain(probeHash(w))) return false;
    const std::optional<std::uint32_t> mask = lexicon_->wordMask(w);
    return mask && (*mask & takes) == takes && (!offered || takes == 0 || offeredBase(*lexicon_, w, *mask, takes));
}

namespace {

bool isInfinitiveOrGerund(View key) {
    for (View ending : {View(u"ar"), View(u"er"), View(u"ir"), View(u"ír"), View(u"ando"), View(u"iendo"), View(u"yendo")})
        if (key.size() > ending.size() + 1 && key.ends_with(ending)) return true;
    return false;
}

// Whether `key` is the preterite of a verb of strong preterite (dije, puso, predije): no
// pronoun follows it in today's Spanish (díjele).
bool isStrongPreterite(const Lexicon& lexicon, View key) {
    for (const WordPair& pair : wordTables().irregularPreterites) {
        for (View vowel : {View(u"e"), View(u"o")}) {
            std::u16string form(pair.second);
            form += vowel;
            if (!key.ends_with(form)) continue;
            if (key.size() == form.size()) return true;
            std::u16string infinitive(key.substr(0, key.size() - form.size()));
            infinitive += pair.first;
            if (lexicon.contains(infinitive)) return true;
        }
    }
    return false;
}

// Whose imperative the accentless form `key` is, as far as its verb's infinitive tells: an -ar
// verb's form in -a and an -er or -ir verb's in -e are the tú's (compra, come), an -ar verb's in
// -e and the others' in -a the usted's (compre, coma); Neither where no infinitive or both tell.
// Of a first person plural without its -mos (sente, vamos's va), Tu is the present's.
enum class Imperative { Neither, Tu, Usted };

Imperative imperativeOf(const Lexicon& lexicon, View key) {
    if (key.size() < 2 || (key.back() != u'a' && key.back() != u'e')) return Imperative::Neither;
    const std::u16string stem(withoutLast(key, 1));
    const bool ar = lexicon.contains(stem + u"ar");
    const bool erOrIr = lexicon.contains(stem + u"er") || lexicon.contains(stem + u"ir");
    if (ar == erOrIr) return Imperative::Neither;
    return (key.back() == u'a') == ar ? Imperative::Tu : Imperative::Usted;
}

// Whether a suggestion's `first` pronoun, `second` after it when not empty, may follow the
// accentless verb form `form`: te is the tú's, not the usted's nor the ustedes' (cóbrete,
// úntentelo; ponte, detente, vente are of the tú's imperative in -n), and se alone is not the
// tú's (cómprase; cómpraselo is le and lo).
bool pronounFitsPerson(const Lexicon& lexicon, View form, View first, View second) {
    if (first == u"te") {
        if (form.ends_with(u'n') && (lexicon.encliticStresses(form) & 1u) == 0) return false;
        return imperativeOf(lexicon, form) != Imperative::Usted;
    }
    if (first == u"se" && second.empty()) return imperativeOf(lexicon, form) != Imperative::Tu;
    return true;
}

} // namespace

std::uint8_t SpellChecker::pronounHostStresses(std::u16string_view key, bool offered, std::uint32_t stripped) const {
    const std::uint8_t stresses = lexicon_->encliticStresses(key);
    if (!offered || stresses == 0) return stresses;
    // A verb the rules made with a prefix takes no pronouns: the verbs of a prefix in use are rows
    // of their own (desactivarlo).
    if (stripped != 0) return 0;
    // The imperative of vosotros with its pronouns is a form of Spain's speech the word lists
    // hold none of (separadlo, and the misspelt movedte, medidse).
    if (key.ends_with(u'd')) return 0;
    // The forms that take pronouns in today's Spanish are the infinitive, the gerund and the
    // imperatives (the subjunctive's for usted, nosotros and ustedes): the rows of a verb of
    // irregular forms list its indicative among them, and a second person's subjunctive or
    // present (hables, caes, vas) or a strong preterite (dije) takes none (cáeste, díjela).
    if (key.ends_with(u's') && !key.ends_with(u"mos")) return 0;
    // The first person plural's is the subjunctive's (sentemos, digamos), not the present's or
    // the preterite's (vemos, vimos: vémonos, vímonos).
    if (key.ends_with(u"mos") && (key.ends_with(u"imos") || imperativeOf(*lexicon_, withoutLast(key, 3)) == Imperative::Tu))
        return 0;
    if (isStrongPreterite(*lexicon_, key)) return 0;
    // Nor a form of more than one syllable ending in a stressed vowel but está: a preterite or a
    // future (oyó, oirá, diré: oyola, oiralo, direlo).
    std::uint8_t hosts = stresses;
    if (View(u"aeiou").find(key.back()) != View::npos && vowelGroups(key) > 1 && key != u"esta")
        hosts &= static_cast<std::uint8_t>(~1u);
    if (hosts == 0) return 0;
    // A listed verb made of a prefix and an everyday one is as likely to be meant as that verb, in
    // its infinitive and gerund (preinscribirse, reescribiéndolas); a rare verb's pronoun forms
    // (abanarla, ballarla) are mostly made of a slip of another word, and are not offered.
    if (isInfinitiveOrGerund(key) && lexicon_->contains(key))
        for (const WordPrefix& p : wordPrefixes())
            if (key.size() > p.text.size() + 3 && key.starts_with(p.text) &&
                lexicon_->frequencyRank(key.substr(p.text.size())) != kUnranked)
                return hosts;
    if (lexicon_->contains(key) && lexicon_->frequencyRank(key) != kUnranked) return hosts;
    if (const Lexicon::WordList* twins = lexicon_->wordsForAccentlessKey(key))
        for (const std::u16string twin : *twins)
            if (lexicon_->frequencyRank(twin) != kUnranked) return hosts;
    return 0;
}

bool SpellChecker::isOwnWord(std::u16string_view w, const WordSet* extraWords) const {
    return containsWordOrAccentless(w, userWords_) || (extraWords && containsWordOrAccentless(w, *extraWords));
}

// A prefix is stripped only before a word it forms words of (Lexicon::wordMask): a rare row
// would otherwise join any prefix (ingalés, imburgués), and none joins a closed word. The
// pronouns after a verb form are not judged by it. The words of the user and of the document
// take every affix.
bool SpellChecker::isKnownForm(std::u16string_view w, int depth, const WordSet* extraWords,
                               std::uint32_t stripped, bool offered) const {
    if (w.size() <= 1) return true;
    if (containsTaking(w, stripped, offered) || isOwnWord(w, extraWords)) return true;
    if (depth > 2) return false;

    const std::u16string a = stripAccents(w);
    // A suggestion's verb form is one the verb spells, its accent where the pronouns need it.
    auto accented = [&](std::size_t formSize, std::uint8_t stresses, int pronouns, View dropped = {}) {
        if (offered && partsAKeptDiphthong(*lexicon_, w, formSize, dropped)) return false;
        return accentedAsStressed(*lexicon_, w, formSize, stresses, pronouns, dropped);
    };
    // `form`, the accentless start of `w`, a verb form that `first` follows, and `second` after
    // it when it is not empty.
    auto standsOn = [&](View form, View first, View second) {
        if (form.size() <= 1) return false;
        const int pronouns = second.empty() ? 1 : 2;
        if (!second.empty() && !mayFollow(first, second, false)) return false;
        if (offered && !pronounFitsPerson(*lexicon_, form, first, second)) return false;
        if (dropsFinalS(first)) {
            // A first person plural drops its s before nos and se (sentémonos, digámoselo);
            // kept, it is a slip (sentémosnos, vámosnos).
            if (form.ends_with(u"mos")) return false;
            if (form.ends_with(u"mo") && (second.empty() || mayFollow(first, second, true)) &&
                accented(form.size(), pronounHostStresses(std::u16string(form) + u's', offered, stripped), pronouns, u"s"))
                return true;
        }
        return takesPronoun(form, first) &&
               accented(form.size(), pronounHostStresses(form, offered, stripped), pronouns);
    };
    for (View e : kEnclitics) {
        if (!View(a).ends_with(e)) continue;
        const View b = withoutLast(a, e.size());
        if (standsOn(b, e, {})) return true;
        if (e == u"os" && b.size() > 1 && !b.ends_with(u'd') &&
            accented(b.size(), pronounHostStresses(std::u16string(b) + u'd', offered, stripped), 1, u"d"))
            return true;
        for (View e2 : kEnclitics)
            if (b.ends_with(e2) && (!offered || followsInOrder(e2, e)) && standsOn(withoutLast(b, e2.size()), e2, e))
                return true;
    }
    // No prefix nor suffix makes the accentless spelling of a word the lexicon holds with its
    // accent: codigo is código missing its accent, not co- and digo, and digitos dígitos, not
    // a diminutive of digo.
    const bool accentSlip = !hasWrittenAccent(w) && lexicon_->wordsForAccentlessKey(w) != nullptr;
    const std::span<const WordPrefix> prefixes = accentSlip ? std::span<const WordPrefix>() : wordPrefixes();
    for (std::size_t i = 0; i < prefixes.size(); ++i) {
        const View p = prefixes[i].text;
        const std::uint32_t bit = 1u << i;
        if (!w.starts_with(p) || w.size() - p.size() <= 3) continue;
        const View rest = w.substr(p.size());
        // No prefix twice: not in one chain (desdeshacer), nor before a word that starts as it
        // does (desdesplazado, prepresenta, desdesorden); a word Spanish writes so is listed
        // (ininteligible).
        if ((stripped & bit) || !prefixJoins(p, rest) || rest.starts_with(p)) continue;
        if (fusesWithPrefix(*lexicon_, p, rest)) continue;
        if (isKnownForm(rest, depth + 1, extraWords, stripped | bit, offered)) return true;
    }
    // -mente and the plural endings join a word as it stands in the lexicon (or a word of the
    // user's or the document's): an adverb takes no plural (actualmentes), a plural no -mente.
    if (w.ends_with(u"mente") && w.size() > 7) {
        const View adjective = withoutLast(w, 5);
        if (containsTaking(adjective, stripped | kTakesMente, offered) || isOwnWord(adjective, extraWords)) return true;
    }
    if (!accentSlip && madeWithSuffix(*lexicon_, w, stripped, offered)) return true;
    if (w.ends_with(u"es") && w.size() >= 5) {
        const View singular = withoutLast(w, 2);
        if (mayTakePluralEs(singular) && !hasOwnPlural(singular) &&
            (containsTaking(singular, stripped | kTakesPlural, offered) || isOwnWord(singular, extraWords)))
            return true;
    }
    if (w.ends_with(u"s") && w.size() > 3) {
        const View singular = withoutLast(w, 1);
        if (mayTakePluralS(singular) && (containsTaking(singular, stripped | kTakesPlural, offered) || isOwnWord(singular, extraWords)))
            return true;
    }
    return false;
}

} // namespace nolvar::spell
