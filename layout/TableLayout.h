// Table layout: a table block measured into rows and cells before pagination: the grid of
// column boundaries (from "cols", equal shares, or fitted to the contents), each cell's
// paragraphs broken into lines at the cell's text width, row heights from the tallest cell, an
// explicit minimum and vertical merges, and vertical alignment inside the row. Borders take no
// space. Nothing here knows about pages.
#pragma once

#include <string>
#include <vector>

#include "core/Json.h"
#include "layout/Page.h"
#include "model/Props.h"

namespace nolvar::layout {

struct CellLayout {
    int column = 0;     // first grid column
    int columnSpan = 1; // clamped to the grid
    double x = 0.0;     // from the table origin, offsetX included
    double width = 0.0;
    int rowSpan = 1;
    // One block per paragraph; line y from the row's top, x from the table origin.
    std::vector<PageBlock> blocks;
    double height = 0.0; // content height, cell margins included
    std::string vAlign;
    // How far the vertical alignment moved the lines down from the row's top (in `blocks`).
    double alignDown = 0.0;
    std::string fill;
    model::BorderSet borders;
    // The lower part of a merged cell that a row above on the same page draws, box, fill and
    // borders: only its lines are placed, so no edge is drawn across the merged cell.
    bool drawnAbove = false;
};

struct TableRowLayout {
    int row = 0;
    double height = 0.0;
    std::vector<CellLayout> cells;
};

struct TableLayout {
    std::vector<TableRowLayout> rows;
    double height = 0.0;
    std::vector<double> columnX; // boundaries from the table's left edge; the last is its width
    double offsetX = 0.0;        // shift inside the available width by the table's "align"
};

// Autofit working record, twips.
struct ColumnWidthRange {
    double preferred = 0.0;
    double minimum = 0.0;
    double floor = 0.0;
};

// One cell margin in px from the "cellMargins" property: a finite number or a whole decimal
// text, in twips, below 0 counting 0; anything else 7.2 px (108 twips).
double cellMargin(const core::Json& cellMargins, std::string_view key);
// The table's "autofit" is exactly "contents".
bool tableAutofitToContents(const core::Json& props);
// Widths in twips between each column's minimum and preferred width, to fill `available`;
// never below `minimumWidth`.
std::vector<int> distributeColumnWidths(const std::vector<ColumnWidthRange>& ranges, double available,
                                        int minimumWidth);

} // namespace nolvar::layout
