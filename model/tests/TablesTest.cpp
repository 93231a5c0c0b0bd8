/*
 * Checks the queries on a table, the readers for borders and look, and the lookup of a table's
 * paragraphs in the document body. Most tests parse a small JSON table and compare the answers
 * with a list of cases. Cells are addressed by row and by their index within that row, not by grid
 * column. Cell text is not nested in the table: cell paragraphs are separate body blocks that name
 * their table, row and column in a cell reference.
 */
#include <gtest/gtest.h>

#include "DocumentJsonTestUtil.h"
#include "model/Build.h"
#include "model/DocumentJson.h"
#include "model/Tables.h"

namespace nolvar::model {
namespace {

using core::Json;
using test::parseOrDie;

Table tableFrom(std::string_view json) {
    return blockFromJson(parseOrDie(json)).table;
}

TEST(Tables, CellLookupCountsCellsNotGridColumns) {
    // The first cell of row 0 spans two grid columns, so "b" starts at grid column 2 but is found
    // at index 1, and index 2 has no cell.
    const Table table = tableFrom(R"({"t":"table","cols":[1,2,3],"rows":[
        {"cells":[{"gridSpan":2,"blocks":["a"]},{"blocks":["b"]}]},
        {"cells":[{"blocks":["c"]}]}]})");
    struct Case {
        int row, column;
        const char* firstBlock; // null: no cell
    };
    const Case cases[] = {{0, 0, "a"}, {0, 1, "b"}, {0, 2, nullptr}, {1, 0, "c"}, {1, 1, nullptr},
                          {2, 0, nullptr}, {-1, 0, nullptr}, {0, -1, nullptr}};
    for (const Case& c : cases) {
        const TableCell* cell = table.cellAt(c.row, c.column);
        if (!c.firstBlock) {
            EXPECT_EQ(cell, nullptr) << c.row << "," << c.column;
            continue;
        }
        ASSERT_NE(cell, nullptr) << c.row << "," << c.column;
        EXPECT_EQ(cell->blocks.at(0), c.firstBlock);
    }
    EXPECT_EQ(table.rowCount(), 2);
    // The longest row has two cells; neither the three grid columns nor the span of 2 raises the
    // count.
    EXPECT_EQ(table.columnCount(), 2);

    // The non-const cellAt points into the table itself, so a write through it shows up in rows.
    Table changeable = table;
    changeable.cellAt(1, 0)->vAlign = "bottom";
    EXPECT_EQ(changeable.rows[1].cells[0].vAlign, "bottom");
}

TEST(Tables, ColumnCountFallsBackToTheGrid) {
    // When no row has a cell, the length of cols decides. As soon as there are cells, the longest
    // row wins, even over a shorter grid: below, three cells beat one column.
    EXPECT_EQ(tableFrom(R"({"t":"table","cols":[1,2,3],"rows":[{"cells":[]},{}]})").columnCount(), 3);
    EXPECT_EQ(tableFrom(R"({"t":"table"})").columnCount(), 0);
    EXPECT_EQ(tableFrom(R"({"t":"table","cols":[1],"rows":[{"cells":[{},{}]},{"cells":[{},{},{}]}]})").columnCount(), 3);
}

TEST(Tables, HeaderRowsAreTheLeadingFlaggedRows) {
    struct Case {
        const char* table;
        int headers;
    };
    // A true repeatHeader makes the first row a header without a flag of its own, and counting
    // then goes on until the first unflagged row. So an unflagged row 0 followed by a flagged row
    // 1 gives 2, while a flag after a gap is not counted. Only real booleans work: 1 and "true"
    // are ignored. A table without rows has no headers, whatever repeatHeader says.
    const Case cases[] = {
        {R"({"t":"table","props":{"repeatHeader":true},"rows":[{},{},{}]})", 1},
        {R"({"t":"table","props":{"repeatHeader":true},"rows":[{},{"header":true},{}]})", 2},
        {R"({"t":"table","rows":[{"header":true},{"header":true},{"header":true}]})", 3},
        {R"({"t":"table","rows":[{},{},{"header":true}]})", 0},
        {R"({"t":"table","rows":[{"header":true},{},{"header":true}]})", 1},
        {R"({"t":"table","props":{"repeatHeader":1},"rows":[{"header":"true"},{}]})", 0},
        {R"({"t":"table","props":{"repeatHeader":true}})", 0},
        {R"({"t":"table","props":null,"rows":[{"header":true}]})", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(tableFrom(c.table).headerRowCount(), c.headers) << c.table;
}

TEST(Tables, VerticalSpansCountContinuationsBelowARestart) {
    const Table table = tableFrom(R"({"t":"table","rows":[
        {"cells":[{"vMerge":"restart"},{"vMerge":"restart"},{}]},
        {"cells":[{"vMerge":"continue"},{"merged":true},{"vMerge":"continue"}]},
        {"cells":[{"vMerge":"continue"}]},
        {"cells":[{"vMerge":"restart"}]},
        {"cells":[{"vMerge":"continue"}]}]})");
    struct Case {
        int row, column, span;
    };
    // From (0,0) the continues in rows 1 and 2 give 3, and the new restart in row 3 ends the
    // count. At (0,1) the cell below is only flagged merged, which does not lengthen a vertical
    // span. A cell that is not a restart gives 1, even with a continue below it as at (0,2), and
    // so does a position outside the table.
    const Case cases[] = {{0, 0, 3}, {0, 1, 1}, {0, 2, 1}, {1, 0, 1}, {3, 0, 2}, {4, 0, 1}, {9, 0, 1}, {0, 9, 1}};
    for (const Case& c : cases) EXPECT_EQ(table.rowSpanAt(c.row, c.column), c.span) << c.row << "," << c.column;

    // The merged flag alone is enough here, although rowSpanAt does not count such a cell.
    EXPECT_TRUE(table.cellAt(1, 1)->isMergeContinuation());
    EXPECT_TRUE(table.cellAt(1, 0)->isMergeContinuation());
    EXPECT_FALSE(table.cellAt(0, 0)->isMergeContinuation());
    EXPECT_FALSE(table.cellAt(0, 2)->isMergeContinuation());
}

