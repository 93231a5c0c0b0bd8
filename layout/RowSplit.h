// RowSplit: a table row taller than the room it has, cut at line boundaries of its cells,
// page after page. Each cell keeps the lines that end within the room and hands the others,
// moved up to the cell's first line, to what is left of the row.
//
// A cell of many paragraphs runs over many pages, and every cut moves all the lines still
// left: the part left keeps those lines' positions apart from the lines themselves, as
// measured, with one offset for all of them, so a cut looks only at the lines its part keeps
// and the one it stops at, and each line is copied once, when its part is placed. A cell's
// lines stack down, each below the one before: those that go on are the ones from the first
// that does not end within the room, and the lowest is the last. A cut row's cells stand from
// its top in every part, whatever their vertical alignment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "layout/TableLayout.h"

namespace nolvar::layout {

class RowRemainder {
public:
    // Whether `row` cut at `room` keeps a line and moves one; otherwise it goes whole.
    static bool splits(const TableRowLayout& row, double room);

    // What is left of `row`: all of it to begin with (copied).
    explicit RowRemainder(const TableRowLayout& row);

    // The height of what is left.
    double height() const { return row_.height; }
    // Whether a part was cut off yet.
    bool cut() const { return cut_; }

    // Cuts the part that ends within `room` off into `first` (as tall as the room) and keeps
    // the rest. False, with nothing changed, when no line would stay or none would move. With
    // `keepFirst` (the part opens its page or column) each cell keeps its first line left
    // however tall, as the first line of a page does: it runs past the room, the part grows to
    // hold it, and the lines after it go on.
    bool cutOff(double room, TableRowLayout& first, bool keepFirst = false);

    // What is left, as a row; the remainder is spent.
    TableRowLayout take();

private:
    struct CellLines {
        // Per line, in order: where it lies in the cell's blocks and its position as measured.
        std::vector<std::uint32_t> block;
        std::vector<std::uint32_t> line;
        std::vector<double> y;
        std::vector<double> height;
        // The first line left, and how far the lines left moved up since they were measured.
        std::size_t start = 0;
        double shift = 0.0;

        double yNow(std::size_t i) const { return y[i] - shift; }
    };

    // Copies of the row and of a cell without their cells and blocks.
    TableRowLayout shell();
    CellLayout cellShell(std::size_t c);
    // The cell's blocks holding the lines `from` to `to` (not included) of cell `c`, in order.
    std::vector<PageBlock> takeLines(std::size_t c, std::size_t from, std::size_t to);

    TableRowLayout row_; // the lines' own y are stale; `cells_` holds the current ones
    std::vector<CellLines> cells_;
    bool cut_ = false;
};

} // namespace nolvar::layout
