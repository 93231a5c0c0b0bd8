// Where the stress of a written Spanish word falls, read from its spelling alone: on the vowel
// with a written accent; without one, on the last syllable of a word of one syllable or of one
// ending in a consonant other than n or s (hablar, comprad, haz, estoy: y counts as a
// consonant), else on the syllable before the last (habla, hablando, compren).
//
// Syllables are counted by their vowels: two strong vowels (a, e, o) side by side are parted
// (le-a, cre-a), and so is a weak one (i, u) with a written accent from a strong one beside it
// (ve-rí-a, re-ú-ne); other vowels side by side share a syllable (cam-bio, cue-ro, cons-truí).
// An h between vowels is taken as parting them.
//
// Words are lower case (`normalizeWord`). A word without vowels has no syllable after its stress.
#pragma once

#include <string_view>

namespace nolvar::spell {

// The number of syllables after the stressed one: 0 for hablar, da, está; 1 for habla,
// hablando, envíe; 2 for cómpralo.
int syllablesAfterStress(std::u16string_view word);

// Whether the word has a written accent (á, é, í, ó, ú).
bool hasWrittenAccent(std::u16string_view word);

// The runs of vowels in a word, each diphthong or pair of vowels side by side counted once: a
// count that never takes a word for longer than it is.
int vowelGroups(std::u16string_view word);

} // namespace nolvar::spell
