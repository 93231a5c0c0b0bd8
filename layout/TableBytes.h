// What a table's rows hold on the heap beside their lines, charged against the command's work
// budget (core/WorkBudget.h) where the layout builds them: each measured row with its cells and
// their blocks' entries, and each row placed on a page with its cells. A cell carries its
// borders, fill and alignment, so a table of many small cells holds several times what its
// lines do. The lines themselves are charged as paragraphs finish them (LineBytes.h).
#pragma once

#include <cstdint>

#include "layout/Page.h"
#include "layout/TableLayout.h"

namespace nolvar::layout {

// A measured row: its record, its cells with their texts, and each cell block's entry and list
// of lines (the lines' own records apart).
std::uint64_t tableRowBytes(const TableRowLayout& row);

// A row placed on a page: its record in the page's list, its cells and column edges.
std::uint64_t placedRowBytes(const PlacedTable& row);

} // namespace nolvar::layout
