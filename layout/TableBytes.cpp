/*
 * Estimates heap use from container capacities rather than sizes, because spare room is held
 * memory too. Both public functions add up a record, its lists and the texts inside it, sharing
 * the helpers for strings and borders.
 */
#include "layout/TableBytes.h"

#include <string>

namespace nolvar::layout {

namespace {

constexpr std::uint64_t kOverhead = 16; // what the allocator adds to every block

std::uint64_t textBytes(const std::string& text)
{
    // Up to 15 characters are taken to sit inside the string object itself. A capacity of 31
    // counts 31 + 1 for the terminator + 16 = 48.
    return text.capacity() > 15 ? text.capacity() + 1 + kOverhead : 0;
}

std::uint64_t bordersBytes(const model::BorderSet& borders)
{
    std::uint64_t bytes = 0;
    for (const auto* side : {&borders.top, &borders.left, &borders.bottom, &borders.right})
        if (*side) bytes += textBytes((*side)->style) + textBytes((*side)->color);
    return bytes;
}

} // namespace

std::uint64_t tableRowBytes(const TableRowLayout& row)
{
    // The row lives in the table's list, grown by doubling: a quarter more on average.
    std::uint64_t bytes = sizeof(TableRowLayout) * 5 / 4 + row.cells.capacity() * sizeof(CellLayout) + kOverhead;
    for (const CellLayout& cell : row.cells) {
        bytes += textBytes(cell.vAlign) + textBytes(cell.fill) + bordersBytes(cell.borders);
        bytes += cell.blocks.capacity() * sizeof(PageBlock) + kOverhead;
        // Only unused line slots count here: capacity 8 holding 5 lines adds 3 records, as the
        // used ones are charged elsewhere.
        for (const PageBlock& block : cell.blocks)
            bytes += textBytes(block.blockId) + (block.lines.capacity() - block.lines.size()) * sizeof(LayoutLine) +
                     kOverhead;
    }
    return bytes;
}

std::uint64_t placedRowBytes(const PlacedTable& row)
{
    std::uint64_t bytes = sizeof(PlacedTable) * 5 / 4 + textBytes(row.tableId) + textBytes(row.borders) +
                          textBytes(row.borderColor);
    bytes += row.cells.capacity() * sizeof(PlacedCell) + kOverhead;
    for (const PlacedCell& cell : row.cells) bytes += textBytes(cell.fill) + bordersBytes(cell.borders);
    return bytes + row.columnX.capacity() * sizeof(double) + kOverhead;
}

} // namespace nolvar::layout
