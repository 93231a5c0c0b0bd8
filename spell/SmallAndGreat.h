// The diminutive (-ito, -ita) and the superlative (-ísimo, -ísima) Spanish makes of a word, as
// the stems the suffix joins, each with the spelling change the word takes: -cito after a word
// in -n, -r or -e and after a stressed vowel (jovencito, amorcito, cochecito, cafecito), -ecito
// after a word of one syllable (trenecito, florecita, lucecita), c before i for z (lucecita,
// felicísimo), qu and gu for c and g (poquito, riquísimo, amiguito), -bil- for -ble
// (amabilísimo); the written accent falls, the stress moving to the suffix (facilísimo,
// corazoncito). Word-form acceptance and the suggestions both read these, so that the forms the
// checker accepts are the ones the suggestions offer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::spell {

enum class Suffix : std::uint8_t { Small, Great };

// The genders of the suffix a stem takes, as bits: -ito/-ísimo, -ita/-ísima.
inline constexpr std::uint8_t kMasculine = 1;
inline constexpr std::uint8_t kFeminine = 2;

struct SuffixStem {
    std::u16string stem;
    std::uint8_t genders;
    bool pluralOnly; // lejos: lejitos, never lejito
};

// The stems `suffix` joins of `word`, a normalised lexicon word of a class that takes it. A word
// in -o takes the masculine suffix, one in -a the feminine, any other either (jovencito,
// jovencita).
std::vector<SuffixStem> suffixStems(std::u16string_view word, Suffix suffix);

// The few closed words that take a diminutive or a superlative (ahorita, cerquita, lejitos,
// muchísimo): every other closed word takes neither.
bool closedWordTakes(std::u16string_view word, Suffix suffix);

// The written suffixes, singular and plural, with what each needs.
struct SuffixEnding {
    std::u16string_view text;
    Suffix suffix;
    std::uint8_t gender;
    bool plural;
};
const std::vector<SuffixEnding>& suffixEndings();

// The accentless spellings of every word whose stems could hold `stem` (what a word made with a
// suffix leaves without it): the candidates suffixStems then confirms or not.
std::vector<std::u16string> wordKeysForStem(std::u16string_view stem);

} // namespace nolvar::spell
