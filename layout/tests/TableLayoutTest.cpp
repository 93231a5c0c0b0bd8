// Table measurement with the FakeMeasurer; the "Normal" style is set to 12 pt, so letters are
// 8 px and lines 16 px. Cell margins are 7.2 px unless a test says otherwise.
#include "layout/TableLayout.h"

#include <limits>

#include <gtest/gtest.h>

#include "layout/tests/EngineFixture.h"
#include "model/Tables.h"

using namespace nolvar::layout;
using nolvar::core::Json;
using nolvar::model::Block;
using nolvar::model::TableCell;
using nolvar::model::TableRow;
using nolvar::test::EngineFixture;

namespace {

constexpr double kTol = 0.005;

struct TableFixture : EngineFixture {
    TableFixture(int rows, int cells, std::vector<int> cols = {})
    {
        for (auto& style : doc.styles)
            if (style.id == "Normal") style.charProps.set("size", 12);
        ++doc.stylesRevision;
        Block t;
        t.kind = nolvar::model::BlockKind::Table;
        t.t = "table";
        t.id = "t";
        t.sec = doc.sections.front().id;
        t.table.cols = std::move(cols);
        t.table.props = Json::emptyObject();
        for (int r = 0; r < rows; ++r) {
            TableRow row;
            row.cells.resize(static_cast<std::size_t>(cells));
            t.table.rows.push_back(row);
        }
        doc.blocks.push_back(std::move(t));
    }
    nolvar::model::Table& table() { return doc.blocks.front().table; }
    Block& cellText(int row, int col, std::u16string text)
    {
        nolvar::model::CellRef ref;
        ref.tableId = "t";
        ref.row = row;
        ref.col = col;
        Block p = nolvar::model::makeCellParagraph("c" + std::to_string(row) + std::to_string(col) + "_" +
                                                       std::to_string(doc.blocks.size()),
                                                   doc.sections.front().id, ref);
        p.runs.push_back(nolvar::model::makeText(std::move(text), Json()));
        doc.blocks.push_back(std::move(p));
        return doc.blocks.back();
    }
    TableLayout measure(double width)
    {
        engine_ = std::make_unique<nolvar::layout::LayoutEngine::Impl>(doc, measurer);
        engine_->collectCellBlocks();
        return engine_->layoutTable(doc.blocks.front(), width);
    }
    nolvar::layout::LayoutEngine::Impl& impl() { return *engine_; }
    std::unique_ptr<nolvar::layout::LayoutEngine::Impl> engine_;
};

void expectColumns(const TableLayout& t, std::vector<double> expected)
{
    ASSERT_EQ(t.columnX.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(t.columnX[i], expected[i], kTol) << i;
}

} // namespace

TEST(TableLayout, CellMargins)
{
    struct Case {
        Json value;
        double px;
    };
    const Case cases[] = {
        {Json(), 7.2},        {Json("108"), 7.2},       {Json(-50), 0},           {Json("12px"), 7.2},
        {Json(150), 10},      {Json(" 150"), 10},       {Json("-30"), 0},         {Json(""), 7.2},
        {Json("inf"), 7.2},   {Json(true), 7.2},        {Json(std::numeric_limits<double>::infinity()), 7.2},
    };
    for (const auto& c : cases) {
        const Json margins = Json::object({{"left", c.value}});
        EXPECT_NEAR(cellMargin(margins, "left"), c.px, 1e-9) << c.value.dump();
    }
    EXPECT_NEAR(cellMargin(Json(), "top"), 7.2, 1e-9);
    EXPECT_TRUE(tableAutofitToContents(Json::object({{"autofit", "contents"}})));
    EXPECT_FALSE(tableAutofitToContents(Json::object({{"autofit", "Contents"}})));
    EXPECT_FALSE(tableAutofitToContents(Json()));
}

TEST(TableLayout, GridScalingAndAlignment)
{
    TableFixture f(1, 2, {2000, 3000});
    expectColumns(f.measure(200), {0, 80, 200});
    const auto wide = f.measure(500);
    expectColumns(wide, {0, 133.333, 333.333});
    EXPECT_EQ(wide.offsetX, 0);
    f.table().props.set("align", "center");
    EXPECT_NEAR(f.measure(500).offsetX, 83.333, kTol);
    f.table().props.set("align", "right");
    const auto right = f.measure(500);
    EXPECT_NEAR(right.offsetX, 166.667, kTol);
    EXPECT_NEAR(right.rows[0].cells[1].x, 166.667 + 133.333, kTol);

    TableFixture equal(2, 3);
    expectColumns(equal.measure(600), {0, 200, 400, 600});
}

TEST(TableLayout, CellsAndRows)
{
    TableFixture f(3, 4, {1500, 1500, 1500});
    f.cellText(0, 0, u"aa");
    f.cellText(0, 3, u"a a a a a a a a a a a a"); // beyond the grid: not laid out
    f.table().rows[1].cells[1].gridSpan = 3;       // clamped to the grid
    f.table().rows[1].cells[2].merged = true;      // the span's placeholders
    f.table().rows[1].cells[3].merged = true;
    f.cellText(1, 1, u"bb");
    f.table().rows[2].height = 720;                // a minimum of 48 px
    const auto t = f.measure(600);
    ASSERT_EQ(t.rows.size(), 3u);
    ASSERT_EQ(t.rows[0].cells.size(), 3u);
    // 7.2 + 16 + 7.2
    EXPECT_NEAR(t.rows[0].height, 30.4, kTol);
    const auto& first = t.rows[0].cells[0];
    ASSERT_EQ(first.blocks.size(), 1u);
    EXPECT_NEAR(first.blocks[0].lines[0].fragments[0].x, 7.2, kTol);
    EXPECT_NEAR(first.blocks[0].lines[0].y, 7.2, kTol);
    const auto& spanned = t.rows[1].cells[1];
    EXPECT_EQ(spanned.columnSpan, 2);
    EXPECT_NEAR(spanned.width, 200, kTol);
    EXPECT_NEAR(spanned.blocks[0].lines[0].fragments[0].x, 100 + 7.2, kTol);
    EXPECT_EQ(t.rows[1].cells.size(), 2u);
    EXPECT_NEAR(t.rows[2].height, 48, kTol);
    EXPECT_NEAR(t.height, 30.4 + t.rows[1].height + 48, kTol);
}

TEST(TableLayout, SpanAsLargeAsAnIntStopsAtTheGrid)
{
    // The span is added to the cell's column before the grid clamps it.
    TableFixture f(1, 2, {1500, 1500});
    f.table().rows[0].cells[1].gridSpan = std::numeric_limits<int>::max();
    f.cellText(0, 1, u"bb");
    const auto t = f.measure(600);
    ASSERT_EQ(t.rows[0].cells.size(), 2u);
    EXPECT_EQ(t.rows[0].cells[1].columnSpan, 1);
    EXPECT_NEAR(t.rows[0].cells[1].width, 100, kTol);
}

TEST(TableLayout, VerticalAlignment)
{
    struct Case {
        std::string vAlign;
        int rowTwips; // explicit row height
        double down;
    };
    // Content 30.4 px; a 60 px row leaves 29.6 px.
    const Case cases[] = {
        {"top", 900, 0}, {"bottom", 900, 29.6}, {"center", 900, 14.8}, {"middle", 900, 14.8},
        {"bottom", 456, 0}, // 30.4 px row: no difference
    };
    for (const auto& c : cases) {
        TableFixture f(1, 1, {3000});
        f.table().rows[0].cells[0].vAlign = c.vAlign;
        f.table().rows[0].height = c.rowTwips;
        f.cellText(0, 0, u"a");
        const auto t = f.measure(600);
        EXPECT_NEAR(t.rows[0].cells[0].blocks[0].lines[0].y, 7.2 + c.down, kTol) << c.vAlign << " " << c.rowTwips;
    }
    // 0.01 px or less moves nothing.
    TableFixture tiny(1, 1, {3000});
    tiny.table().rows[0].cells[0].vAlign = "bottom";
    tiny.table().rows[0].height = 456; // 30.4 px
    tiny.cellText(0, 0, u"a");
    tiny.table().props.set("cellMargins", Json::object({{"bottom", 107.9}}));
    EXPECT_NEAR(tiny.measure(600).rows[0].cells[0].blocks[0].lines[0].y, 7.2, 1e-9);
}

TEST(TableLayout, VerticalMergeGrowsTheLastRow)
{
    TableFixture f(3, 2, {3000, 3000});
    f.table().rows[0].cells[0].vMerge = "restart";
    f.table().rows[1].cells[0].vMerge = "continue";
    f.table().rows[2].cells[0].vMerge = "continue";
    // Six lines of 16 px in the merged cell: 96 + 14.4 = 110.4 px.
    for (int i = 0; i < 6; ++i) f.cellText(0, 0, u"x");
    const auto t = f.measure(600);
    // Each row holds the empty-cell height: 7.2 + 16 + 7.2.
    EXPECT_NEAR(t.rows[0].height, 30.4, kTol);
    EXPECT_NEAR(t.rows[1].height, 30.4, kTol);
    EXPECT_NEAR(t.rows[2].height, 110.4 - 60.8, kTol);
    EXPECT_EQ(t.rows[0].cells[0].rowSpan, 3);
    EXPECT_NEAR(t.height, 110.4, kTol);
}

TEST(TableLayout, ContinueCellWithNoMergeAboveIsLaidOutAsItsOwnCell)
{
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> vMerges; // (row, value) of column 0
        std::vector<std::size_t> cellsPerRow;
    };
    const Case cases[] = {
        {"first row", {{0, "continue"}}, {2, 2}},
        {"under an ordinary cell", {{1, "continue"}}, {2, 2}},
        {"under a lone continue", {{0, "continue"}, {1, "continue"}}, {2, 2}},
        {"under a restart", {{0, "restart"}, {1, "continue"}}, {2, 1}},
    };
    for (const Case& c : cases) {
        TableFixture f(2, 2, {3000, 3000});
        for (const auto& [row, value] : c.vMerges) {
            f.table().rows[static_cast<std::size_t>(row)].cells[0].vMerge = value;
            f.table().rows[static_cast<std::size_t>(row)].cells[0].merged = value == "continue";
        }
        for (int r = 0; r < 2; ++r)
            for (int i = 0; i < 2; ++i) f.cellText(r, i, u"x");
        const auto t = f.measure(600);
        ASSERT_EQ(t.rows.size(), 2u) << c.name;
        for (std::size_t r = 0; r < 2; ++r) {
            ASSERT_EQ(t.rows[r].cells.size(), c.cellsPerRow[r]) << c.name << ", row " << r;
            EXPECT_EQ(t.rows[r].cells.back().column, 1) << c.name << ", row " << r;
            for (const auto& cell : t.rows[r].cells) EXPECT_EQ(cell.blocks.size(), 1u) << c.name << ", row " << r;
        }
    }
}

