// Levels of texts nested past the deepest level the bidirectional algorithm represents (125):
// initiators past it open nothing, the terminators that match them close nothing, and an isolate
// past it is a neutral of the level around it. The cases are worked out by hand from the
// algorithm; the library's own handling of such texts strays from it and, given enough of them,
// corrupts its memory.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "fonts/Bidi.h"

using namespace nolvar::fonts;

namespace {

constexpr char32_t LRE = U'\u202A', RLE = U'\u202B', PDF = U'\u202C', LRI = U'\u2066', RLI = U'\u2067',
                   FSI = U'\u2068', PDI = U'\u2069';

std::u32string times(char32_t c, int n) { return std::u32string(static_cast<std::size_t>(n), c); }

} // namespace

TEST(BidiDepth, InitiatorsPastTheDeepestLevelOpenNothing)
{
    struct Case {
        const char* name;
        std::u32string text;
        int paragraph;
        std::vector<std::pair<std::size_t, int>> levels; // (index from the end, level) of letters and isolates
    };
    const Case cases[] = {
        // 63 RLEs reach 125; the 64th overflows and the first PDF closes it, the second closes 125.
        {"an embedding past the deepest and its terminator", U"a" + times(RLE, 64) + U"b" + PDF + PDF + U"c", 0,
         {{1, 124}, {4, 126}}},
        // The overflowing LRI is a neutral between two L at level 125: it resolves to L, 126.
        {"an isolate past the deepest is a neutral", U"a" + times(RLE, 63) + U"b" + LRI + U"c" + PDI + U"d", 0,
         {{1, 126}, {2, 126}, {3, 126}, {4, 126}, {5, 126}}},
        // Inside an overflowing isolate terminators of embeddings close nothing.
        {"terminators inside an overflowing isolate",
         U"a" + times(RLE, 63) + LRI + PDF + PDF + U"b" + PDI + PDF + U"c", 0, {{1, 124}, {4, 126}}},
        // The paragraph's direction skips the content of an isolate, overflowing or not.
        {"the paragraph's direction skips an overflowing isolate",
         times(LRE, 62) + LRI + U"\u05D0" + PDI + U"a", 0, {{1, 124}, {2, 124}, {3, 125}, {4, 124}}},
        // At 124 an RLI still fits (125), an LRI does not; an FSI goes by its content.
        {"at 124 an RLI opens 125", times(LRE, 62) + RLI + U"a" + PDI, 0, {{2, 126}}},
        {"at 124 an LRI overflows", times(LRE, 62) + LRI + U"a" + PDI, 0, {{2, 124}}},
        {"at 124 a right-to-left FSI opens 125", times(LRE, 62) + FSI + U"\u05D0a" + PDI, 0, {{2, 126}, {3, 125}}},
        {"at 124 a left-to-right FSI overflows", times(LRE, 62) + FSI + U"a\u05D0" + PDI, 0, {{2, 125}, {3, 124}}},
        // The outer FSI's first strong letter outside its nested isolates is the Hebrew one: it opens
        // 85, twenty LREs reach 124, where the inner FSI (left to right) overflows and the RLI fits.
        {"an FSI deep in embeddings whose content nests isolates",
         times(LRE, 42) + FSI + times(LRE, 20) + FSI + U"a" + PDI + RLI + PDI + U"\u05D0" + PDI, 0,
         {{6, 124}, {2, 125}}},
    };
    for (const auto& c : cases) {
        const ResolvedLevels resolved = resolveLevels(c.text);
        EXPECT_EQ(resolved.paragraph, c.paragraph) << c.name;
        for (const auto& [fromEnd, level] : c.levels)
            EXPECT_EQ(resolved.levels[c.text.size() - fromEnd], level) << c.name << ", " << fromEnd << " from the end";
    }
}

TEST(BidiDepth, TextsThickWithControlsResolve)
{
    // Far more controls than the library survives unaided, in turn and at random, each before a
    // letter: every level stays within the algorithm's range and the runs cover the text.
    const std::u32string controls = U"\u202A\u202B\u202C\u202D\u202E\u2066\u2067\u2068\u2069\u200E\u200F\u061C";
    std::mt19937 random(65);
    std::u32string inTurn, mixed;
    for (int i = 0; i < 20000; ++i) {
        inTurn += controls[static_cast<std::size_t>(i) % controls.size()];
        inTurn += U'a';
        mixed += controls[random() % controls.size()];
        mixed += random() % 2 ? U'a' : U'\u05D0';
    }
    for (const std::u32string* text : {&inTurn, &mixed}) {
        for (const bool rightToLeft : {false, true}) {
            const ResolvedLevels resolved = resolveLevels(*text, rightToLeft);
            ASSERT_EQ(resolved.levels.size(), text->size());
            for (const std::uint8_t level : resolved.levels) ASSERT_LE(level, 126);
            std::size_t at = 0;
            for (const DirectionalRun& run : directionalRuns(*text, rightToLeft)) {
                ASSERT_EQ(run.start, at);
                at = run.end;
            }
            EXPECT_EQ(at, text->size());
        }
    }
}
