/*
 * Checks which cells of a table are hidden by a merge, using tables parsed from JSON.
 * VerticalMerges is built from a whole table and then asked by row and cell index. covered is true
 * for cells hidden from above or from the left, while continuesAbove is true only for those that
 * carry on a merge from the row above. A continue mark is not enough by itself: an unbroken chain
 * has to lead up to a restart.
 */
#include <gtest/gtest.h>

#include "DocumentJsonTestUtil.h"
#include "model/DocumentJson.h"
#include "model/VerticalMerges.h"

namespace nolvar::model {
namespace {

Table tableFrom(std::string_view json) {
    return blockFromJson(test::parseOrDie(json)).table;
}

// Each case is a table and, per row, which cells a merge from above covers ('#') and which
// stand on their own ('.').
TEST(VerticalMerges, OnlyAChainFromARestartCoversContinueCells) {
    struct Case {
        const char* name;
        const char* table;
        std::vector<std::string> covered;
    };
    // A restart covers as many cells as its gridSpan, so with a span of 2 a continue at index 1 is
    // covered too, while one at index 2 is not. An ordinary cell at the restart's index ends the
    // merge for its full width, and a later continue at index 1 then stands alone. A merged
    // placeholder is covered even past its cell's span, but a continue below it there is not,
    // because the merge above is only one column wide.
    const Case cases[] = {
        {"restart over two continues",
         R"({"t":"table","rows":[{"cells":[{"vMerge":"restart"},{}]},
             {"cells":[{"vMerge":"continue","merged":true},{}]},
             {"cells":[{"vMerge":"continue","merged":true},{}]}]})",
         {"..", "#.", "#."}},
        {"continue in the first row",
         R"({"t":"table","rows":[{"cells":[{"vMerge":"continue","merged":true},{}]},{"cells":[{},{}]}]})",
         {"..", ".."}},
        {"continue under an ordinary cell",
         R"({"t":"table","rows":[{"cells":[{},{}]},{"cells":[{"vMerge":"continue","merged":true},{}]}]})",
         {"..", ".."}},
        {"continue under a lone continue",
         R"({"t":"table","rows":[{"cells":[{"vMerge":"continue"}]},{"cells":[{"vMerge":"continue"}]},
             {"cells":[{"vMerge":"restart"}]},{"cells":[{"vMerge":"continue"}]}]})",
         {".", ".", ".", "#"}},
        {"a merge two columns wide and its placeholders",
         R"({"t":"table","rows":[{"cells":[{"vMerge":"restart","gridSpan":2},{"merged":true},{}]},
             {"cells":[{"vMerge":"continue","merged":true,"gridSpan":2},{"merged":true},{}]},
             {"cells":[{"vMerge":"continue"},{"vMerge":"continue"},{"vMerge":"continue"}]}]})",
         {".#.", "##.", "##."}},
        {"a continue under a merge's placeholder after the merge ended",
         R"({"t":"table","rows":[{"cells":[{"vMerge":"restart","gridSpan":2},{"merged":true}]},
             {"cells":[{"vMerge":"continue","gridSpan":2},{"merged":true}]},
             {"cells":[{},{"vMerge":"continue"}]},
             {"cells":[{},{"vMerge":"continue"}]}]})",
         {".#", "##", "..", ".."}},
        {"a continue spanned by a merge that goes on at its restart's index",
         R"({"t":"table","rows":[{"cells":[{"vMerge":"restart","gridSpan":2},{"merged":true}]},
             {"cells":[{"vMerge":"continue"},{"vMerge":"continue"}]},
             {"cells":[{"vMerge":"continue"},{"vMerge":"continue"}]},
             {"cells":[{},{"vMerge":"continue"}]}]})",
         {".#", "##", "##", ".."}},
        {"a placeholder past its cell's span",
         R"({"t":"table","rows":[{"cells":[{"vMerge":"restart"},{"merged":true}]},
             {"cells":[{"vMerge":"continue"},{"vMerge":"continue"}]}]})",
         {".#", "#."}},
        {"a continue under a shorter row",
         R"({"t":"table","rows":[{"cells":[{"vMerge":"restart"}]},{"cells":[{"vMerge":"continue"},{"vMerge":"continue"}]}]})",
         {".", "#."}},
    };
    for (const Case& c : cases) {
        const Table table = tableFrom(c.table);
        const VerticalMerges merges(table);
        // The expected strings set the bounds of both loops, so each needs one mark per cell; a
        // row or cell left out of them goes unchecked.
        for (std::size_t r = 0; r < c.covered.size(); ++r) {
            std::string seen;
            for (std::size_t i = 0; i < c.covered[r].size(); ++i)
                seen += merges.covered(static_cast<int>(r), static_cast<int>(i)) ? '#' : '.';
            EXPECT_EQ(seen, c.covered[r]) << c.name << ", row " << r;
        }
    }
}

TEST(VerticalMerges, ContinuesAboveOnlyForCoveredContinueCells) {
    const Table table = tableFrom(R"({"t":"table","rows":[{"cells":[{"vMerge":"restart","gridSpan":2},{"merged":true}]},
        {"cells":[{"vMerge":"continue","gridSpan":2},{"merged":true}]}]})");
    const VerticalMerges merges(table);
    // The restart itself is the visible top of the merge, so nothing continues into it from above.
    EXPECT_FALSE(merges.continuesAbove(0, 0));
    EXPECT_TRUE(merges.continuesAbove(1, 0));
    EXPECT_FALSE(merges.continuesAbove(1, 1)); // a horizontal placeholder, covered from the left
    EXPECT_TRUE(merges.covered(1, 1));
    // Positions just outside this table of two rows and two columns, on all four sides, answer
    // false to both questions.
    for (const auto& [row, column] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {1, 2}}) {
        EXPECT_FALSE(merges.continuesAbove(row, column)) << row << "," << column;
        EXPECT_FALSE(merges.covered(row, column)) << row << "," << column;
    }
}

} // namespace
} // namespace nolvar::model
