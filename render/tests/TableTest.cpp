// Table rows on a recording canvas: fills before every line, the shared-edge rule, row spans
// cut by a page, grid lines by border mode and where borders replace them.
#include <gtest/gtest.h>

#include <algorithm>

#include "render/tests/RenderFixtures.h"
#include "testing/ChildProcess.h"
#include "testing/Growth.h"
#include "testing/HermeticFonts.h"

namespace nolvar::test {
namespace {

model::Border border(int sz, std::string color = "auto", std::string style = "single")
{
    model::Border b;
    b.style = std::move(style);
    b.sz = sz;
    b.color = std::move(color);
    return b;
}

layout::PlacedCell cell(double x, double width, std::string fill = {})
{
    layout::PlacedCell c;
    c.x = x;
    c.width = width;
    c.fill = std::move(fill);
    return c;
}

layout::PlacedCell boxed(double x, double width, int sz, std::string fill = {})
{
    layout::PlacedCell c = cell(x, width, std::move(fill));
    c.borders.top = c.borders.left = c.borders.bottom = c.borders.right = border(sz);
    return c;
}

layout::PlacedTable row(int index, double y, double height, std::vector<layout::PlacedCell> cells,
                        std::string mode = "grid", std::string id = "t1")
{
    layout::PlacedTable r;
    r.tableId = std::move(id);
    r.row = index;
    r.y = y;
    r.height = height;
    r.cells = std::move(cells);
    r.borders = std::move(mode);
    return r;
}

// The fills and lines the rows drew (no text is on these pages).
std::vector<std::string> drawn(const RecordingCanvas& canvas)
{
    std::vector<std::string> out;
    for (const std::string& line : canvas.lines)
        if ((line.rfind("fillRect ", 0) == 0 || line.rfind("stroke ", 0) == 0) &&
            line != "fillRect 0 0 793.7 1122.5 #FFFFFFFF")
            out.push_back(line);
    return out;
}

std::vector<std::string> paint(std::vector<layout::PlacedTable> rows, const render::PaintOptions& options = {})
{
    layout::Page page = a4Page();
    page.tables = std::move(rows);
    return drawn(record({}, page, options));
}

class TableTest : public HermeticFonts {};

TEST_F(TableTest, FillsOfAllRowsComeBeforeAnyLine)
{
    // Banded rows: the border between rows 0 and 1 is centred on their edge (y 130) and must
    // stay whole over the second row's fill.
    const std::vector<std::string> calls =
        paint({row(0, 100, 30, {boxed(0, 100, 12)}), row(1, 130, 30, {boxed(0, 100, 12, "#DDEBF7")})});
    const std::vector<std::string> expected = {
        "fillRect 96 130 100 30 #FFDDEBF7",
        // row 0: top, left, bottom (shared: 2 px from 129 to 131), right
        "fillRect 96 100 100 2 #FF201F1E", "fillRect 96 100 2 30 #FF201F1E", "fillRect 96 129 100 2 #FF201F1E",
        "fillRect 194 100 2 30 #FF201F1E",
        // row 1: its top is row 0's bottom
        "fillRect 96 130 2 30 #FF201F1E", "fillRect 96 158 100 2 #FF201F1E", "fillRect 194 130 2 30 #FF201F1E",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(TableTest, SharedEdgesArePaintedOnceAtTheLargerWidth)
{
    struct Case {
        const char* name;
        std::vector<layout::PlacedTable> rows;
        std::vector<std::string> calls;
    };
    // Side by side: the left cell's right border of sz 4 (red) beside the right cell's left
    // border of sz 12 (green): one 2 px red line centred on x 196.
    layout::PlacedCell left = cell(0, 100), right = cell(100, 100);
    left.borders.right = border(4, "#FF0000");
    right.borders.left = border(12, "#00FF00");
    // The same in the left cell's dotted style.
    layout::PlacedCell dottedLeft = left;
    dottedLeft.borders.right->style = "dotted";
    // Stacked: the widest of two overlapping cells below faces the cell above.
    layout::PlacedCell upper = cell(0, 200);
    upper.borders.bottom = border(2, "#0000FF");
    layout::PlacedCell lowerA = cell(0, 100), lowerB = cell(100, 100);
    lowerA.borders.top = border(8);
    lowerB.borders.top = border(18);
    // An explicit "none" neighbour is no neighbour: the border stays inside its cell.
    layout::PlacedCell noneRight = right;
    noneRight.borders.left = border(12, "auto", "none");
    // A cell of the same table and row index elsewhere on the page does not touch.
    layout::PlacedCell far = cell(0, 200);
    far.borders.top = border(24);

    const std::vector<Case> cases = {
        {"sz 4 beside sz 12", {row(0, 100, 30, {left, right})}, {"fillRect 195 100 2 30 #FFFF0000"}},
        {"in the left cell's style", {row(0, 100, 30, {dottedLeft, right})},
         {"stroke 196 100 0 30 2 #FFFF0000 dashes=2,2"}},
        {"widest overlapping cell below", {row(0, 100, 30, {upper}), row(1, 130, 30, {lowerA, lowerB})},
         {"fillRect 96 128.5 200 3 #FF0000FF"}},
        {"explicit none beside", {row(0, 100, 30, {left, noneRight})}, {"fillRect 195.25 100 0.75 30 #FFFF0000"}},
        {"same row index not touching", {row(0, 100, 30, {upper}), row(1, 400, 30, {far})},
         {"fillRect 96 129.25 200 0.75 #FF0000FF", "fillRect 96 400 200 4 #FF201F1E"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> calls = paint(c.rows);
        // Grid lines (1 px, grid colour) are not the subject here.
        std::erase_if(calls, [](const std::string& s) { return s.find("#FFA6A6A6") != std::string::npos; });
        EXPECT_EQ(calls, c.calls) << c.name;
    }
}

TEST_F(TableTest, RowSpansEndWhereThePageEnds)
{
    layout::PlacedCell spanning = cell(0, 100, "#FFF2CC");
    spanning.rowSpan = 3;
    const layout::PlacedCell plain = cell(100, 100, "#DDEBF7");
    struct Case {
        const char* name;
        std::vector<layout::PlacedTable> rows;
        std::string fill;
    };
    const std::vector<Case> cases = {
        {"third row on the next page", {row(4, 100, 30, {spanning, plain}), row(5, 130, 20, {plain})},
         "fillRect 96 100 100 50 #FFFFF2CC"},
        {"all three rows here", {row(4, 100, 30, {spanning}), row(5, 130, 20, {}), row(6, 150, 25, {})},
         "fillRect 96 100 100 75 #FFFFF2CC"},
        {"the next row of another table", {row(4, 100, 30, {spanning}), row(5, 130, 20, {}, "grid", "t2")},
         "fillRect 96 100 100 30 #FFFFF2CC"},
        {"the next row after a gap", {row(4, 100, 30, {spanning}), row(5, 131, 20, {})},
         "fillRect 96 100 100 30 #FFFFF2CC"},
        {"within half a pixel", {row(4, 100, 30, {spanning}), row(5, 130.4, 20, {})},
         "fillRect 96 100 100 50 #FFFFF2CC"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> calls = paint(c.rows);
        ASSERT_FALSE(calls.empty()) << c.name;
        EXPECT_EQ(calls.front(), c.fill) << c.name;
    }
}

TEST_F(TableTest, GridLinesByModeAndWhereBordersStandInstead)
{
    render::PaintOptions screen;
    render::PaintOptions printing;
    printing.printing = true;
    render::PaintOptions hidden;
    hidden.showTableGridlines = false;

    layout::PlacedTable blue = row(0, 100.4, 30, {cell(0, 100)});
    blue.borderColor = "#0000FF";
    layout::PlacedCell topNone = cell(0, 100);
    topNone.borders.top = border(0, "auto", "none");
    layout::PlacedCell withRight = cell(0, 100);
    withRight.borders.right = border(0);
    layout::PlacedCell withBottom = cell(0, 100);
    withBottom.borders.bottom = border(0);

    struct Case {
        const char* name;
        std::vector<layout::PlacedTable> rows;
        render::PaintOptions options;
        std::vector<std::string> calls;
    };
    const std::vector<Case> cases = {
        {"grid on whole pixels", {row(0, 100.4, 30, {cell(0, 100.5)})}, screen,
         {"fillRect 96 100 101.5 1 #FFA6A6A6", "fillRect 96 130 101.5 1 #FFA6A6A6", "fillRect 96 100.4 1 31 #FFA6A6A6",
          "fillRect 197 100.4 1 31 #FFA6A6A6"}},
        {"grid is printed", {row(0, 100, 30, {cell(0, 100)})}, printing,
         {"fillRect 96 100 101 1 #FFA6A6A6", "fillRect 96 130 101 1 #FFA6A6A6", "fillRect 96 100 1 31 #FFA6A6A6",
          "fillRect 196 100 1 31 #FFA6A6A6"}},
        {"table colour", {blue}, screen,
         {"fillRect 96 100 101 1 #FF0000FF", "fillRect 96 130 101 1 #FF0000FF", "fillRect 96 100.4 1 31 #FF0000FF",
          "fillRect 196 100.4 1 31 #FF0000FF"}},
        {"horizontal only", {row(0, 100, 30, {cell(0, 100)}, "horizontal")}, screen,
         {"fillRect 96 100 101 1 #FFA6A6A6", "fillRect 96 130 101 1 #FFA6A6A6"}},
        {"borderless on screen: dashed light lines", {row(0, 100, 30, {cell(0, 100)}, "none")}, screen,
         {"stroke 96 100.5 101 0 1 #FFD9D9D9 dashes=3,3", "stroke 96 130.5 101 0 1 #FFD9D9D9 dashes=3,3",
          "stroke 96.5 100 0 31 1 #FFD9D9D9 dashes=3,3", "stroke 196.5 100 0 31 1 #FFD9D9D9 dashes=3,3"}},
        {"borderless printed: nothing", {row(0, 100, 30, {cell(0, 100)}, "none")}, printing, {}},
        {"borderless with gridlines off: nothing", {row(0, 100, 30, {cell(0, 100)}, "none")}, hidden, {}},
        {"an explicit none top takes the grid's place", {row(0, 100, 30, {topNone}, "none")}, screen,
         {"stroke 96 130.5 101 0 1 #FFD9D9D9 dashes=3,3", "stroke 96.5 100 0 31 1 #FFD9D9D9 dashes=3,3",
          "stroke 196.5 100 0 31 1 #FFD9D9D9 dashes=3,3"}},
        {"the neighbour's border on the left", {row(0, 100, 30, {withRight, cell(100, 50)})}, screen,
         {"fillRect 96 100 101 1 #FFA6A6A6", "fillRect 96 130 101 1 #FFA6A6A6", "fillRect 96 100 1 31 #FFA6A6A6",
          "fillRect 195.25 100 0.75 30 #FF201F1E", "fillRect 196 100 51 1 #FFA6A6A6", "fillRect 196 130 51 1 #FFA6A6A6",
          "fillRect 246 100 1 31 #FFA6A6A6"}},
        {"the row above's border", {row(0, 100, 30, {withBottom}, "horizontal"), row(1, 130, 30, {cell(0, 100)}, "horizontal")},
         screen,
         {"fillRect 96 100 101 1 #FFA6A6A6", "fillRect 96 129.25 100 0.75 #FF201F1E", "fillRect 96 160 101 1 #FFA6A6A6"}},
    };
    for (const Case& c : cases) EXPECT_EQ(paint(c.rows, c.options), c.calls) << c.name;
}

TEST_F(TableTest, ThousandsOfRowsFindTheirNeighboursQuickly)
{
    // 40,000 bordered rows of 0.02 px, each cell spanning two rows, on one page: the time grows
    // with the rows, not with rows times rows.
    expectLinearGrowth("thin rows", [](std::size_t rows) {
        layout::Page page = a4Page();
        for (int i = 0; i < static_cast<int>(rows); ++i) {
            layout::PlacedCell c = boxed(0, 100, 4, i % 2 ? "#DDEBF7" : "");
            c.rowSpan = 2;
            page.tables.push_back(row(i, 100 + i * 0.02, 0.02, {c, boxed(100, 100, 8)}));
        }
        const RecordingCanvas canvas = record({}, page);
        return canvas.lines.size() > 5 * rows;
    }, underSanitizer() ? 1250 : 5000);
}

} // namespace
} // namespace nolvar::test
