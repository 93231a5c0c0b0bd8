// The spelling checker's own letter classes and lower-case mapping, from the Unicode 14.0
// Character Database. They decide word boundaries, the capitalisation test and the lookup form
// of a word. The checker keeps to 14.0 on purpose: its word boundaries must not move when the
// rest of the program's Unicode tables are updated.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "core/Unicode.h"

namespace nolvar::spell {

using core::CodePointRange;

struct CasePair {
    std::uint32_t from;
    std::uint32_t to;
};

// Generated tables (spell/SpellUnicodeTables.cpp), sorted by first code point, disjoint.
// Letters are General_Category L* (Lu, Ll, Lt, Lm, Lo); upper is Lu, lower is Ll. Title-case
// letters are letters but neither upper nor lower. Marks are Mn, Mc, Me (vowel points, harakat,
// combining accents). Latin letters are the letters of Script Latin.
std::span<const CodePointRange> letterRanges() noexcept;
std::span<const CodePointRange> upperRanges() noexcept;
std::span<const CodePointRange> lowerRanges() noexcept;
std::span<const CodePointRange> markRanges() noexcept;
std::span<const CodePointRange> latinLetterRanges() noexcept;
// Every code point whose simple lower case is one other code point, sorted by `from`. U+0130
// is absent: its lower case is two code points, which `normalizeWord` writes itself.
std::span<const CasePair> lowerPairs() noexcept;

// A letter and a combining mark that compose canonically into one precomposed Latin letter.
struct LetterComposition {
    std::uint32_t letter;
    std::uint32_t mark;
    std::uint32_t composed;
};
// Generated (spell/SpellCompositions.cpp), sorted by letter, then mark: every such pair whose
// composition Unicode does not exclude. Spanish text typed with combining accents (u + U+0301,
// n + U+0303, u + U+0308) is made of these.
std::span<const LetterComposition> letterCompositions() noexcept;
// The precomposed Latin letter of `letter` and `mark`, or 0 when they do not compose.
std::uint32_t composeLetter(std::uint32_t letter, std::uint32_t mark) noexcept;

bool spellIsLetter(std::uint32_t cp) noexcept;
bool spellIsUpper(std::uint32_t cp) noexcept;
bool spellIsLower(std::uint32_t cp) noexcept;
bool spellIsMark(std::uint32_t cp) noexcept;
bool spellIsLatinLetter(std::uint32_t cp) noexcept;
// The lower case of `cp`, or `cp` itself when it has no single-code-point lower case.
std::uint32_t spellToLower(std::uint32_t cp) noexcept;

// The lookup form of a word: lower case, code point by code point (a lone surrogate is copied
// as it is), with each combining mark that composes with the letter before it into a Latin
// letter composed (menu + U+0301 is menú, as typed precomposed). U+0130 becomes i + U+0307; a
// capital sigma becomes the final sigma at the end of a cased word, else the medial one.
// Accents, ñ and ü stay as written. Marks are composed in the order written, without the
// canonical reordering of marks around a letter, which Spanish words never need.
std::u16string normalizeWord(std::u16string_view word);

// The accentless key of a word: á é í ó ú become a e i o u; nothing else changes (ü, ñ and
// capitals stay).
std::u16string stripAccents(std::u16string_view word);
// The same in place, for a caller that keeps one buffer over many words.
void stripAccentsInPlace(std::u16string& word);

} // namespace nolvar::spell
