// Table rows: cell fills, grid lines and cell borders. The page's rows are found by (table id,
// row) in an index built once per page, so a page of thousands of thin rows finds its
// neighbours without scanning; a row's neighbouring cells are found by binary search when its
// cells stand left to right, as the layout places them.
//
// All the page's fills come before any line: a border shared by two rows is centred on their
// edge, and the lower row's fill must not cover its lower half.
#include <algorithm>
#include <cmath>
#include <limits>

#include "model/Tables.h"
#include "render/Borders.h"
#include "render/PageRenderer.h"
#include "render/Palette.h"

namespace nolvar::render::detail {

namespace {

// Paints the table rows placed on a page in two passes, fills and then lines. Both passes look for
// the row directly above or below through an index built on first use, which holds pointers into
// the page's table list, so that list must stay as it is once painting starts. The neighbours
// serve two ends: the height of a cell that spans rows, and the choice of which cell draws an edge
// that two cells share. An edge with no border of its own gets a grid line, where the row's border
// setting and the options allow one.
enum Side { Top = 0, Left = 1, Bottom = 2, Right = 3 };

// Returns a reference into the cell, so it must not outlive the cell. Any side value other than
// Top, Left or Bottom reads the right border.
const std::optional<model::Border>& borderOf(const layout::PlacedCell& cell, int side)
{
    switch (side) {
    case Top: return cell.borders.top;
    case Left: return cell.borders.left;
    case Bottom: return cell.borders.bottom;
    default: return cell.borders.right;
    }
}

// A border that draws a line: present and not the explicit "none".
bool drawsLine(const std::optional<model::Border>& border) { return border && !model::isNoneBorder(border); }

// Half a unit of slack at both ends keeps cells that merely touch from counting. With a cell
// spanning 0 to 100, a cell starting at 100 fails the first test (100 < 99.5), and one starting at
// 99 passes if it is wide enough.
bool overlaps(const layout::PlacedCell& other, const layout::PlacedCell& cell)
{
    return other.x < cell.x + cell.width - 0.5 && other.x + other.width > cell.x + 0.5;
}

// Tells whether forOverlapping may use its fast path. Right edges must not decrease for its binary
// search, and left edges must not decrease for its early stop. The comparisons are negated so that
// a NaN met between two cells counts as out of order and leads to the full scan.
bool cellsInOrder(const layout::PlacedTable& row)
{
    const auto& cells = row.cells;
    for (std::size_t i = 1; i < cells.size(); ++i)
        if (!(cells[i - 1].x <= cells[i].x) || !(cells[i - 1].x + cells[i - 1].width <= cells[i].x + cells[i].width))
            return false;
    return true;
}

// Calls `visit` for every cell of `other` that overlaps `cell` horizontally, left to right.
template <typename Visit> void forOverlapping(const PageRenderer::IndexedRow& other, const layout::PlacedCell& cell, Visit visit)
{
    const auto& cells = other.row->cells;
    // Without sorted edges neither the binary search nor the early stop holds, so each cell is
    // tested, in stored order.
    if (!other.cellsInOrder) {
        for (const layout::PlacedCell& c : cells)
            if (overlaps(c, cell)) visit(c);
        return;
    }
    // The first cell whose right edge passes the cell's left edge; the overlap ends at the
    // first cell that starts past its right edge.
    const auto first = std::partition_point(cells.begin(), cells.end(),
                                            [&](const layout::PlacedCell& c) { return !(c.x + c.width > cell.x + 0.5); });
    // With cells at 0–100, 100–200 and 200–300 checked against a cell at 100–200, the search lands
    // on the second, whose right edge passes 100.5. The third starts at 200, not below 199.5, and
    // ends the loop.
    for (auto it = first; it != cells.end() && it->x < cell.x + cell.width - 0.5; ++it)
        if (overlaps(*it, cell)) visit(*it);
}

} // namespace

void PageRenderer::indexTableRows()
{
    if (tableRowsIndexed) return;
    tableRowsIndexed = true;
    // A list is kept under each key because the same table id and row number can occur more than
    // once on a page. Sortedness is worked out here once, so that later lookups need not check it
    // again.
    for (const layout::PlacedTable& row : page.tables)
        tableRows[{std::string_view(row.tableId), row.row}].push_back({&row, cellsInOrder(row)});
}

// Finds the row `delta` rows away (1 below, -1 above) that also touches this one on the page. The
// matching id and number are not enough, because the caller treats the two rows as sharing an
// edge. Returns null when there is none; the pointer leads into the index.
const PageRenderer::IndexedRow* PageRenderer::adjacentIndexed(const layout::PlacedTable& row, int delta)
{
    indexTableRows();
    // Widened before adding, so that a row number at the limit of int does not overflow; a result
    // outside int simply has no neighbour.
    const long long wanted = static_cast<long long>(row.row) + delta;
    if (wanted < std::numeric_limits<int>::min() || wanted > std::numeric_limits<int>::max()) return nullptr;
    const auto it = tableRows.find({std::string_view(row.tableId), static_cast<int>(wanted)});
    if (it == tableRows.end()) return nullptr;
    for (const IndexedRow& other : it->second) {
        if (other.row == &row) continue;
        // The distance between the facing edges. Looking down from a row at y 100 with height 20,
        // a row at 120 gives 0 and matches, while one at 123 gives -3 and does not.
        const double gap = delta > 0 ? row.y + row.height - other.row->y : row.y - (other.row->y + other.row->height);
        if (std::fabs(gap) < 0.5) return &other;
    }
    return nullptr;
}

const layout::PlacedTable* PageRenderer::adjacentRow(const layout::PlacedTable& row, int delta)
{
    const IndexedRow* found = adjacentIndexed(row, delta);
    return found ? found->row : nullptr;
}

// Returns the border that the neighbour across `side` has on the same edge, or nothing if it draws
// no line there. Left and right neighbours are taken by their index in the row; upper and lower
// ones are found by horizontal overlap.
std::optional<model::Border> PageRenderer::neighbourBorder(const layout::PlacedTable& row, std::size_t cellIndex, int side)
{
    const auto& cells = row.cells;
    if (cellIndex >= cells.size()) return std::nullopt;
    if (side == Left) {
        if (cellIndex == 0 || !drawsLine(cells[cellIndex - 1].borders.right)) return std::nullopt;
        return cells[cellIndex - 1].borders.right;
    }
    if (side == Right) {
        if (cellIndex + 1 >= cells.size() || !drawsLine(cells[cellIndex + 1].borders.left)) return std::nullopt;
        return cells[cellIndex + 1].borders.left;
    }
    const IndexedRow* other = adjacentIndexed(row, side == Top ? -1 : 1);
    if (!other) return std::nullopt;
    const int facing = side == Top ? Bottom : Top;
    const model::Border* best = nullptr;
    forOverlapping(*other, cells[cellIndex], [&](const layout::PlacedCell& c) {
        // A wide cell can face several cells. The border with the largest sz wins, and the first
        // visited wins a tie: facing sz 4 and 12, the answer is 12.
        const auto& border = borderOf(c, facing);
        if (drawsLine(border) && (!best || border->sz > best->sz)) best = &*border;
    });
    if (!best) return std::nullopt;
    return *best;
}

// Adds up the heights of the rows a cell spans by stepping down from row to row. Heights of 20, 20
// and 30 with a rowSpan of 3 give 70. The walk stops at the first row with no touching successor
// on the page, so the result covers just the part placed here.
double PageRenderer::cellHeight(const layout::PlacedTable& row, const layout::PlacedCell& cell)
{
    double height = row.height;
    const layout::PlacedTable* current = &row;
    for (int k = 1; k < cell.rowSpan; ++k) {
        current = adjacentRow(*current, 1);
        if (!current) break;
        height += current->height;
    }
    return height;
}

void PageRenderer::paintTables()
{
    for (const layout::PlacedTable& row : page.tables) paintTableFills(row);
    for (const layout::PlacedTable& row : page.tables) paintTableLines(row);
}

void PageRenderer::paintTableFills(const layout::PlacedTable& row)
{
    for (const layout::PlacedCell& cell : row.cells) {
        if (cell.fill.empty() || cell.fill == "auto") continue;
        const float g = static_cast<float>(cell.x) + contentLeft;
        canvas.fillRect({g, static_cast<float>(row.y), static_cast<float>(cell.width), static_cast<float>(cellHeight(row, cell))},
                        colorFromString(cell.fill, juce::Colours::transparentBlack));
    }
}

// Each cell is handled in two steps: grid lines for edges where neither side states a border, then
// the cell's own borders over them.
void PageRenderer::paintTableLines(const layout::PlacedTable& row)
{
    const bool borderless = row.borders == "none";
    const bool horizontalOnly = row.borders == "horizontal";
    // A row with borders "none" still gets grid lines when the option asks for them, but not in
    // print. They are dashed and use their own colour.
    const bool gridLines = !borderless || (options.showTableGridlines && !options.printing);
    const juce::Colour gridColour = borderless               ? gridlineColour
                                    : !row.borderColor.empty() ? colorFromString(row.borderColor, tableGridColour)
                                                               : tableGridColour;
    const IndexedRow* above = adjacentIndexed(row, -1);
    const IndexedRow* below = adjacentIndexed(row, 1);
    // Tests whether a border is stated, not whether it draws: an explicit "none" on the facing
    // cell also counts and suppresses the grid line.
    const auto facingPresent = [&](const IndexedRow* other, const layout::PlacedCell& cell, int facing) {
        bool present = false;
        if (other)
            forOverlapping(*other, cell, [&](const layout::PlacedCell& c) { present = present || borderOf(c, facing).has_value(); });
        return present;
    };

    const auto& cells = row.cells;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        const layout::PlacedCell& cell = cells[i];
        const float g = static_cast<float>(cell.x) + contentLeft;
        const float right = static_cast<float>(cell.width) + g;
        const float w = right - g;
        const float y = static_cast<float>(row.y);
        const float j = static_cast<float>(cellHeight(row, cell));

        if (gridLines) {
            const auto horizontalGrid = [&](float at) {
                if (borderless) {
                    juce::Path segment;
                    // The half-pixel offset centres the 1-wide stroke on a pixel row. At 120 it
                    // covers 120 to 121, the same band the solid branch fills.
                    segment.startNewSubPath(g, at + 0.5f);
                    segment.lineTo(right + 1, at + 0.5f);
                    canvas.strokePath(segment, 1, gridColour, {3, 3}, false);
                } else {
                    // The extra 1 in length fills the corner pixel where this line meets the
                    // vertical one at the right edge.
                    canvas.fillRect({g, at, w + 1, 1}, gridColour);
                }
            };
            const auto verticalGrid = [&](float at) {
                if (borderless) {
                    juce::Path segment;
                    segment.startNewSubPath(at + 0.5f, y);
                    segment.lineTo(at + 0.5f, y + j + 1);
                    canvas.strokePath(segment, 1, gridColour, {3, 3}, false);
                } else {
                    canvas.fillRect({at, y, 1, j + 1}, gridColour);
                }
            };
            if (!cell.borders.top && !facingPresent(above, cell, Bottom)) horizontalGrid(std::round(y));
            if (!cell.borders.bottom && !facingPresent(below, cell, Top)) horizontalGrid(std::round(y + j));
            // The horizontal setting removes vertical grid lines only; borders set on the cells
            // themselves are still drawn below.
            if (!horizontalOnly) {
                if (!cell.borders.left && !(i > 0 && cells[i - 1].borders.right)) verticalGrid(std::round(g));
                if (!cell.borders.right && !(i + 1 < cells.size() && cells[i + 1].borders.left))
                    verticalGrid(std::round(right));
            }
        }

        for (int side : {Top, Left, Bottom, Right}) {
            const auto& border = borderOf(cell, side);
            if (!drawsLine(border)) continue;
            const std::optional<model::Border> neighbour = neighbourBorder(row, i, side);
            // The cell above or on the left paints a shared edge.
            if (neighbour && (side == Top || side == Left)) continue;
            float width = cellBorderWidth(*border);
            float off = 0;
            // A shared border takes the wider of the two widths and is centred on the edge, with
            // this cell's style and colour. For a bottom edge at 120 and a width of 4, `off` is 2
            // and the line covers 118 to 122. Without a neighbour's border it stays inside the
            // cell, 116 to 120.
            if (neighbour) {
                width = std::max(width, cellBorderWidth(*neighbour));
                off = width / 2;
            }
            juce::Rectangle<float> rect;
            switch (side) {
            case Top: rect = {g, y, w, width}; break;
            case Left: rect = {g, y, width, j}; break;
            case Bottom: rect = {g, y + j - width + off, w, width}; break;
            default: rect = {g + w - width + off, y, width, j}; break;
            }
            drawBorderLine(rect, side == Top || side == Bottom, borderKindFromWord(border->style), borderColour(*border));
        }
    }
}

} // namespace nolvar::render::detail
