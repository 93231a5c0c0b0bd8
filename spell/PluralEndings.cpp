#include "spell/PluralEndings.h"

#include "spell/Stress.h"

namespace nolvar::spell {

namespace {

using View = std::u16string_view;

constexpr View kPlainVowels = u"aeiouü";
constexpr View kAccented = u"áéíóú";

bool oneOf(char16_t c, View units) { return units.find(c) != View::npos; }

bool isVowel(char16_t c) { return oneOf(c, kPlainVowels) || oneOf(c, kAccented); }

} // namespace

bool mayTakePluralEs(std::u16string_view singular) {
    const std::size_t n = singular.size();
    if (n == 0) return false;
    const char16_t last = singular.back();
    // Of the stressed final vowels only í and ú take -es (rubíes, bambúes); á, é and ó take -s
    // (sofás, cafés, dominós).
    if (oneOf(last, kPlainVowels) || oneOf(last, u"áéó") || last == u'z') return false;
    if (last != u'n' && last != u's') return true;
    if (n >= 2 && oneOf(singular[n - 2], kAccented)) {
        // A stressed last syllable (camión, común) loses its accent in the plural, unless the
        // accent splits í or ú from the vowel before it (país, países).
        return oneOf(singular[n - 2], u"íú") && n >= 3 && isVowel(singular[n - 3]);
    }
    // Unaccented and ending in n, a word of two syllables or more is stressed on the one before
    // last; its plural is stressed on the third from last and must show it. The like words in s
    // keep their form in the plural (las crisis), yet some have a plural in -es in common use
    // (aliases), so they are left alone.
    if (last == u's') return true;
    return singular.find_first_of(kAccented) != View::npos || vowelGroups(singular) < 2;
}

bool mayTakePluralS(std::u16string_view singular) {
    return !singular.empty() && !oneOf(singular.back(), u"djlnrsxyz");
}

} // namespace nolvar::spell
