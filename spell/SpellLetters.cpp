/*
 * Sorts code points into letter classes and folds a word to the form it is looked up by. Class
 * queries go through inClass and lower-casing through spellToLower: below kLatinEnd both read an
 * array filled on first use, above it they binary-search the generated tables. normalizeWord
 * lower-cases and composes in one left-to-right pass, drawing on the mark and case classes and on
 * composeLetter. stripAccentsInPlace matches precomposed vowels only, so a word typed with
 * combining accents needs normalizeWord first.
 */
#include "spell/SpellLetters.h"

#include <algorithm>
#include <array>
#include <utility>

namespace nolvar::spell {

namespace {

// The only range that can hold cp is the last one starting at or before it, just ahead of what
// upper_bound finds. This needs ranges sorted and disjoint; an empty table gives false.
bool inRanges(std::span<const CodePointRange> ranges, std::uint32_t cp) {
    auto it = std::upper_bound(ranges.begin(), ranges.end(), cp,
                               [](std::uint32_t c, const CodePointRange& r) { return c < r.first; });
    if (it == ranges.begin()) return false;
    return cp <= std::prev(it)->last;
}

void appendCodePoint(std::u16string& out, std::uint32_t cp) {
    if (cp > 0xFFFF) {
        // U+10400 leaves 0x400 here: its upper bits give 0xD801 and its low ten bits 0xDC00.
        cp -= 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
        out.push_back(static_cast<char16_t>(cp));
    }
}

// The tokenizer asks for the class of every code point of a document: Latin ones are looked up
// directly, from the same ranges.
constexpr std::uint32_t kLatinEnd = 0x250;
// Bits to be combined: 'A' is a letter, upper case and Latin at once, so its byte is 19.
enum LatinClass : std::uint8_t { kLetter = 1, kUpper = 2, kLower = 4, kMark = 8, kLatinLetter = 16 };

const std::array<std::uint8_t, kLatinEnd>& latinClasses() {
    static const auto table = [] {
        std::array<std::uint8_t, kLatinEnd> t{};
        for (std::uint32_t c = 0; c < kLatinEnd; ++c)
            t[c] = static_cast<std::uint8_t>((inRanges(letterRanges(), c) ? kLetter : 0) |
                                             (inRanges(upperRanges(), c) ? kUpper : 0) |
                                             (inRanges(lowerRanges(), c) ? kLower : 0) |
                                             (inRanges(markRanges(), c) ? kMark : 0) |
                                             (inRanges(latinLetterRanges(), c) ? kLatinLetter : 0));
        return t;
    }();
    return table;
}

// Both arguments must name the same class, or the answer would change meaning at kLatinEnd.
bool inClass(std::uint32_t cp, LatinClass latin, std::span<const CodePointRange> ranges) {
    return cp < kLatinEnd ? (latinClasses()[cp] & latin) != 0 : inRanges(ranges, cp);
}

} // namespace

bool spellIsLetter(std::uint32_t cp) noexcept { return inClass(cp, kLetter, letterRanges()); }
bool spellIsUpper(std::uint32_t cp) noexcept { return inClass(cp, kUpper, upperRanges()); }
bool spellIsLower(std::uint32_t cp) noexcept { return inClass(cp, kLower, lowerRanges()); }
bool spellIsMark(std::uint32_t cp) noexcept { return inClass(cp, kMark, markRanges()); }
bool spellIsLatinLetter(std::uint32_t cp) noexcept { return inClass(cp, kLatinLetter, latinLetterRanges()); }

namespace {
bool isCased(std::uint32_t cp) { return spellIsUpper(cp) || spellIsLower(cp); }
} // namespace

namespace {

// Building the lexicon lower-cases every generated form, and the check every word of a
// document: Latin letters are mapped directly, from the same pairs.
const std::array<char16_t, kLatinEnd>& latinLower() {
    static const auto table = [] {
        std::array<char16_t, kLatinEnd> t{};
        // Identity first, so that a code point without a pair, U+0130 among them, maps to itself.
        for (std::uint32_t c = 0; c < kLatinEnd; ++c) t[c] = static_cast<char16_t>(c);
        // Only the source is bounded: a target may lie past kLatinEnd (U+023A gives U+2C65) but
        // must fit one UTF-16 unit.
        for (const CasePair& p : lowerPairs())
            if (p.from < kLatinEnd) t[p.from] = static_cast<char16_t>(p.to);
        return t;
    }();
    return table;
}

} // namespace

std::uint32_t spellToLower(std::uint32_t cp) noexcept {
    if (cp < kLatinEnd) return latinLower()[cp];
    const auto pairs = lowerPairs();
    auto it = std::lower_bound(pairs.begin(), pairs.end(), cp,
                               [](const CasePair& p, std::uint32_t c) { return p.from < c; });
    // The search stops at the first pair not below cp, which may belong to a later code point.
    return it != pairs.end() && it->from == cp ? it->to : cp;
}

std::uint32_t composeLetter(std::uint32_t letter, std::uint32_t mark) noexcept {
    const std::span<const LetterComposition> table = letterCompositions();
    const auto at = std::lower_bound(table.begin(), table.end(), std::pair(letter, mark),
                                     [](const LetterComposition& c, const std::pair<std::uint32_t, std::uint32_t>& key) {
                                         return std::pair(c.letter, c.mark) < key;
                                     });
    return at != table.end() && at->letter == letter && at->mark == mark ? at->composed : 0;
}

std::u16string normalizeWord(std::u16string_view word) {
    // Units below kLatinEnd are whole code points and map to one unit each, except U+0130.
    const auto& latin = latinLower();
    std::u16string out(word.size(), u'\0');
    std::size_t i = 0;
    for (; i < word.size() && word[i] < kLatinEnd && word[i] != 0x0130; ++i) out[i] = latin[word[i]];
    if (i == word.size()) return out;
    // Drops the units the run above did not fill. From here out grows by appending, since a code
    // point may add two units or, when composed, none.
    out.resize(i);

    std::uint32_t previous = i > 0 ? word[i - 1] : 0;
    bool hasPrevious = i > 0;
    while (i < word.size()) {
        std::size_t count = 1;
        const std::uint32_t cp = core::codePointAt(word, i, &count);
        if (cp == 0x0130) {
            out.push_back(u'i');
            out.push_back(u'\u0307');
        } else if (cp == 0x03A3) {
            const std::size_t next = i + count;
            // Final only with a cased letter before and none after: the last sigma of ΟΔΟΣ becomes
            // ς, a lone Σ becomes σ.
            const bool atEnd = next >= word.size() || !isCased(core::codePointAt(word, next));
            out.push_back(hasPrevious && isCased(previous) && atEnd ? u'\u03C2' : u'\u03C3');
        } else if (const std::uint32_t composed = !out.empty() && spellIsMark(cp) ? composeLetter(out.back(), cp) : 0) {
            out.back() = static_cast<char16_t>(composed);
        } else {
            appendCodePoint(out, spellToLower(cp));
        }
        previous = cp;
        hasPrevious = true;
        i += count;
    }
    return out;
}

// One unit replaces one unit, so length and positions hold.
void stripAccentsInPlace(std::u16string& word) {
    for (char16_t& c : word) {
        switch (c) {
        case u'á': c = u'a'; break;
        case u'é': c = u'e'; break;
        case u'í': c = u'i'; break;
        case u'ó': c = u'o'; break;
        case u'ú': c = u'u'; break;
        default: break;
        }
    }
}

std::u16string stripAccents(std::u16string_view word) {
    std::u16string out(word);
    stripAccentsInPlace(out);
    return out;
}

} // namespace nolvar::spell