TEST(TableLayout, CellParagraphs)
{
    // Never hyphenated, whatever the section says; negative spacing counts 0.
    TableFixture f(1, 1, {1500});
    f.doc.sections.front().hyphenation = true;
    Block& p = f.cellText(0, 0, u"palabra palabra");
    const double plain = f.measure(600).rows[0].height;
    const TableLayout narrow = f.measure(100);
    for (const auto& line : narrow.rows[0].cells[0].blocks[0].lines) EXPECT_FALSE(line.hyphen);
    p.para = Json::object({{"before", -100000}, {"after", -100000}, {"line", 240}});
    EXPECT_NEAR(f.measure(600).rows[0].height, plain, 1e-9);
}

// A word longer than its cell ends each line at a soft hyphen whose head fits with the hyphen,
// and is cut between letters only where none fits; cells are never hyphenated, whatever the
// section says. 74.4 px less the margins leave 60 px: 7 letters, or 6 and the hyphen.
TEST(TableLayout, WordsLongerThanTheirCell)
{
    struct Case {
        const char* name;
        std::u16string text;
        std::vector<std::u16string> lines; // each line's text, with "-" where it shows a hyphen
    };
    const Case cases[] = {
        {"a soft hyphen past the line, two within", u"electrodo\u00ADm\u00E9s\u00ADticos", {u"electro", u"do\u00AD-", u"m\u00E9s\u00AD-", u"ticos"}},
        {"each head fits", u"bcd\u00ADfgh\u00ADjkl\u00ADmnp", {u"bcd\u00AD-", u"fgh\u00AD-", u"jkl\u00ADmnp"}},
        // The soft hyphen fits, the hyphen after it does not: the cut goes before "q".
        {"no head fits", u"bcdfghjklmnpq\u00ADrs", {u"bcdfghj", u"klmnp", u"q\u00ADrs"}},
    };
    for (const bool hyphenation : {false, true})
        for (const Case& c : cases) {
            TableFixture f(1, 1, {1500});
            f.doc.sections.front().hyphenation = hyphenation;
            f.cellText(0, 0, c.text);
            const TableLayout t = f.measure(74.4);
            std::vector<std::u16string> lines;
            for (const auto& line : t.rows[0].cells[0].blocks[0].lines) {
                std::u16string shown;
                for (const auto& fragment : line.fragments) shown += fragment.text.view();
                if (line.hyphen) shown += u"-";
                lines.push_back(shown);
            }
            EXPECT_EQ(lines, c.lines) << c.name << (hyphenation ? ", hyphenation on" : "");
        }
}

