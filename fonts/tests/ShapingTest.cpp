/*
 * Checks where a long text is cut into pieces and which characters extend the cluster before them,
 * using tables of literal cases that need no font. The two tests belong together: a cut may not
 * fall before a mark or beside a joiner.
 */
#include "fonts/Shaping.h"

#include <gtest/gtest.h>

#include "fonts/JuceMeasurer.h"

using nolvar::fonts::isClusterExtender;
using nolvar::fonts::detail::pieceEnd;

namespace {

std::u32string letters(std::size_t n) { return std::u32string(n, U'a'); }

// The text is taken by value, so each case changes its own copy; `at` must lie inside it.
std::u32string withAt(std::u32string text, std::size_t at, char32_t c)
{
    text[at] = c;
    return text;
}

} // namespace

TEST(ShapingPieces, CutPoints)
{
    struct Case {
        const char* name;
        std::u32string text;
        std::size_t start;
        // Both are indexes of code points, though the limit counts UTF-16 units: 512 emoji fill
        // 1024 units.
        std::size_t end;
    };
    const std::u32string emoji(600, U'\U0001F600'); // 1200 UTF-16 units
    std::u32string marked = letters(1100);
    // Two marks in a row, so stepping back once from 1024 still lands before a mark, and the cut
    // falls at 1022.
    marked[1024] = U'\u0301';
    marked[1023] = U'\u0301';
    std::u32string joined = letters(1100);
    joined[1023] = U'\u200D';

    const Case cases[] = {
        {"short text is one piece", letters(1024), 0, 1024},
        {"1500 letters cut at 1024", letters(1500), 0, 1024},
        {"the second piece runs to the end", letters(1500), 1024, 1500},
        {"a space far from the end is ignored", withAt(letters(2000), 500, U' '), 0, 1024},
        {"a space in the last quarter ends the piece", withAt(letters(2000), 900, U' '), 0, 901},
        {"a space at the quarter mark", withAt(letters(2000), 768, U' '), 0, 769},
        {"a space just before the quarter mark", withAt(letters(2000), 767, U' '), 0, 1024},
        {"a space right at the end", withAt(letters(2000), 1023, U' '), 0, 1024},
        {"pairs count as two units", emoji, 0, 512},
        {"never before a combining mark", marked, 0, 1023 - 1},
        {"never right after a joiner", joined, 0, 1022},
        {"from an offset", letters(3000), 1000, 2024},
    };
    for (const auto& c : cases) EXPECT_EQ(pieceEnd(c.text, c.start), c.end) << c.name;
}

TEST(ShapingPieces, ClusterExtenders)
{
    for (char32_t c : {U'\u0300', U'\u036F', U'\u1AB0', U'\u1DFF', U'\u20D0', U'\uFE0F', U'\uFE20', U'\u200C',
                       U'\u200D', U'\U0001F3FB', U'\U0001F3FF', U'\U000E0020', U'\U000E007F', U'\U000E0100',
                       U'\U000E01EF'})
        EXPECT_TRUE(isClusterExtender(c)) << std::hex << static_cast<unsigned>(c);
    // Mostly close neighbours of the ranges above: U+02FF and U+0370 enclose U+0300 to U+036F.
    for (char32_t c : {U'a', U'\u02FF', U'\u0370', U'\u200B', U'\u200E', U'\U0001F600', U'\U000E01F0', U'\uFE10'})
        EXPECT_FALSE(isClusterExtender(c)) << std::hex << static_cast<unsigned>(c);
}
