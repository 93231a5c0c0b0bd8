/*
 * Finds the stressed syllable from spelling by sorting letters into vowel strengths. One pass
 * counts a syllable at each vowel that follows a non-vowel or is parted from the vowel before it;
 * a written accent then decides, else the word's last letter.
 */
#include "spell/Stress.h"

namespace nolvar::spell {

namespace {

enum Vowel { kNone, kWeak, kStrong, kAccentedWeak, kAccentedStrong };

Vowel vowelOf(char16_t c) {
    switch (c) {
    case u'a': case u'e': case u'o': return kStrong;
    case u'i': case u'u': case u'ü': return kWeak;
    case u'á': case u'é': case u'ó': return kAccentedStrong;
    case u'í': case u'ú': return kAccentedWeak;
    default: return kNone;
    }
}

bool isStrong(Vowel v) { return v == kStrong || v == kAccentedStrong; }

// Whether two vowels side by side belong to different syllables.
bool parted(Vowel left, Vowel right) {
    // Two weak vowels never part, accented or not, so the uí of construí is one syllable.
    return (isStrong(left) && isStrong(right)) || (left == kAccentedWeak && isStrong(right)) ||
           (isStrong(left) && right == kAccentedWeak);
}

} // namespace

int syllablesAfterStress(std::u16string_view word) {
    int syllables = 0;
    int accentedSyllable = 0; // counted from 1; 0 while there is none
    Vowel previous = kNone;
    for (char16_t c : word) {
        const Vowel v = vowelOf(c);
        if (v != kNone) {
            if (previous == kNone || parted(previous, v)) ++syllables;
            // Runs after the count above, so the accented vowel's own syllable is included: envíe
            // has three, the accent on the second, giving 1.
            if ((v == kAccentedWeak || v == kAccentedStrong) && accentedSyllable == 0) accentedSyllable = syllables;
        }
        previous = v;
    }
    if (accentedSyllable > 0) return syllables - accentedSyllable;
    // Also keeps an empty word from reaching back().
    if (syllables < 2) return 0;
    const char16_t last = word.back();
    return vowelOf(last) != kNone || last == u'n' || last == u's' ? 1 : 0;
}

bool hasWrittenAccent(std::u16string_view word) {
    for (char16_t c : word) {
        const Vowel v = vowelOf(c);
        if (v == kAccentedWeak || v == kAccentedStrong) return true;
    }
    return false;
}

// Unlike the syllable count, hiatus is ignored: leía is one group but three syllables.
int vowelGroups(std::u16string_view word) {
    int groups = 0;
    bool inGroup = false;
    for (char16_t c : word) {
        const bool vowel = vowelOf(c) != kNone;
        if (vowel && !inGroup) ++groups;
        inGroup = vowel;
    }
    return groups;
}

} // namespace nolvar::spell