TEST(Tables, ColumnSpanIsAtLeastOne) {
    // A missing, zero or negative gridSpan still occupies one column.
    const std::pair<std::optional<int>, int> cases[] = {{std::nullopt, 1}, {0, 1}, {1, 1}, {3, 3}, {-2, 1}};
    for (const auto& [gridSpan, span] : cases) {
        TableCell cell;
        cell.gridSpan = gridSpan;
        EXPECT_EQ(cellColumnSpan(cell), span);
    }
}

TEST(Tables, CellBorderValues) {
    struct Case {
        const char* json;
        std::optional<Border> border;
    };
    const Border none{"none", 0, 0, "auto"};
    // Null, "nil" and "none" give the same plain none border and drop the other members, while a
    // value that is not an object gives no border at all. Sizes are held to 0..96 and spaces to
    // 0..31, so 200 becomes 96 and 40 becomes 31. Halves round up: 2.5 becomes 3. A string or a
    // number as huge as 1e300 counts as 0, not as the upper limit. Short colors have each digit
    // doubled, and style names are case-sensitive, so "NONE" stays an ordinary style.
    const Case cases[] = {
        {"null", none},
        {R"({"style":"nil","sz":8})", none},
        {R"({"style":"none","color":"FF0000"})", none},
        {R"("single")", std::nullopt},
        {"5", std::nullopt},
        {"{}", Border{"single", 0, 0, "auto"}},
        {R"({"style":"","sz":200})", Border{"single", 96, 0, "auto"}},
        {R"({"style":"double","sz":-4,"space":40})", Border{"double", 0, 31, "auto"}},
        {R"({"sz":2.5,"space":1.5})", Border{"single", 3, 2, "auto"}},
        {R"({"sz":"4","space":1e300})", Border{"single", 0, 0, "auto"}},
        {R"({"color":"ff0000"})", Border{"single", 0, 0, "#FF0000"}},
        {R"({"color":"auto"})", Border{"single", 0, 0, "auto"}},
        {R"({"color":"#0a0"})", Border{"single", 0, 0, "#00AA00"}},
        {R"({"color":7})", Border{"single", 0, 0, "auto"}},
        {R"({"style":"NONE"})", Border{"NONE", 0, 0, "auto"}},
    };
    for (const Case& c : cases) EXPECT_EQ(tableBorderFromJson(parseOrDie(c.json)), c.border) << c.json;
}

TEST(Tables, CellBordersTakeOnlyTheSidesThatExist) {
    // An explicit null side is a none border, whereas an absent or unreadable side stays empty.
    // The two must stay distinct: isNoneBorder is true only for the first.
    const TableCell cell = tableCellFromJson(parseOrDie(R"({"borders":{"left":null,"bottom":{"sz":4},"right":"x"}})"));
    const BorderSet borders = cellBorders(cell);
    EXPECT_FALSE(borders.top.has_value());
    ASSERT_TRUE(borders.left.has_value());
    EXPECT_TRUE(isNoneBorder(borders.left));
    ASSERT_TRUE(borders.bottom.has_value());
    EXPECT_EQ(borders.bottom->sz, 4);
    EXPECT_FALSE(isNoneBorder(borders.bottom));
    EXPECT_FALSE(borders.right.has_value());
    EXPECT_FALSE(isNoneBorder(borders.top));

    EXPECT_EQ(cellBorders(tableCellFromJson(parseOrDie(R"({"borders":[1]})"))), BorderSet{});
    EXPECT_EQ(cellBorders(TableCell{}), BorderSet{});
}

TEST(Tables, LookTakesOnlyBooleans) {
    struct Case {
        const char* props;
        TableLook look;
    };
    // Each member that is missing or not a boolean keeps its default. By default firstRow and
    // bandedRows are on and the rest are off, so the number 1 leaves bandedColumns off.
    const Case cases[] = {
        {"null", TableLook{}},
        {R"({"look":"x"})", TableLook{}},
        {R"({"look":{"firstRow":false,"bandedColumns":1}})", TableLook{false, false, false, false, true, false}},
        {R"({"look":{"lastRow":true,"firstColumn":true,"lastColumn":true,"bandedRows":false,"bandedColumns":true}})",
         TableLook{true, true, true, true, false, true}},
    };
    for (const Case& c : cases) EXPECT_EQ(tableLook(parseOrDie(c.props)), c.look) << c.props;
}

TEST(Tables, EqualColumnWidthsAddUpToTheTotal) {
    struct Case {
        int total, columns;
        std::vector<int> widths;
    };
    // Every column but the last gets the total divided and rounded down, and the last takes what
    // remains, so the sum is exact. For -10 over 3 that is -4, -4 and then -10 + 8 = -2. A column
    // count of zero or less gives a single column with the whole total. The extreme totals check
    // that the arithmetic stays within int.
    const Case cases[] = {
        {1000, 3, {333, 333, 334}},
        {100, 0, {100}},
        {100, -2, {100}},
        {10, 4, {2, 2, 2, 4}},
        {-10, 3, {-4, -4, -2}},
        {9, 3, {3, 3, 3}},
        {2147483647, 2, {1073741823, 1073741824}},
        {-2147483647 - 1, 3, {-715827883, -715827883, -715827882}},
    };
    for (const Case& c : cases) EXPECT_EQ(equalColumnWidths(c.total, c.columns), c.widths) << c.total << "/" << c.columns;
}

TEST(Tables, CellParagraphIsAnEmptyNormalParagraph) {
    const Block block = makeCellParagraph("b9", "s1", CellRef{"t1", 2, 1, Json()});
    // Comparing the dumped text also fixes the member order, and shows that the null Json in the
    // CellRef writes nothing.
    EXPECT_EQ(blockToJson(block).dump(),
              R"({"t":"p","id":"b9","sec":"s1","style":"Normal","para":{"after":0,"line":240},"runs":[],)"
              R"("cell":{"tableId":"t1","row":2,"col":1}})");
}

Document tableDocument() {
    // The order of the blocks matters: x1 belongs to another table and interrupts the cells of t1,
    // and c5 refers to t1 although it follows t3.
    auto doc = parseDocumentJson(R"({"version":1,"body":[
        {"t":"p","id":"b1"},
        {"t":"table","id":"t1"},
        {"id":"c1","cell":{"tableId":"t1","row":0,"col":1}},
        {"id":"c2","cell":{"tableId":"t1","row":0,"col":0}},
        {"id":"c3","cell":{"tableId":"t1","row":0,"col":1}},
        {"id":"x1","cell":{"tableId":"t2","row":0,"col":1}},
        {"id":"c4","cell":{"tableId":"t1","row":1,"col":0}},
        {"t":"p","id":"b2"},
        {"t":"table","id":"t3"},
        {"id":"c5","cell":{"tableId":"t1","row":1,"col":0}}]})");
    return doc.take();
}

