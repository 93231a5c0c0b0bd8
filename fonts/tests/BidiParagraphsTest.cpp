// A text holding paragraph separators (U+2029, U+0085, a line feed) is resolved paragraph by
// paragraph, as the algorithm asks: each paragraph takes its own direction from its first strong
// character, its separator takes its level, and the depth of its controls is counted afresh.
// The cases are worked out by hand from the algorithm.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fonts/Bidi.h"

using namespace nolvar::fonts;

namespace {

constexpr char32_t RLE = U'\u202B', LRI = U'\u2066', PDI = U'\u2069', PS = U'\u2029', NEL = U'\u0085',
                   ALEF = U'\u05D0';

std::u32string times(char32_t c, int n) { return std::u32string(static_cast<std::size_t>(n), c); }

} // namespace

TEST(BidiParagraphs, EachParagraphTakesItsOwnDirection)
{
    struct Case {
        const char* name;
        std::u32string text;
        bool rightToLeft;
        int paragraph;
        std::vector<int> levels;
    };
    const Case cases[] = {
        // In a right-to-left paragraph the "!" before a Hebrew letter goes with it; in a
        // left-to-right one it stays at the paragraph's level.
        {"left to right, then right to left", U"a" + std::u32string{PS} + U"!" + ALEF, false, 0, {0, 0, 1, 1}},
        {"right to left, then left to right", std::u32string{ALEF} + PS + U"!a", false, 1, {1, 1, 0, 0}},
        {"U+0085 separates", std::u32string{ALEF} + NEL + U"!a", false, 1, {1, 1, 0, 0}},
        {"a line feed separates", std::u32string{ALEF} + U"\n!a", false, 1, {1, 1, 0, 0}},
        {"asked right to left, every paragraph is", U"a" + std::u32string{PS} + U"!b", true, 1, {2, 1, 1, 2}},
        {"a separator at the end", std::u32string{ALEF} + U"!" + PS, false, 1, {1, 1, 1}},
        {"paragraphs with nothing strong", std::u32string{PS} + PS + U"!" + ALEF, false, 0, {0, 0, 1, 1}},
        // An isolate still open at the separator holds nothing; it and the separator take the
        // paragraph's level.
        {"an isolate left open at a separator", std::u32string{LRI} + U"a" + PDI + LRI + PS + U"b", false, 0,
         {0, 2, 0, 0, 0, 0}},
        // Closing marks with nothing to close are neutrals between the letters around them.
        {"isolate terminators that close nothing", U"a" + times(PDI, 3) + ALEF, false, 0, {0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        const ResolvedLevels resolved = resolveLevels(c.text, c.rightToLeft);
        EXPECT_EQ(resolved.paragraph, c.paragraph) << c.name;
        EXPECT_EQ(std::vector<int>(resolved.levels.begin(), resolved.levels.end()), c.levels) << c.name;
    }
}

TEST(BidiParagraphs, DepthIsCountedAfreshAfterASeparator)
{
    // 63 RLEs reach the deepest level (125); the 64th overflows. After the separator the count
    // starts again: the same 64 put "c" exactly where they put "b".
    for (const char32_t separator : {PS, NEL}) {
        const std::u32string text = times(RLE, 64) + U"b" + separator + times(RLE, 64) + U"c";
        const ResolvedLevels resolved = resolveLevels(text);
        ASSERT_EQ(resolved.levels.size(), text.size());
        EXPECT_EQ(resolved.levels[64], 126);
        EXPECT_EQ(resolved.levels[65], 0) << "the separator takes its paragraph's level";
        EXPECT_EQ(resolved.levels.back(), 126);
        std::size_t at = 0;
        for (const DirectionalRun& run : directionalRuns(text)) {
            ASSERT_EQ(run.start, at);
            at = run.end;
        }
        EXPECT_EQ(at, text.size());
    }
}
