// The prefixes word-form acceptance strips, in the order it tries them, with the word classes
// each one forms and the spelling that joins it to a word. A prefix forms words only of some
// classes (the negative in- makes adjectives, never nouns or verbs; re- makes verbs; ex- makes
// nouns of a person's former role; none joins a closed word such as a pronoun or an adverb),
// and Spanish spelling changes some before certain letters (imposible, ilegal, irreal,
// prerrequisito): where it does, the unchanged join is no word.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace nolvar::spell {

// Word classes, as bits: a lexicon word has those of every table row that gives it. A noun that
// names a person (ministro, presidenta: WordTables::personNouns) is of the person class too.
enum WordClass : std::uint8_t { kNounClass = 1, kAdjectiveClass = 2, kVerbClass = 4, kPersonClass = 8 };

struct WordPrefix {
    std::u16string_view text;
    std::uint8_t classes; // the classes of the words it joins
};

// How many there are: a word's prefixes are the bits below kFrequencyShift of a 32-bit mask
// (Lexicon::wordMask), which the lexicon checks as it compiles.
inline constexpr std::size_t kPrefixCount = 22;
std::span<const WordPrefix> wordPrefixes();

// The position of `prefix` in wordPrefixes(), or -1.
int prefixIndex(std::u16string_view prefix);

// Bit i is set when wordPrefixes()[i] joins words of one of `classes`.
std::uint32_t prefixesJoining(std::uint8_t classes);

// Whether Spanish spelling writes `prefix` unchanged before `rest`: im- only before b and p,
// in- never before b, p, l or r, and a prefix ending in a vowel never before a single r.
bool prefixJoins(std::u16string_view prefix, std::u16string_view rest);

} // namespace nolvar::spell
