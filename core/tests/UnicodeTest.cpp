/*
 * Checks the conversions between UTF-8, UTF-16 and UTF-32, then the character classes, case
 * mapping, accent folding, Windows-1252 and surrogate helpers. Most tests run a table of inputs
 * and expected results, with rows at the edges where the encoded length or the answer changes. The
 * conversions are also held against each other, so a fast path has to agree with the plain one and
 * every scalar value has to survive the round trip. Malformed input is expected to give U+FFFD,
 * except in UTF-16 to UTF-32, where lone surrogates pass through.
 */
#include <gtest/gtest.h>

#include "core/Unicode.h"

namespace uc = nolvar::core;

namespace {

// Takes unsigned values because a braced 0xC3 would be a narrowing error where char is signed.
// Zero bytes are kept, as each value is pushed on its own.
std::string bytes(std::initializer_list<unsigned> list) {
    std::string out;
    for (unsigned b : list) out.push_back(static_cast<char>(b));
    return out;
}

std::u16string units(std::initializer_list<char16_t> list) { return std::u16string(list); }

TEST(Unicode, AppendUtf8) {
    struct Case {
        std::uint32_t codePoint;
        std::string expected;
    };
    // The rows sit on both sides of each length change: 0x7F and 0x80, 0x7FF and 0x800, 0xFFFF and
    // 0x10000. Surrogates and values above 0x10FFFF have no UTF-8 form and come out as EF BF BD,
    // the encoding of U+FFFD.
    const Case cases[] = {
        {0x41, bytes({0x41})},
        {0x00, bytes({0x00})},
        {0x7F, bytes({0x7F})},
        {0x80, bytes({0xC2, 0x80})},
        {0xE9, bytes({0xC3, 0xA9})},
        {0x7FF, bytes({0xDF, 0xBF})},
        {0x800, bytes({0xE0, 0xA0, 0x80})},
        {0x20AC, bytes({0xE2, 0x82, 0xAC})},
        {0xFFFF, bytes({0xEF, 0xBF, 0xBF})},
        {0x10000, bytes({0xF0, 0x90, 0x80, 0x80})},
        {0x1F600, bytes({0xF0, 0x9F, 0x98, 0x80})},
        {0x10FFFF, bytes({0xF4, 0x8F, 0xBF, 0xBF})},
        {0xD800, bytes({0xEF, 0xBF, 0xBD})},
        {0xDFFF, bytes({0xEF, 0xBF, 0xBD})},
        {0x110000, bytes({0xEF, 0xBF, 0xBD})},
        {0xFFFFFFFF, bytes({0xEF, 0xBF, 0xBD})},
    };
    for (const auto& c : cases) {
        // Starting from a non-empty string shows that the bytes are appended and what was there
        // stays.
        std::string out = "x";
        uc::appendUtf8(out, c.codePoint);
        EXPECT_EQ(out, "x" + c.expected) << std::hex << c.codePoint;
    }
}

TEST(Unicode, Utf8DecodingCostsAMalformedSequenceItsFirstByte) {
    constexpr char32_t R = 0xFFFD;
    struct Case {
        std::string input;
        std::u32string expected;
        bool valid;
    };
    // Only one byte is given up at a time: in E2 82 41 the lead fails for want of a third byte, 82
    // is then a stray continuation, and 41 is still read as A. Overlong forms, encoded surrogates
    // and values above 0x10FFFF are refused the same way. EF BF BD decodes to U+FFFD but is valid,
    // so a U+FFFD in the result does not prove that the input was bad.
    const Case cases[] = {
        {"", U"", true},
        {"abc", U"abc", true},
        {bytes({0xC3, 0xA9}), U"\u00E9", true},
        {bytes({0xC3}), {R}, false},
        {bytes({0xE2, 0x82, 0x41}), {R, R, U'A'}, false},
        {bytes({0xE2, 0x82}), {R, R}, false},
        {bytes({0xC0, 0xAF}), {R, R}, false},
        {bytes({0xC0, 0x80}), {R, R}, false},
        {bytes({0xE0, 0x9F, 0xBF}), {R, R, R}, false},
        {bytes({0xED, 0xA0, 0x80}), {R, R, R}, false},
        {bytes({0xED, 0x9F, 0xBF}), U"\uD7FF", true},
        {bytes({0xF4, 0x90, 0x80, 0x80}), {R, R, R, R}, false},
        {bytes({0xF4, 0x8F, 0xBF, 0xBF}), {0x10FFFF}, true},
        {bytes({0xF0, 0x9F, 0x98, 0x80}), {0x1F600}, true},
        {bytes({0xF8}), {R}, false},
        {bytes({0xFF, 0x41}), {R, U'A'}, false},
        {bytes({0x80}), {R}, false},
        {bytes({0xEF, 0xBF, 0xBD}), {R}, true},
        {bytes({0x41, 0xF0, 0x9F, 0x98}), {U'A', R, R, R}, false},
        // Long ASCII runs before and after a bad byte (the validity check skips ASCII in words).
        {"0123456789abcdef" + bytes({0x80}) + "0123456789", U"0123456789abcdef\uFFFD0123456789", false},
        {std::string("a\0b", 3), std::u32string(U"a\0b", 3), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uc::utf8ToUtf32(c.input), c.expected) << testing::PrintToString(c.input);
        EXPECT_EQ(uc::isValidUtf8(c.input), c.valid) << testing::PrintToString(c.input);
        // The UTF-16 result is derived from the same expected code points, so one table covers
        // both decoders.
        EXPECT_EQ(uc::utf8ToUtf16(c.input), uc::utf32ToUtf16(c.expected));
    }
}

// ASCII is widened in blocks of eight bytes: a sequence of any kind (valid, truncated, a stray
// byte, an encoded surrogate, a pair beyond the BMP) is placed at every offset around the block
// edges, inside ASCII runs of every length, and the result must equal the plain decoding.
TEST(Unicode, Utf8ToUtf16MatchesThePlainDecodingAtEveryBlockOffset) {
    const std::string sequences[] = {
        bytes({0xC3, 0xA9}),             // two bytes
        bytes({0xE2, 0x82, 0xAC}),       // three bytes
        bytes({0xF0, 0x9F, 0x98, 0x80}), // a surrogate pair in UTF-16
        bytes({0xED, 0xA0, 0x80}),       // an encoded surrogate
        bytes({0xE2, 0x82}),             // truncated
        bytes({0xC3}),                   // a two-byte lead without its second byte
        bytes({0x80}),                   // a stray continuation byte
        bytes({0xFF}),                   // never valid
        bytes({0xC0, 0xAF}),             // overlong
        bytes({0x7F}),                   // the last ASCII byte
    };
    const std::string ascii = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij";
    for (const std::string& sequence : sequences) {
        // Going up to 17 passes two whole blocks of eight, so the sequence starts at each offset
        // within a block and also has full ASCII blocks before and after it.
        for (std::size_t before = 0; before <= 17; ++before) {
            for (std::size_t after = 0; after <= 17; ++after) {
                const std::string text = ascii.substr(0, before) + sequence + ascii.substr(0, after);
                EXPECT_EQ(uc::utf8ToUtf16(text), uc::utf32ToUtf16(uc::utf8ToUtf32(text)))
                    << testing::PrintToString(text);
                // Two sequences with a gap of ASCII between them.
                const std::string twice = text + sequence + ascii.substr(0, before);
                EXPECT_EQ(uc::utf8ToUtf16(twice), uc::utf32ToUtf16(uc::utf8ToUtf32(twice)))
                    << testing::PrintToString(twice);
            }
        }
    }
    // A high bit in each byte of a block on its own.
    for (std::size_t at = 0; at < 24; ++at) {
        std::string text = ascii.substr(0, 24);
        // 0xE9 is the lead of a three-byte sequence, but here ASCII or the end of the text follows
        // it, so it is malformed and costs one U+FFFD.
        text[at] = static_cast<char>(0xE9);
        std::u16string expected = uc::utf32ToUtf16(std::u32string(text.begin(), text.end()));
        // Where char is signed, widening 0xE9 above gives 0xFFFFFFE9, and where it is unsigned,
        // U+00E9. Both take one UTF-16 unit, so the other positions hold and only this one has to
        // be overwritten.
        expected[at] = 0xFFFD;
        EXPECT_EQ(uc::utf8ToUtf16(text), expected) << at;
    }
}

TEST(Unicode, Utf16ToUtf8ReplacesLoneSurrogates) {
    struct Case {
        std::u16string input;
        std::string expected;
    };
    // A high surrogate is joined only to a low one right after it. In D83D D83D DE00 the first
    // unit is therefore replaced alone and the second still forms U+1F600; in the reversed pair
    // both units are replaced.
    const Case cases[] = {
        {units({0xD83D, 0xDE00}), bytes({0xF0, 0x9F, 0x98, 0x80})},
        {units({0xD83D}), bytes({0xEF, 0xBF, 0xBD})},
        {units({0xDE00, 0xD83D}), bytes({0xEF, 0xBF, 0xBD, 0xEF, 0xBF, 0xBD})},
        {units({0xD83D, 0x41}), bytes({0xEF, 0xBF, 0xBD, 0x41})},
        {units({0xD83D, 0xD83D, 0xDE00}), bytes({0xEF, 0xBF, 0xBD, 0xF0, 0x9F, 0x98, 0x80})},
        {u"a\u00E9\u20AC", bytes({0x61, 0xC3, 0xA9, 0xE2, 0x82, 0xAC})},
        {u"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(uc::utf16ToUtf8(c.input), c.expected);
}

TEST(Unicode, Utf16ToUtf32PassesLoneSurrogatesThrough) {
    EXPECT_EQ(uc::utf16ToUtf32(units({0xD83D})), std::u32string({0xD83D}));
    // The leading DE00 has no high surrogate before it and is kept as it is, while the D83D DE00
    // after it still joins into 0x1F600.
    EXPECT_EQ(uc::utf16ToUtf32(units({0xDE00, 0xD83D, 0xDE00, 0x62})), std::u32string({0xDE00, 0x1F600, 0x62}));
    EXPECT_EQ(uc::utf16ToUtf32(units({0xDBFF, 0xDFFF})), std::u32string({0x10FFFF}));
}

TEST(Unicode, Utf32ToUtf16AndUtf8ReplaceWhatCannotBeEncoded) {
    EXPECT_EQ(uc::utf32ToUtf16(U"\U0001F600"), units({0xD83D, 0xDE00}));
    // A surrogate value is no character even in UTF-32, so 0xD800 is replaced just like 0x110000,
    // which lies past the last code point.
    EXPECT_EQ(uc::utf32ToUtf16(std::u32string({0xD800, 0x110000, 0x41})), units({0xFFFD, 0xFFFD, 0x41}));
    EXPECT_EQ(uc::utf32ToUtf16(std::u32string({0x10000, 0x10FFFF})), units({0xD800, 0xDC00, 0xDBFF, 0xDFFF}));
    EXPECT_EQ(uc::utf32ToUtf8(std::u32string({0x41, 0xDC00, 0x1F600})),
              bytes({0x41, 0xEF, 0xBF, 0xBD, 0xF0, 0x9F, 0x98, 0x80}));
}

TEST(Unicode, ConversionsRoundTripEveryScalarValue) {
    std::u32string all;
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        // Surrogates are left out because the encoders replace them with U+FFFD, and they could
        // not come back equal.
        if (c < 0xD800 || c > 0xDFFF) all.push_back(c);
    }
    const std::string utf8 = uc::utf32ToUtf8(all);
    EXPECT_TRUE(uc::isValidUtf8(utf8));
    EXPECT_EQ(uc::utf8ToUtf32(utf8), all);
    const std::u16string utf16 = uc::utf32ToUtf16(all);
    EXPECT_EQ(utf16.size(), uc::utf16Length(all));
    EXPECT_EQ(uc::utf16ToUtf32(utf16), all);
    EXPECT_EQ(uc::utf16ToUtf8(utf16), utf8);
    EXPECT_EQ(uc::utf8ToUtf16(utf8), utf16);
}

TEST(Unicode, Utf16Length) {
    EXPECT_EQ(uc::utf16Length(std::u32string({0x41, 0x1F600})), 3u);
    EXPECT_EQ(uc::utf16Length(U""), 0u);
    // 0xFFFF is the last code point that takes one unit and 0x10000 the first that takes two,
    // which makes three.
    EXPECT_EQ(uc::utf16Length(std::u32string({0xFFFF, 0x10000})), 3u);
}

TEST(Unicode, CodePointAt) {
    const std::u16string text = units({0x0061, 0xD83D, 0xDE00, 0xD83D});
    struct Case {
        std::size_t index;
        std::uint32_t codePoint;
        std::size_t count;
    };
    // Index 2 points into the middle of the pair and gives the low surrogate alone, without
    // looking back. At or past the end both the code point and the count are 0; the count is what
    // tells this from a real U+0000.
    const Case cases[] = {{0, 0x61, 1}, {1, 0x1F600, 2}, {2, 0xDE00, 1}, {3, 0xD83D, 1}, {4, 0, 0}, {99, 0, 0}};
    for (const auto& c : cases) {
        // No row expects 77, so a count left unwritten, even past the end, fails the check.
        std::size_t count = 77;
        EXPECT_EQ(uc::codePointAt(text, c.index, &count), c.codePoint) << c.index;
        EXPECT_EQ(count, c.count) << c.index;
        EXPECT_EQ(uc::codePointAt(text, c.index), c.codePoint);
    }
}

TEST(Unicode, LetterAndDigitClasses) {
    struct Case {
        std::uint32_t c;
        bool letter;
        bool letterOrDigit;
    };
    // Numbers reach beyond decimal digits: the superscript two 0x00B2, the Roman numeral 0x216B
    // and the half 0x00BD count, but a combining mark such as 0x0300 is neither letter nor number.
    // 0x33479 and 0x1FBF9 end the last range of their tables, so the code after each must be
    // refused, as must values above 0x10FFFF.
    const Case cases[] = {
        {'_', false, false},     {'A', true, true},        {'z', true, true},       {'5', false, true},
        {'@', false, false},     {0x00F1, true, true},     {0x4E2D, true, true},    {0x0300, false, false},
        {0x0663, false, true},   {0x00B2, false, true},    {0x216B, false, true},   {0x00BD, false, true},
        {0x00AA, true, true},    {0x00D7, false, false},   {0x00B5, true, true},    {0x3000, false, false},
        {0x33479, true, true},   {0x3347A, false, false},  {0x1FBF9, false, true},  {0x1FBFA, false, false},
        {0x10FFFF, false, false}, {0x110000, false, false}, {0xFFFFFFFF, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uc::isUnicodeLetter(c.c), c.letter) << std::hex << c.c;
        EXPECT_EQ(uc::isUnicodeLetterOrDigit(c.c), c.letterOrDigit) << std::hex << c.c;
    }
    // The raw tables count ASCII letters and digits too.
    EXPECT_TRUE(uc::inLetterRanges('a'));
    EXPECT_TRUE(uc::inNumberRanges('7'));
    EXPECT_FALSE(uc::inNumberRanges('a'));
    EXPECT_FALSE(uc::inLetterRanges(0));
}

TEST(Unicode, RangeTablesMatchTheCharacterDatabase) {
    using Range = uc::CodePointRange;
    auto same = [](const Range& a, const Range& b) { return a.first == b.first && a.last == b.last; };

    const auto letters = uc::letterRanges();
    // An assertion that ends the test, so that the indexing below never runs on a table of another
    // size. A table built from other character data can change this count and the last range, and
    // both have to be updated together.
    ASSERT_EQ(letters.size(), 684u);
    EXPECT_TRUE(same(letters[0], {0x41, 0x5A}));
    EXPECT_TRUE(same(letters[1], {0x61, 0x7A}));
    EXPECT_TRUE(same(letters[2], {0xAA, 0xAA}));
    EXPECT_TRUE(same(letters.back(), {0x31350, 0x33479}));

    const auto numbers = uc::numberRanges();
    ASSERT_EQ(numbers.size(), 146u);
    EXPECT_TRUE(same(numbers[0], {0x30, 0x39}));
    EXPECT_TRUE(same(numbers[1], {0xB2, 0xB3}));
    EXPECT_TRUE(same(numbers[2], {0xB9, 0xB9}));
    EXPECT_TRUE(same(numbers[3], {0xBC, 0xBE}));
    EXPECT_TRUE(same(numbers.back(), {0x1FBF0, 0x1FBF9}));

    // Sorted, disjoint, never adjacent: the binary search relies on it.
    for (auto table : {letters, numbers}) {
        for (std::size_t i = 0; i < table.size(); ++i) {
            EXPECT_LE(table[i].first, table[i].last);
            if (i > 0) {
                // At least one code point must lie between two ranges, as between 0xB3 and 0xB9.
                // Ranges that touched would have to be merged into one.
                EXPECT_GT(table[i].first, table[i - 1].last + 1) << i;
            }
        }
    }
}

TEST(Unicode, RangeSearchFindsEveryEdge) {
    for (const auto& r : uc::letterRanges()) {
        EXPECT_TRUE(uc::inLetterRanges(r.first));
        EXPECT_TRUE(uc::inLetterRanges(r.last));
        // Holds only because no two ranges are adjacent; otherwise the code after one range would
        // be the first of the next.
        EXPECT_FALSE(uc::inLetterRanges(r.last + 1));
        // A range starting at 0 would have no code point before it, and the subtraction would wrap
        // round.
        if (r.first > 0) {
            EXPECT_FALSE(uc::inLetterRanges(r.first - 1));
        }
    }
    // No such guard is needed here, as the first number range starts at 0x30.
    for (const auto& r : uc::numberRanges()) {
        EXPECT_TRUE(uc::inNumberRanges(r.first));
        EXPECT_TRUE(uc::inNumberRanges(r.last));
        EXPECT_FALSE(uc::inNumberRanges(r.last + 1));
        EXPECT_FALSE(uc::inNumberRanges(r.first - 1));
    }
}

TEST(Unicode, CaseMapping) {
    struct Case {
        std::uint32_t c;
        std::uint32_t lower;
        std::uint32_t upper;
    };
    // The mappings are not inverses: ς goes up to Σ, which comes down to σ, and İ comes down to i,
    // which goes up to I. In 0x0100 to 0x017F the capital is the even code of a pair at 0x0100 but
    // the odd one at 0x0141 and 0x017D, and 0x0138 and 0x0149 belong to no pair. × and ÷ lie among
    // the Latin-1 letters, and 0x03A2 among the Greek capitals, yet must not move.
    const Case cases[] = {
        {U'A', U'a', U'A'},       {U'a', U'a', U'A'},       {U'Ä', U'ä', U'Ä'},       {U'ä', U'ä', U'Ä'},
        {U'Σ', U'σ', U'Σ'},       {U'Ω', U'ω', U'Ω'},       {U'ς', U'ς', U'Σ'},       {U'İ', U'i', U'İ'},
        {U'ı', U'ı', U'I'},       {U'i', U'i', U'I'},       {U'Ÿ', U'ÿ', U'Ÿ'},       {U'ÿ', U'ÿ', U'Ÿ'},
        {U'é', U'é', U'É'},       {0x0100, 0x0101, 0x0100}, {0x0101, 0x0101, 0x0100}, {0x0141, 0x0142, 0x0141},
        {0x0142, 0x0142, 0x0141}, {0x0132, 0x0133, 0x0132}, {0x0138, 0x0138, 0x0138}, {0x0149, 0x0149, 0x0149},
        {0x017D, 0x017E, 0x017D}, {0x017F, 0x017F, 0x017F}, {U'ß', U'ß', U'ß'},       {U'µ', U'µ', U'µ'},
        {U'×', U'×', U'×'},       {U'÷', U'÷', U'÷'},       {U'Ѐ', U'ѐ', U'Ѐ'},       {U'џ', U'џ', U'Џ'},
        {U'Я', U'я', U'Я'},       {U'а', U'а', U'А'},       {0x03A2, 0x03A2, 0x03A2}, {U'Ϋ', U'ϋ', U'Ϋ'},
        {0x1F600, 0x1F600, 0x1F600},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uc::toLowerUnit(c.c), c.lower) << std::hex << c.c;
        EXPECT_EQ(uc::toUpperUnit(c.c), c.upper) << std::hex << c.c;
    }
}

TEST(Unicode, CaseMappingOfTextKeepsSurrogatesAndLength) {
    EXPECT_EQ(uc::toUpperText(units({0xD83D, 0xDE00, u'a'})), units({0xD83D, 0xDE00, u'A'}));
    // Each unit is mapped without looking at its neighbours, so the Σ at the end of a word becomes
    // σ and not ς.
    EXPECT_EQ(uc::toLowerText(u"ÀÉÎ Straße ΣΑΣ"), u"àéî straße σασ");
    // ß stays as it is, because SS would make the text one unit longer and shift the positions
    // after it.
    EXPECT_EQ(uc::toUpperText(u"àéî straße ς"), u"ÀÉÎ STRAßE Σ");
    // A lone surrogate that happens to sit in no mapped range must come back as it was.
    EXPECT_EQ(uc::toLowerText(units({0xDC00, 0xD800})), units({0xDC00, 0xD800}));
}

TEST(Unicode, FoldAccent) {
    struct Case {
        std::uint32_t c;
        std::uint32_t folded;
    };
    // Only Latin-1 letters fold: ÿ becomes y, but its capital 0x0178 lies outside that block and
    // stays. Letters such as Ø, Æ and ß are not a base letter with an accent and are kept too.
    const Case cases[] = {
        {U'É', U'E'}, {U'ñ', U'n'}, {U'ÿ', U'y'}, {U'ý', U'y'}, {U'Ý', U'Y'}, {U'Å', U'A'}, {U'Ç', U'C'},
        {U'ö', U'o'}, {U'Ü', U'U'}, {U'ß', U'ß'}, {U'Æ', U'Æ'}, {U'Ð', U'Ð'}, {U'×', U'×'}, {U'Ø', U'Ø'},
        {U'Þ', U'Þ'}, {U'æ', U'æ'}, {U'ð', U'ð'}, {U'÷', U'÷'}, {U'ø', U'ø'}, {U'þ', U'þ'}, {0x0178, 0x0178},
        {0x0101, 0x0101}, {U'a', U'a'}, {0xBF, 0xBF},
    };
    for (const auto& c : cases) EXPECT_EQ(uc::foldAccent(c.c), c.folded) << std::hex << c.c;
    // Every folded Latin-1 letter is ASCII or one of the eleven that stay.
    int unchanged = 0;
    for (std::uint32_t c = 0xC0; c <= 0xFF; ++c) {
        const std::uint32_t f = uc::foldAccent(c);
        if (f == c) {
            ++unchanged;
        } else {
            EXPECT_LT(f, 0x80u) << std::hex << c;
        }
    }
    // Of the 64 codes from 0xC0 to 0xFF, the table above lists these eleven: ß, Æ, Ð, ×, Ø, Þ, æ,
    // ð, ÷, ø and þ. The other 53 must fold to ASCII.
    EXPECT_EQ(unchanged, 11);
}


TEST(Unicode, Utf16LengthOfUtf8CountsUnitsWithReplacementForBadBytes) {
    // One unit for the a and two for the four-byte sequence, which needs a surrogate pair in
    // UTF-16.
    EXPECT_EQ(uc::utf16LengthOfUtf8("a\xF0\x9F\x98\x80"), 3u);
    EXPECT_EQ(uc::utf16LengthOfUtf8("\xFF"), 1u);
    EXPECT_EQ(uc::utf16LengthOfUtf8("\xE2\x82\x41"), 3u); // two U+FFFD and 'A'
    EXPECT_EQ(uc::utf16LengthOfUtf8(""), 0u);
}

TEST(Unicode, RepairUtf8ReplacesEachMalformedByte) {
    const std::string R = bytes({0xEF, 0xBF, 0xBD});
    struct Case {
        std::string input;
        std::string expected;
    };
    // Each bad byte grows into three, so a repaired text can be longer than its input and byte
    // offsets into the old one no longer fit. The last row gives its length explicitly because a
    // string built from the bare literal would end at the zero byte.
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {bytes({0xC3, 0xA9}), bytes({0xC3, 0xA9})},
        {bytes({0x61, 0xFF, 0x62}), "a" + R + "b"},
        {bytes({0xE2, 0x82, 0x41}), R + R + "A"},
        {bytes({0xED, 0xA0, 0x80}), R + R + R}, // an encoded surrogate
        {bytes({0xC0, 0xAF}), R + R},           // overlong
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(uc::repairUtf8(c.input), c.expected);
        EXPECT_TRUE(uc::isValidUtf8(uc::repairUtf8(c.input)));
    }
}

