// Spanish hyphenation by rule: syllables from vowels, diphthongs and the inseparable consonant
// pairs, with no dictionary and no language setting. A word holding any unit outside the
// Spanish lower-case alphabet (after lower-casing) has no break points.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace nolvar::layout {

// Offsets, ascending, after which a hyphen may go; at least two units stay on each side, so
// words of four units or fewer have none. Works on break offsets only: no syllable strings.
std::vector<int> hyphenationPoints(std::u16string_view word);
// The syllables as written; their concatenation is the word.
std::vector<std::u16string> splitSyllables(std::u16string_view word);

// On lower-case units: "aeoáéó" and the accented weak vowels "íú".
bool isStrongVowel(char16_t unit);
// Strong vowels and "iuü".
bool isVowel(char16_t unit);
// pr pl br bl fr fl tr dr cr cl gr gl kr kl tl ch ll rr.
bool isInseparableCluster(std::u16string_view pair);

} // namespace nolvar::layout
