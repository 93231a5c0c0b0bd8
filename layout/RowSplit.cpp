#include "layout/RowSplit.h"

#include <algorithm>
#include <utility>

#include "layout/Page.h"

namespace nolvar::layout {

namespace {

// Where a cell is cut: its first line's y, the y of its first line that does not end within
// the room (negative when all do), the bottom of its lowest line, and whether a line stays;
// for what is left of a row, the index of the first line that moves on.
struct CellCut {
    double top = -1.0;
    double cut = -1.0;
    double bottom = 0.0;
    bool kept = false;
    std::size_t moving = 0;
};

bool endsPastRoom(double y, double height, double room) { return y + height > room + kPageFitTolerance; }

// A row cut over pages is taller than its room anyway: its cells' lines stand from the top in
// every part, without the move down that the vertical alignment gave them in the whole row,
// so that no part starts with a gap the cut carries on page after page.
double splitLift(const CellLayout& cell) { return cell.alignDown; }

bool movesOn(const CellCut& c, double y) { return c.cut >= 0.0 && y >= c.cut; }

// With `keepFirst` the first line never moves on, however tall.
CellCut measureCut(const std::vector<double>& y, const std::vector<double>& height, double room, bool keepFirst)
{
    CellCut c;
    for (std::size_t i = 0; i < y.size(); ++i) {
        if (c.top < 0.0) c.top = y[i];
        if (c.cut < 0.0 && endsPastRoom(y[i], height[i], room) && !(keepFirst && i == 0)) c.cut = y[i];
        c.bottom = std::max(c.bottom, y[i] + height[i]);
    }
    for (const double at : y)
        if (!movesOn(c, at)) {
            c.kept = true;
            break;
        }
    return c;
}

// A copy of `whole` without the member `part`, which stays where it is.
template <typename T, typename Part>
T copyWithout(T& whole, Part T::*part)
{
    Part kept = std::move(whole.*part);
    whole.*part = Part();
    T copy = whole;
    whole.*part = std::move(kept);
    return copy;
}

// The cut of the lines `lines` has left: it looks at the lines from the first left down to the
// first that does not end within the room, as the lines below it stand lower and go on too.
// With `keepFirst` the first line never moves on, however tall.
template <typename Lines>
CellCut measureLeft(const Lines& lines, double room, bool keepFirst)
{
    CellCut c;
    const std::size_t end = lines.y.size();
    c.moving = end;
    if (lines.start == end) return c;
    c.top = lines.yNow(lines.start);
    for (std::size_t i = lines.start; i < end; ++i) {
        if (!endsPastRoom(lines.yNow(i), lines.height[i], room) || (keepFirst && i == lines.start)) continue;
        c.cut = lines.yNow(i);
        // A line above it at the same height moves on with it.
        c.moving = i;
        while (c.moving > lines.start && lines.yNow(c.moving - 1) >= c.cut) --c.moving;
        break;
    }
    c.bottom = std::max(lines.yNow(end - 1) + lines.height[end - 1], 0.0);
    c.kept = c.moving > lines.start;
    return c;
}

} // namespace

bool RowRemainder::splits(const TableRowLayout& row, double room)
{
    bool kept = false;
    bool moved = false;
    std::vector<double> y;
    std::vector<double> height;
    for (const CellLayout& cell : row.cells) {
        y.clear();
        height.clear();
        for (const PageBlock& block : cell.blocks)
            for (const LayoutLine& line : block.lines) {
                y.push_back(line.y - splitLift(cell));
                height.push_back(line.height);
            }
        const CellCut c = measureCut(y, height, room, false);
        kept = kept || c.kept;
        moved = moved || c.cut >= 0.0;
    }
    return kept && moved;
}

RowRemainder::RowRemainder(const TableRowLayout& row) : row_(row)
{
    cells_.resize(row_.cells.size());
    for (std::size_t c = 0; c < row_.cells.size(); ++c) {
        CellLines& lines = cells_[c];
        lines.shift = splitLift(row_.cells[c]);
        const std::vector<PageBlock>& blocks = row_.cells[c].blocks;
        for (std::size_t b = 0; b < blocks.size(); ++b)
            for (std::size_t l = 0; l < blocks[b].lines.size(); ++l) {
                lines.block.push_back(static_cast<std::uint32_t>(b));
                lines.line.push_back(static_cast<std::uint32_t>(l));
                lines.y.push_back(blocks[b].lines[l].y);
                lines.height.push_back(blocks[b].lines[l].height);
            }
    }
}

TableRowLayout RowRemainder::shell() { return copyWithout(row_, &TableRowLayout::cells); }

CellLayout RowRemainder::cellShell(std::size_t c) { return copyWithout(row_.cells[c], &CellLayout::blocks); }

std::vector<PageBlock> RowRemainder::takeLines(std::size_t c, std::size_t from, std::size_t to)
{
    std::vector<PageBlock> out;
    const CellLines& lines = cells_[c];
    std::vector<PageBlock>& blocks = row_.cells[c].blocks;
    std::size_t open = blocks.size();
    for (std::size_t i = from; i < to; ++i) {
        PageBlock& block = blocks[lines.block[i]];
        if (out.empty() || open != lines.block[i]) {
            out.push_back(copyWithout(block, &PageBlock::lines));
            open = lines.block[i];
        }
        LayoutLine& line = out.back().lines.emplace_back(std::move(block.lines[lines.line[i]]));
        line.y = lines.yNow(i);
    }
    return out;
}

bool RowRemainder::cutOff(double room, TableRowLayout& first, bool keepFirst)
{
    std::vector<CellCut> cuts;
    cuts.reserve(cells_.size());
    bool kept = false;
    bool moved = false;
    for (const CellLines& lines : cells_) {
        cuts.push_back(measureLeft(lines, room, keepFirst));
        kept = kept || cuts.back().kept;
        moved = moved || cuts.back().cut >= 0.0;
    }
    if (!kept || !moved) return false;

    first = shell();
    first.height = room;
    double secondHeight = 0.0;
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        const CellCut& cut = cuts[c];
        CellLines& lines = cells_[c];
        CellLayout& part = first.cells.emplace_back(cellShell(c));
        part.blocks = takeLines(c, lines.start, cut.moving);
        // A first line kept past the room: the part reaches down to hold it.
        if (keepFirst && lines.start < lines.y.size() &&
            endsPastRoom(lines.yNow(lines.start), lines.height[lines.start], room))
            first.height = std::max(first.height, lines.yNow(lines.start) + lines.height[lines.start]);

        // What moves on goes up to the cell's first line; the rest of the cell's lines leave.
        lines.start = cut.moving;
        if (cut.cut >= 0.0) lines.shift += cut.cut - cut.top;
        // What is left goes on past the break, away from the cell above that drew this one.
        row_.cells[c].drawnAbove = false;
        if (cut.cut < 0.0) continue;
        CellLayout& cell = row_.cells[c];
        secondHeight = std::max(secondHeight, cut.bottom - (cut.cut - cut.top) + std::max(cell.height - cut.bottom, 0.0));
        // The rest may be cut again: its cell is as tall as what moved into it.
        cell.height = std::max(cell.height - (cut.cut - cut.top), 0.0);
    }
    row_.height = std::min(secondHeight, row_.height);
    cut_ = true;
    return true;
}

TableRowLayout RowRemainder::take()
{
    TableRowLayout rest = shell();
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        CellLayout& cell = rest.cells.emplace_back(cellShell(c));
        cell.blocks = takeLines(c, cells_[c].start, cells_[c].y.size());
    }
    cells_.clear();
    return rest;
}

} // namespace nolvar::layout