TEST(Unicode, Windows1252) {
    struct Case {
        std::uint8_t byte;
        std::uint32_t codePoint;
    };
    // Windows-1252 differs from Latin-1 only in 0x80 to 0x9F, where 0x80 is the euro sign 0x20AC.
    // The five bytes it leaves unassigned, 0x81, 0x8D, 0x8F, 0x90 and 0x9D, map to the code of the
    // same value, so no byte is lost.
    const Case cases[] = {
        {0x00, 0x00}, {0x41, 0x41}, {0x7F, 0x7F}, {0x80, 0x20AC}, {0x81, 0x81},  {0x8D, 0x8D},
        {0x8F, 0x8F}, {0x90, 0x90}, {0x9D, 0x9D}, {0x92, 0x2019}, {0x96, 0x2013}, {0x9F, 0x0178},
        {0x8A, 0x0160}, {0xA0, 0xA0}, {0xE9, 0xE9}, {0xFF, 0xFF},
    };
    // The cast prints the byte as a number, since a uint8_t would be streamed as a character.
    for (const auto& c : cases) EXPECT_EQ(uc::windows1252ToUnicode(c.byte), c.codePoint) << int(c.byte);
}

TEST(Unicode, SurrogateTests) {
    struct Case {
        std::uint32_t unit;
        bool high, low;
    };
    // The low 16 bits of 0x1D800 are 0xD800, so a test that cut its argument down to 16 bits would
    // wrongly take it for a high surrogate.
    const Case cases[] = {{0xD7FF, false, false}, {0xD800, true, false}, {0xDBFF, true, false},
                          {0xDC00, false, true},  {0xDFFF, false, true}, {0xE000, false, false},
                          {0x1D800, false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(uc::isHighSurrogate(c.unit), c.high) << std::hex << c.unit;
        EXPECT_EQ(uc::isLowSurrogate(c.unit), c.low) << std::hex << c.unit;
        EXPECT_EQ(uc::isSurrogate(c.unit), c.high || c.low) << std::hex << c.unit;
    }
    EXPECT_EQ(uc::joinSurrogates(0xD800, 0xDC00), 0x10000u);
    // Each half carries ten bits: 0x3D from the high one, shifted by ten, is 0xF400, the low one
    // adds 0x200, and with the base of 0x10000 the sum is 0x1F600.
    EXPECT_EQ(uc::joinSurrogates(0xD83D, 0xDE00), 0x1F600u);
    EXPECT_EQ(uc::joinSurrogates(0xDBFF, 0xDFFF), 0x10FFFFu);
}

} // namespace