TEST(Tables, BlockSpanRunsOverTheFollowingCellParagraphs) {
    Document doc = tableDocument();
    // A span is a start index and an end index one past the last block. t1 sits at 1 and its span
    // ends at 5, where x1 breaks the run, so the later c4 and c5 are outside. An id that is not a
    // table covers just its own block, and an unknown or empty id gives -1 for both.
    const std::pair<std::string_view, std::pair<int, int>> cases[] = {
        {"t1", {1, 5}}, {"t3", {8, 9}}, {"b1", {0, 1}}, {"nope", {-1, -1}}, {"", {-1, -1}}};
    for (const auto& [id, span] : cases) EXPECT_EQ(doc.tableBlockSpan(id), span) << id;
}

TEST(Tables, CellParagraphsGroupBlocksByCellInBodyOrder) {
    const Document doc = tableDocument();
    const CellParagraphs cells = cellParagraphs(doc, "t1");
    std::vector<std::string> seen;
    // Unlike the block span, the grouping searches the whole body, so c4 and c5 are found past the
    // interruption. Keys come out by row and then column, which puts c2 before c1; within a cell,
    // body order is kept.
    for (const auto& [key, blocks] : cells) {
        std::string entry = std::to_string(key.first) + "," + std::to_string(key.second) + ":";
        for (const Block* block : blocks) entry += " " + block->id;
        seen.push_back(entry);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"0,0: c2", "0,1: c1 c3", "1,0: c4 c5"}));
    EXPECT_TRUE(cellParagraphs(doc, "t9").empty());
}

} // namespace
} // namespace nolvar::model
