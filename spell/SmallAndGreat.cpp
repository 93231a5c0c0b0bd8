#include "spell/SmallAndGreat.h"

#include <algorithm>
#include <span>

#include "spell/SpellCheck.h"
#include "spell/SpellLetters.h"
#include "spell/Stress.h"

namespace nolvar::spell {

namespace {

using View = std::u16string_view;

constexpr std::uint8_t kEither = kMasculine | kFeminine;

bool isStressedVowel(char16_t c) { return View(u"áéíóú").find(c) != View::npos; }

std::u16string withoutLast(View w, std::size_t n) { return std::u16string(w.substr(0, w.size() - n)); }

// The spelling a stem takes before the i of the suffix: qu for c (poquito), gu for g
// (amiguito), c for z (pedacito, felicísimo).
std::u16string beforeI(std::u16string stem) {
    if (stem.ends_with(u'c')) {
        stem.back() = u'q';
        stem.push_back(u'u');
    } else if (stem.ends_with(u'g')) {
        stem.push_back(u'u');
    } else if (stem.ends_with(u'z')) {
        stem.back() = u'c';
    }
    return stem;
}

std::uint8_t genderOf(char16_t last) { return last == u'o' ? kMasculine : kFeminine; }

} // namespace

bool closedWordTakes(std::u16string_view word, Suffix suffix) {
    static constexpr View kSmall[] = {u"ahora", u"cerca", u"lejos", u"despacio", u"pronto", u"mucho",
                                      u"mucha", u"tanto", u"tanta", u"todo", u"toda"};
    static constexpr View kGreat[] = {u"cerca", u"lejos", u"pronto", u"mucho", u"mucha", u"tanto", u"tanta"};
    for (View w : suffix == Suffix::Small ? std::span<const View>(kSmall) : std::span<const View>(kGreat))
        if (w == word) return true;
    return false;
}

std::vector<SuffixStem> suffixStems(std::u16string_view word, Suffix suffix) {
    std::vector<SuffixStem> out;
    if (word.size() < 2) return out;
    const std::u16string a = stripAccents(word);
    const char16_t last = word.back();
    auto add = [&](std::u16string stem, std::uint8_t genders, bool pluralOnly = false) {
        out.push_back({std::move(stem), genders, pluralOnly});
    };
    // A closed word in -os or -as keeps its ending as a plural one (lejitos, lejísimos).
    if ((a.ends_with(u"os") || a.ends_with(u"as")) && closedWordTakes(word, suffix)) {
        add(beforeI(withoutLast(a, 2)), genderOf(a[a.size() - 2]), true);
        return out;
    }
    const bool oneSyllable = vowelGroups(a) == 1;
    if (suffix == Suffix::Great) {
        if (a.ends_with(u"ble")) {
            add(withoutLast(a, 3) + u"bil", kEither); // amabilísimo
        } else if (last == u'o' || last == u'a') {
            const std::u16string rest = withoutLast(a, 1);
            add(beforeI(rest), genderOf(last)); // rapidísimo, riquísimo
            if (rest.size() > 1 && rest.ends_with(u'i')) add(beforeI(withoutLast(rest, 1)), genderOf(last)); // amplísimo
        } else if (last == u'e') {
            add(beforeI(withoutLast(a, 1)), kEither); // grandísimo, dulcísimo
        } else if (!isStressedVowel(last)) {
            add(beforeI(a), kEither); // facilísimo, felicísimo
            if (last == u'n' && !hasWrittenAccent(word)) add(a + u"c", kEither); // jovencísimo
        }
        return out;
    }
    if (isStressedVowel(last)) {
        add(a + u"c", kEither); // cafecito, mamacita
    } else if (last == u'o' || last == u'a') {
        const std::u16string rest = withoutLast(a, 1);
        // After a vowel the suffix would part a syllable of its own (proa, feo, economía): none
        // is made; the i of an unstressed -io, -ia falls (armarito).
        const bool afterVowel = !rest.empty() && View(u"aeouí").find(word[word.size() - 2]) != View::npos;
        if (!afterVowel && rest.ends_with(u'i')) add(withoutLast(rest, 1), genderOf(last));
        else if (!afterVowel && !rest.empty()) add(beforeI(rest), genderOf(last)); // gatito, casita, poquito
        // A word of two syllables with ie or ue takes -ecito too (pueblecito, fiestecita).
        if (vowelGroups(a) == 2 && (a.find(u"ie") != std::u16string::npos || a.find(u"ue") != std::u16string::npos))
            add(rest + u"ec", genderOf(last));
    } else if (last == u'e') {
        add(a + u"c", kEither); // cochecito, nubecita, pobrecito
        // A longer word may drop its e instead (chocolatito, elefantito).
        if (vowelGroups(a) > 2) add(withoutLast(a, 1), kEither);
    } else if (last == u'n' || last == u'r') {
        add(a + u"c", kEither); // jovencito, corazoncito, amorcito
        if (oneSyllable) add(a + u"ec", kEither); // trenecito, florecita
    } else if (!(last == u's' && !oneSyllable && !hasWrittenAccent(word))) {
        // (A word spelt as a plural, lunes, crisis, takes none.)
        const std::u16string stem = beforeI(a);
        if (oneSyllable) add(stem + u"ec", kEither); // lucecita, solecito
        else add(stem, kEither);                     // arbolito, lapicito, autobusito
    }
    return out;
}

const std::vector<SuffixEnding>& suffixEndings() {
    static const std::vector<SuffixEnding> endings = {
        {u"ito", Suffix::Small, kMasculine, false},   {u"ita", Suffix::Small, kFeminine, false},
        {u"itos", Suffix::Small, kMasculine, true},   {u"itas", Suffix::Small, kFeminine, true},
        {u"ísimo", Suffix::Great, kMasculine, false}, {u"ísima", Suffix::Great, kFeminine, false},
        {u"ísimos", Suffix::Great, kMasculine, true}, {u"ísimas", Suffix::Great, kFeminine, true},
    };
    return endings;
}

std::vector<std::u16string> wordKeysForStem(std::u16string_view stem) {
    std::vector<std::u16string> roots = {std::u16string(stem)};
    if (stem.ends_with(u"ec")) roots.push_back(withoutLast(stem, 2));
    if (stem.ends_with(u'c')) roots.push_back(withoutLast(stem, 1));
    if (stem.ends_with(u"bil")) roots.push_back(withoutLast(stem, 3) + u"bl");
    std::vector<std::u16string> keys;
    auto add = [&](std::u16string key) {
        if (key.size() > 1 && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(std::move(key));
    };
    for (const std::u16string& root : roots) {
        for (std::u16string& v : stemVariants(root)) add(std::move(v));
        for (View end : {u"io", u"ia", u"os", u"as"}) add(root + std::u16string(end));
        if (root.ends_with(u'c')) add(withoutLast(root, 1) + u'z'); // luz, lápiz
    }
    return keys;
}

} // namespace nolvar::spell
