// Word-form acceptance: a known word plus enclitic pronouns, a prefix, -mente, a diminutive or
// superlative suffix, or a plural ending the singular left can take. Each recursive strip adds
// one to the depth, so at most three affixes are stripped in one chain. Where Spanish spelling
// changes a word as it takes an affix (sentaos, prerrequisito, camiones, caracteres, and the
// written accent of ejecutándose), the unchanged join is not accepted.
#include <algorithm>
#include <bit>
#include <cstdint>

#include "spell/PluralEndings.h"
#include "spell/SpellCheck.h"
#include "spell/SpellLetters.h"
#include "spell/Stress.h"
#include "spell/WordTables.h"

namespace nolvar::spell {

namespace {

using View = std::u16string_view;

constexpr View kEnclitics[] = {u"se", u"me", u"te", u"nos", u"os", u"le", u"les", u"lo", u"la", u"los", u"las"};

constexpr View kPrefixes[] = {u"des",   u"in",    u"im",    u"re",    u"pre",   u"sub",  u"super", u"anti",
                              u"auto",  u"inter", u"semi",  u"multi", u"micro", u"mini", u"vice",  u"contra",
                              u"sobre", u"ultra", u"ex",    u"pos",   u"post",  u"co"};

constexpr View kSmallAndGreat[] = {u"citos", u"citas", u"cito",   u"cita",   u"itos",  u"itas",
                                   u"ito",   u"ita",   u"ísimos", u"ísimas", u"ísimo", u"ísima"};

View withoutLast(View w, std::size_t n) { return w.substr(0, w.size() - n); }

// The -d of a vosotros imperative falls before "os" (sentad + os is sentaos, stressed where
// sentad is); only idos keeps it.
bool takesPronoun(View form, View pronoun) { return pronoun != u"os" || !form.ends_with(u'd') || form == u"id"; }

// A noun whose plural moves its stress (carácter, caracteres; régimen, regímenes) is listed
// with that plural, and takes no regular ending.
bool hasOwnPlural(View singular) {
    for (const WordPair& pair : wordTables().irregularPlurals)
        if (pair.first == singular) return true;
    return false;
}

// A prefix ending in a vowel doubles the r that starts the word it joins (prerrequisito,
// autorretrato), so a single r there is no such compound.
bool joins(View prefix, View rest) {
    return !(rest.starts_with(u'r') && (prefix.ends_with(u'a') || prefix.ends_with(u'e') || prefix.ends_with(u'i') ||
                                        prefix.ends_with(u'o')));
}

// Whether `written`, a verb form of the stresses `stresses` (Lexicon::encliticStresses) and
// then `pronouns` pronouns of one syllable each, carries the written accent its stress needs.
// The pronouns add syllables after the stress, so a form stressed on the third syllable from
// the end or earlier shows it (ejecutándose, cómpramelo, dámelo, dármelo), and the others need
// none (dame, comprarlo, estate). An accent, needed or not (oírlo), stands on the stressed
// vowel of the verb form, never on a pronoun (instálelo, not instaleló).
bool accentedAsStressed(View written, std::size_t formSize, std::uint8_t stresses, int pronouns) {
    if (stresses == 0) return false;
    const View form = written.substr(0, formSize);
    if (hasWrittenAccent(written.substr(formSize))) return false;
    if (hasWrittenAccent(form)) return (stresses & (1u << std::min(syllablesAfterStress(form), 7))) != 0;
    const int leastAfter = std::countr_zero(stresses);
    return leastAfter + pronouns < 2;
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
    return isKnownForm(w, depth, extraWords, StrippedPrefixes{});
}

bool SpellChecker::containsTaking(std::u16string_view w, const StrippedPrefixes& stripped) const {
    if (!lexicon_->contains(w)) return false;
    for (int i = 0; i < stripped.count; ++i)
        if (!lexicon_->takesPrefix(w, stripped.list[i])) return false;
    return true;
}

// A prefix is stripped only before a word whose row takes it (Lexicon::takesPrefix): a rare row
// would otherwise join any prefix (ingalés, imburgués). The pronouns after a verb form are not
// judged by it.
bool SpellChecker::isKnownForm(std::u16string_view w, int depth, const WordSet* extraWords,
                               StrippedPrefixes stripped) const {
    if (w.size() <= 1) return true;
    if (containsTaking(w, stripped)) return true;
    if (containsWordOrAccentless(w, userWords_) || (extraWords && containsWordOrAccentless(w, *extraWords)))
        return true;
    if (depth > 2) return false;

    const std::u16string a = stripAccents(w);
    for (View e : kEnclitics) {
        if (!View(a).ends_with(e)) continue;
        const View b = withoutLast(a, e.size());
        if (b.size() > 1 && takesPronoun(b, e) && accentedAsStressed(w, b.size(), lexicon_->encliticStresses(b), 1))
            return true;
        if (e == u"os" && b.size() > 1 && !b.ends_with(u'd') &&
            accentedAsStressed(w, b.size(), lexicon_->encliticStresses(std::u16string(b) + u'd'), 1))
            return true;
        for (View e2 : kEnclitics) {
            if (!b.ends_with(e2)) continue;
            const View c = withoutLast(b, e2.size());
            if (c.size() > 1 && takesPronoun(c, e2) && accentedAsStressed(w, c.size(), lexicon_->encliticStresses(c), 2))
                return true;
        }
    }
    for (View p : kPrefixes) {
        if (!w.starts_with(p) || w.size() - p.size() <= 3 || !joins(p, w.substr(p.size()))) continue;
        StrippedPrefixes more = stripped;
        more.list[more.count++] = p;
        if (isKnownForm(w.substr(p.size()), depth + 1, extraWords, more)) return true;
    }
    if (w.ends_with(u"mente") && w.size() > 7 && isKnownForm(withoutLast(w, 5), depth + 1, extraWords, stripped))
        return true;
    for (View s : kSmallAndGreat) {
        if (!w.ends_with(s) || w.size() < s.size() + 3) continue;
        for (const std::u16string& v : stemVariants(withoutLast(w, s.size())))
            if (containsTaking(v, stripped)) return true;
    }
    if (w.ends_with(u"es") && w.size() >= 5) {
        const View singular = withoutLast(w, 2);
        if (mayTakePluralEs(singular) && !hasOwnPlural(singular) &&
            isKnownForm(singular, depth + 1, extraWords, stripped))
            return true;
    }
    if (w.ends_with(u"s") && w.size() > 3) {
        const View singular = withoutLast(w, 1);
        if (mayTakePluralS(singular) && isKnownForm(singular, depth + 1, extraWords, stripped))
            return true;
    }
    return false;
}

} // namespace nolvar::spell
