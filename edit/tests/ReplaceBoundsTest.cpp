// Replace all grows with its document and its matches, not with their product: a command stores
// only what its before and after do not share, and neither the edits nor their undo and redo
// walk the blocks each match shares with the others. Measured in child processes.
#include <gtest/gtest.h>

#include "edit/Commands.h"
#include "edit/tests/EditTestDocs.h"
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

// Replaces, checks the count, then reverts the batch and applies it again: the blocks must come
// back exactly each way.
bool replacesAndReverts(model::Document doc, std::u16string_view find, int expected)
{
    const std::vector<model::Block> original = doc.blocks;
    EditHistory history;
    Commands commands(doc, history);
    if (replaceAll(commands, find, u"xy", FindOptions{}) != expected) return false;
    if (history.undo.size() != 1) return false;
    const std::vector<model::Block> replaced = doc.blocks;
    history.undo[0]->revert(doc);
    if (doc.blocks != original) return false;
    history.undo[0]->apply(doc);
    return doc.blocks == replaced;
}

// The history of 5,000 replacements in a 4,000,000-character line (and of an eighth of them in
// an eighth of it) holds what each edit changed, not the region: memory grows with the line,
// not with matches times line.
TEST(ReplaceBounds, OneMillionCharacterLine)
{
    SKIP_UNLESS_OPTIMISED();
    test::expectLinearGrowth("a replacement every 800 characters of a line", [](std::size_t matches) {
        std::u16string line(matches * 800, u'b');
        for (std::size_t i = 0; i < matches; ++i) line[i * 800] = u'a';
        return replacesAndReverts(docOf({para("b1", line)}), u"a", static_cast<int>(matches));
    }, 625);
}

// Matches gathered at the start of a long run: each edit splits and merges the run it lands in,
// so an edit that carried the rest of the line along would cost matches times line. The line is
// held to 20 MB at the larger size: the allocator maps a buffer past 32 MiB afresh on every copy,
// so a longer line spent half its time there faulting in new pages while the smaller size reused
// its heap, and page faults cost far more on a busy machine than on an idle one (a ratio of 24
// measured where 9 is usual).
TEST(ReplaceBounds, MatchesAtTheStartOfALongLine)
{
    SKIP_UNLESS_OPTIMISED();
    test::expectLinearGrowth("replacements in the first characters of a line 2,000 times as long", [](std::size_t matches) {
        std::u16string line(matches * 2000, u'b');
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

// A match in every cell of a two-column table. Each edit's region starts at the table block, so
// every child of the batch names the table block and the cells before its own: undoing and
// redoing used to list them child by child and to move every block after the cell twice, cells
// times matches (250 rows took 0.05 s, 2,000 rows 2.6 s). The cells' long texts give the small
// size enough work to measure.
TEST(ReplaceBounds, EveryCellOfALargeTable)
{
    SKIP_UNLESS_OPTIMISED();
    test::expectLinearGrowth("a match in each cell of a table", [](std::size_t cells) {
        const std::u16string text = u"celda x " + std::u16string(4000, u'b');
        std::vector<model::Block> blocks{para("b0", u"antes"), tableBlock("t1")};
        for (std::size_t cell = 0; cell < cells; ++cell) {
            const int row = static_cast<int>(cell / 2);
            const int col = static_cast<int>(cell % 2);
            blocks.push_back(cellPara("c" + std::to_string(row) + "_" + std::to_string(col), "t1", row, col, text));
        }
        blocks.push_back(para("b9", u"fin"));
        return replacesAndReverts(docOf(std::move(blocks)), u"x", static_cast<int>(cells));
    }, 625);
}

} // namespace
} // namespace nolvar::edit
