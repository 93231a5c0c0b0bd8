// The checker's own Unicode 14.0 letter classes and case mapping, and the word normalisation
// and accent stripping built on them.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "spell/SpellLetters.h"

using namespace nolvar::spell;

namespace {

template <typename Row>
void expectSortedDisjoint(std::span<const Row> rows, const char* label) {
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if constexpr (std::is_same_v<Row, CodePointRange>) {
            ASSERT_LE(rows[i - 1].first, rows[i - 1].last) << label << " row " << i - 1;
            ASSERT_LT(rows[i - 1].last, rows[i].first) << label << " row " << i;
        } else {
            ASSERT_LT(rows[i - 1].from, rows[i].from) << label << " row " << i;
        }
    }
}

} // namespace

TEST(SpellLetters, TablesHaveTheSizesAndEndsOfUnicode14)
{
    struct Ends {
        const char* label;
        std::span<const CodePointRange> table;
        std::size_t size;
        CodePointRange first, last;
    };
    const Ends cases[] = {
        {"letters", letterRanges(), 648, {0x41, 0x5A}, {0x30000, 0x3134A}},
        {"upper", upperRanges(), 646, {0x41, 0x5A}, {0x1E900, 0x1E921}},
        {"lower", lowerRanges(), 657, {0x61, 0x7A}, {0x1E922, 0x1E943}},
        {"marks", markRanges(), 299, {0x300, 0x36F}, {0xE0100, 0xE01EF}},
        {"Latin letters", latinLetterRanges(), 38, {0x41, 0x5A}, {0x1DF00, 0x1DF1E}},
    };
    for (const Ends& c : cases) {
        ASSERT_EQ(c.table.size(), c.size) << c.label;
        EXPECT_EQ(c.table.front().first, c.first.first) << c.label;
        EXPECT_EQ(c.table.front().last, c.first.last) << c.label;
        EXPECT_EQ(c.table.back().first, c.last.first) << c.label;
        EXPECT_EQ(c.table.back().last, c.last.last) << c.label;
        expectSortedDisjoint(c.table, c.label);
    }
    EXPECT_EQ(letterRanges()[2].first, 0xAAu);
    EXPECT_EQ(letterRanges()[3].first, 0xB5u);
    EXPECT_EQ(letterRanges()[letterRanges().size() - 2].first, 0x2F800u);
    EXPECT_EQ(upperRanges()[1].first, 0xC0u);
    EXPECT_EQ(lowerRanges()[2].first, 0xDFu);

    const auto pairs = lowerPairs();
    ASSERT_EQ(pairs.size(), 1432u);
    EXPECT_EQ(pairs.front().from, 0x41u);
    EXPECT_EQ(pairs.front().to, 0x61u);
    EXPECT_EQ(pairs[1].from, 0x42u);
    EXPECT_EQ(pairs.back().from, 0x1E921u);
    EXPECT_EQ(pairs.back().to, 0x1E943u);
    expectSortedDisjoint(pairs, "pairs");
    for (const CasePair& p : pairs) EXPECT_NE(p.from, 0x130u);
}

