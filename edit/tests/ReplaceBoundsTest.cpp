// Replace all keeps its history small: a command stores only what its before and after do not
// share, so memory does not grow as matches times region. Proven in a child process.
#include <gtest/gtest.h>

#include "edit/Commands.h"
#include "edit/tests/EditTestDocs.h"
#include "testing/ChildProcess.h"
#include "testing/Growth.h"

namespace nolvar::edit {
namespace {

using namespace testdocs;

// The growth is measured in the optimised build. An unoptimised sanitizer build runs these sizes
// far beyond the child's time limit; it checks the same paths on the smaller cases of TextEditTest.
#if defined(NDEBUG)
#define SKIP_UNLESS_OPTIMISED()
#else
#define SKIP_UNLESS_OPTIMISED() GTEST_SKIP() << "bounds are measured in the optimised build"
#endif

// Replaces, checks the count, reverts the batch and checks the blocks came back exactly.
bool replacesAndReverts(model::Document doc, std::u16string_view find, int expected)
{
    const std::vector<model::Block> original = doc.blocks;
    EditHistory history;
    Commands commands(doc, history);
    if (replaceAll(commands, find, u"xy", FindOptions{}) != expected) return false;
    if (history.undo.size() != 1) return false;
    history.undo[0]->revert(doc);
    return doc.blocks == original;
}

// The history of 5,000 replacements in a 1,000,000-character line (and of an eighth of them in
// an eighth of it) holds what each edit changed, not the region: memory grows with the line,
// not with matches times line.
TEST(ReplaceBounds, OneMillionCharacterLine)
{
    SKIP_UNLESS_OPTIMISED();
    test::expectLinearGrowth("a replacement every 200 characters of a line", [](std::size_t matches) {
        std::u16string line(matches * 200, u'b');
        for (std::size_t i = 0; i < matches; ++i) line[i * 200] = u'a';
        return replacesAndReverts(docOf({para("b1", line)}), u"a", static_cast<int>(matches));
    }, 625);
}

// Matches gathered at the start of a long run: each edit splits and merges the run it lands in,
// so an edit that carried the rest of the line along would cost matches times line.
TEST(ReplaceBounds, MatchesAtTheStartOfALongLine)
{
    SKIP_UNLESS_OPTIMISED();
    test::expectLinearGrowth("replacements in the first characters of a line 4,000 times as long", [](std::size_t matches) {
        std::u16string line(matches * 4000, u'b');
        for (std::size_t i = 0; i < matches; ++i) line[i * 2] = u'a';
        return replacesAndReverts(docOf({para("b1", line)}), u"a", static_cast<int>(matches));
    }, 625);
}

// Matches spread along a paragraph of many differently formatted runs: each edit used to walk,
// split and merge every run before it, two and a half minutes for 5,000 along 100,000 runs.
TEST(ReplaceBounds, MatchesAlongAParagraphOfManyRuns)
{
    SKIP_UNLESS_OPTIMISED();
    test::expectLinearGrowth("a replacement every 20 runs of a paragraph", [](std::size_t matches) {
        const core::Json bold = core::Json::object({{"b", true}});
        const core::Json italic = core::Json::object({{"i", true}});
        model::Block paragraph = para("b1", u"");
        for (std::size_t i = 0; i < matches * 20; ++i)
            paragraph.runs.push_back(model::makeText(i % 20 == 0 ? u"a" : u"b", i % 2 == 0 ? bold : italic));
        return replacesAndReverts(docOf({std::move(paragraph)}), u"a", static_cast<int>(matches));
    }, 625);
}

// Within the goal's bounds only: from 250 rows to 2,000 the cost still grows about 50 times.
TEST(ReplaceBounds, EveryCellOfALargeTable)
{
    SKIP_UNLESS_OPTIMISED();
    test::expectBounded("a match in each cell of a 2,000-row table", [] {
        std::vector<model::Block> blocks{para("b0", u"antes"), tableBlock("t1")};
        for (int row = 0; row < 2000; ++row)
            for (int col = 0; col < 2; ++col) {
                const std::string id = "c" + std::to_string(row) + "_" + std::to_string(col);
                blocks.push_back(cellPara(id, "t1", row, col, u"celda x"));
            }
        blocks.push_back(para("b9", u"fin"));
        return replacesAndReverts(docOf(std::move(blocks)), u"x", 4000);
    });
}

} // namespace
} // namespace nolvar::edit