TEST(TableAutofit, Distribute)
{
    using R = ColumnWidthRange;
    struct Case {
        const char* name;
        std::vector<R> ranges;
        double available;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"room for the preferred widths", {{1000, 500, 200}, {2000, 800, 200}}, 5000, {1000, 2000}},
        // 500 + 500 x 1000 / 1700 and 800 + 1200 x 1000 / 1700.
        {"between minimum and preferred", {{1000, 500, 200}, {2000, 800, 200}}, 2300, {794, 1506}},
        {"exactly the minimums", {{1000, 500, 200}, {2000, 800, 200}}, 1300, {500, 800}},
        // f = (1000 - 400) / 900: 200 + 300 f and 200 + 600 f.
        {"below the minimums: toward the margins", {{1000, 500, 200}, {2000, 800, 200}}, 1000, {400, 600}},
        {"below the margins", {{1000, 500, 200}, {2000, 800, 200}}, 300, {284, 284}},
        {"no flex", {{200, 200, 200}, {200, 200, 200}}, 300, {284, 284}},
        {"nothing available", {{1000, 500, 200}}, 0, {1000}},
    };
    for (const auto& c : cases) EXPECT_EQ(distributeColumnWidths(c.ranges, c.available, 284), c.widths) << c.name;
}

TEST(TableAutofit, Columns)
{
    // Margins 7.2 + 7.2 px = 216 twips. Column 0: "aa bbbbbb" (68 px line, 48 px piece);
    // column 1: a tab and "c" (56 px line, 8 px piece).
    TableFixture f(1, 2);
    f.table().props.set("autofit", "contents");
    f.cellText(0, 0, u"aa bbbbbb");
    Block& second = f.cellText(0, 1, u"");
    second.runs.clear();
    second.runs.push_back(nolvar::model::makeTab());
    second.runs.push_back(nolvar::model::makeText(u"c", Json()));
    f.measure(600);
    const auto widths = f.impl().autofitColumnWidths(f.doc.blocks.front(), 600, 14.4);
    EXPECT_EQ(widths, (std::vector<int>{1020 + 216, 840 + 216}));
    // 900 twips are below the minimums (936 and 336): f = (900 - 432) / 840 of the way from the
    // margins, and the second column is raised to 284 twips.
    const auto narrow = f.impl().autofitColumnWidths(f.doc.blocks.front(), 60, 14.4);
    EXPECT_EQ(narrow, (std::vector<int>{617, 284}));
    // The table then scales the rounded widths down to the column.
    expectColumns(f.measure(60), {0, 60 * 617.0 / 901, 60});
}