TEST(SpellLetters, Classes)
{
    struct Case {
        std::uint32_t cp;
        bool letter, upper, lower;
    };
    const Case cases[] = {
        {U'a', true, false, true},     {U'Z', true, true, false},    {U'ñ', true, false, true},
        {U'Á', true, true, false},     {0xAA, true, false, false},   {0xB5, true, false, true},
        {0xAD, false, false, false},   {U'7', false, false, false},  {0xFFFC, false, false, false},
        {0x01C5, true, false, false},  {0x1C89, false, false, false}, {0x3134A, true, false, false},
        {0x3134B, false, false, false}, {0x0301, false, false, false}, {0x10FFFF, false, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(spellIsLetter(c.cp), c.letter) << std::hex << c.cp;
        EXPECT_EQ(spellIsUpper(c.cp), c.upper) << std::hex << c.cp;
        EXPECT_EQ(spellIsLower(c.cp), c.lower) << std::hex << c.cp;
    }
    // Marks: combining accents, Hebrew points, Arabic harakat, a Devanagari vowel sign (Mc), an
    // enclosing circle (Me). Latin letters: those of the Latin script only.
    struct Script {
        std::uint32_t cp;
        bool mark, latin;
    };
    const Script scripts[] = {
        {U'a', false, true},   {U'ñ', false, true},   {0xAA, false, true},   {0x1E9E, false, true},
        {0xFF41, false, true}, {0x0301, true, false}, {0x05B8, true, false}, {0x05C1, true, false},
        {0x064E, true, false}, {0x0670, true, false}, {0x093E, true, false}, {0x20DD, true, false},
        {0x05E9, false, false}, {0x0627, false, false}, {0x03B1, false, false}, {0x0430, false, false},
        {0xB5, false, false},  {U'7', false, false},  {0xAD, false, false},   {0x02B9, false, false},
    };
    for (const Script& c : scripts) {
        EXPECT_EQ(spellIsMark(c.cp), c.mark) << std::hex << c.cp;
        EXPECT_EQ(spellIsLatinLetter(c.cp), c.latin) << std::hex << c.cp;
        if (c.latin) {
            EXPECT_TRUE(spellIsLetter(c.cp)) << std::hex << c.cp;
        }
    }
    EXPECT_EQ(spellToLower(U'Ñ'), U'ñ');
    EXPECT_EQ(spellToLower(0x1E921), 0x1E943u);
    EXPECT_EQ(spellToLower(0x130), 0x130u);
    EXPECT_EQ(spellToLower(U'ß'), U'ß');
}

// Common letters are mapped from a table of their own: every code point still maps as its pair
// says, on both sides of where that table ends.
TEST(SpellLetters, ToLowerFollowsThePairsEverywhere)
{
    std::map<std::uint32_t, std::uint32_t> pairs;
    for (const CasePair& p : lowerPairs()) pairs[p.from] = p.to;
    for (std::uint32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        const auto it = pairs.find(cp);
        ASSERT_EQ(spellToLower(cp), it == pairs.end() ? cp : it->second) << std::hex << cp;
    }
}

TEST(SpellLetters, ClassesFollowTheRangesEverywhere)
{
    auto inRanges = [](std::span<const CodePointRange> ranges, std::uint32_t cp) {
        return std::any_of(ranges.begin(), ranges.end(), [&](const CodePointRange& r) { return cp >= r.first && cp <= r.last; });
    };
    // Every code point where a class changes, and its neighbours.
    std::vector<std::uint32_t> points = {0, 0x24F, 0x250, 0x10FFFF};
    for (auto ranges : {letterRanges(), upperRanges(), lowerRanges(), markRanges(), latinLetterRanges()})
        for (const CodePointRange& r : ranges)
            for (std::uint32_t cp : {r.first - 1, r.first, r.last, r.last + 1}) points.push_back(cp);
    for (std::uint32_t cp = 0; cp < 0x300; ++cp) points.push_back(cp);
    for (std::uint32_t cp : points) {
        ASSERT_EQ(spellIsLetter(cp), inRanges(letterRanges(), cp)) << std::hex << cp;
        ASSERT_EQ(spellIsUpper(cp), inRanges(upperRanges(), cp)) << std::hex << cp;
        ASSERT_EQ(spellIsLower(cp), inRanges(lowerRanges(), cp)) << std::hex << cp;
        ASSERT_EQ(spellIsMark(cp), inRanges(markRanges(), cp)) << std::hex << cp;
        ASSERT_EQ(spellIsLatinLetter(cp), inRanges(latinLetterRanges(), cp)) << std::hex << cp;
    }
}

TEST(SpellLetters, NormalizeWord)
{
    struct Case {
        std::u16string in, out;
    };
    const Case cases[] = {
        {u"ÁRBOL", u"árbol"},
        {u"PingÜino", u"pingüino"},
        {u"ΟΔΟΣ", u"οδος"},               // capital sigma at the end of a cased word: final
        {u"ΟΔΟΣΟ", u"οδοσο"},             // inside: medial
        {u"Σ", u"σ"},                     // no letter before it
        {u"Σ1", u"σ1"},
        {u"İSTANBUL", u"i\u0307stanbul"}, // U+0130: two units
        {std::u16string(u"A\xD800" u"B"), std::u16string(u"a\xD800" u"b")},
        {std::u16string(u"\xDC00"), std::u16string(u"\xDC00")},
        {u"\U0001E900x", u"\U0001E922x"}, // above the BMP: a surrogate pair in and out
        {u"", u""},
        {u"ÀÉÑÜȀ", u"àéñüȁ"},
        {u"AΣ", u"aς"},                   // a Latin capital before it: the word is cased
        {u"1Σ", u"1σ"},
        {u"Aİb", u"ai\u0307b"},          // U+0130 after letters mapped directly
        {u"ñandúΩ", u"ñandúω"},
        // a combining mark that composes with the Latin letter before it: one letter
        {u"menu\u0301", u"menú"},
        {u"MENU\u0301", u"menú"},
        {u"an\u0303o", u"año"},
        {u"pingu\u0308ino", u"pingüino"},
        {u"u\u0308\u0301", u"\u01D8"},     // ü, then ǘ
        {u"e\u0300", u"è"},
        // and one that does not stays as written
        {u"q\u0301", u"q\u0301"},
        {u"\u0301a", u"\u0301a"},          // no letter before it
        {u"\u03B1\u0301", u"\u03B1\u0301"}, // not a Latin letter
        {u"x\u0301", u"x\u0301"},
    };
    for (const Case& c : cases) EXPECT_EQ(normalizeWord(c.in), c.out) << nolvar::core::utf16ToUtf8(c.in);
}

TEST(SpellLetters, StripAccents)
{
    EXPECT_EQ(stripAccents(u"canción"), u"cancion");
    EXPECT_EQ(stripAccents(u"áéíóú"), u"aeiou");
    EXPECT_EQ(stripAccents(u"pingüino"), u"pingüino");
    EXPECT_EQ(stripAccents(u"ÁRBOL ñ"), u"ÁRBOL ñ");
}
