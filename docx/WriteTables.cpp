// Tables: properties, grid, rows and cells with the paragraphs that name them.
#include <algorithm>
#include <cstdio>
#include <limits>

#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/WordText.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"
#include "layout/TableLayout.h"
#include "model/Tables.h"

namespace nolvar::docx {

namespace {

// Used for a table without rows and for a row in which no cell gets written. The empty paragraph
// is there because WordprocessingML wants every cell to hold at least one paragraph.
constexpr std::string_view emptyCell = "<w:tc><w:tcPr><w:tcW w:w=\"0\" w:type=\"auto\"/></w:tcPr><w:p/></w:tc>";

// Gathering and lookup both build their keys here, so the two must keep the same format. The bar
// keeps the numbers apart: row 1, column 11 gives "1|11" and row 11, column 1 gives "11|1".
std::string cellKey(std::string_view tableId, std::int64_t row, std::int64_t col) {
    std::string key(tableId);
    key += '\x1f';
    key += io::formatInt(row) + "|" + io::formatInt(col);
    return key;
}

// A positive width is written in twentieths of a point (dxa); zero means "auto", which is how
// callers ask for a width fitted to the content.
std::string widthElement(std::string_view element, std::int64_t width) {
    return "<" + std::string(element) + " w:w=\"" + io::formatInt(width) + "\" w:type=\"" + (width > 0 ? "dxa" : "auto") +
           "\"/>";
}

// Borders default to "grid". "none" switches off all six sides, "horizontal" only left, right and
// insideV, and any other word draws every side.
std::string tableBorders(const core::Json& props) {
    const std::string mode = io::jsonHasValue(props, "borders") ? io::jsonToText(props["borders"]) : "grid";
    std::string colour = io::jsonHasValue(props, "borderColor") ? wordColor(io::jsonToText(props["borderColor"])) : "auto";
    if (colour == "auto") colour = "A6A6A6";
    std::string out = "<w:tblBorders>";
    for (std::string_view side : {"top", "left", "bottom", "right", "insideH", "insideV"}) {
        const bool vertical = side == "left" || side == "right" || side == "insideV";
        // A side that is switched off is still written, as "none", because an omitted side would
        // be left to the table style.
        const bool none = mode == "none" || (mode == "horizontal" && vertical);
        out += "<w:" + std::string(side) + " w:val=\"" + (none ? "none" : "single") + "\" w:sz=\"4\" w:space=\"0\" w:color=\"" +
               colour + "\"/>";
    }
    return out + "</w:tblBorders>";
}

std::string cellMargins(const core::Json& margins) {
    if (!margins.isObject() || margins.size() == 0) return {};
    std::string out = "<w:tblCellMar>";
    for (std::string_view side : {"top", "left", "bottom", "right"}) {
        const core::Json& value = margins[side];
        // Numeric text counts as a number, and a side with any other value is left out. Negative
        // margins are raised to 0, so -20 is written as 0.
        const bool number = value.isNumber() || (value.isString() && io::isNumberText(std::string_view(value.stringRef())));
        if (!number) continue;
        out += "<w:" + std::string(side) + " w:w=\"" + io::formatInt(std::max<std::int64_t>(0, io::jsonToInt(value))) +
               "\" w:type=\"dxa\"/>";
    }
    return out + "</w:tblCellMar>";
}

// Gives nothing unless the properties hold a "look" object, so a table without one gets no
// explicit flags.
std::string tableLookElement(const core::Json& props) {
    if (!props["look"].isObject()) return {};
    const model::TableLook look = model::tableLook(props);
    // The two band bits work the other way round from the rest: they are set when banding is off.
    // First row, first column and banded rows on, with the others off, give 0x20 + 0x80 + 0x400,
    // written "04A0".
    const unsigned mask = (look.firstRow ? 0x20u : 0) | (look.lastRow ? 0x40u : 0) | (look.firstColumn ? 0x80u : 0) |
                          (look.lastColumn ? 0x100u : 0) | (look.bandedRows ? 0 : 0x200u) |
                          (look.bandedColumns ? 0 : 0x400u);
    // All bits together make 0x7E0, so four digits and the terminator fit.
    char value[8];
    std::snprintf(value, sizeof value, "%04X", mask);
    auto flag = [](bool on) { return on ? "1" : "0"; };
    return std::string("<w:tblLook w:val=\"") + value + "\" w:firstRow=\"" + flag(look.firstRow) + "\" w:lastRow=\"" +
           flag(look.lastRow) + "\" w:firstColumn=\"" + flag(look.firstColumn) + "\" w:lastColumn=\"" +
           flag(look.lastColumn) + "\" w:noHBand=\"" + flag(!look.bandedRows) + "\" w:noVBand=\"" +
           flag(!look.bandedColumns) + "\"/>";
}

// The schema knows top, center, both and bottom; the layout centres every other word.
std::string_view verticalAlignment(std::string_view value) {
    // Top is the default in the format, so it needs no element and an empty view tells the caller
    // to write none. Otherwise the result may point into the argument, which must outlive it.
    if (value.empty() || value == "top") return {};
    if (value == "center" || value == "bottom" || value == "both") return value;
    return "center";
}

// State of a vertical merge, kept for each cell index. expectedRow is the only row where a
// continuing cell carries the merge on without a gap; width is the span of the cell that started
// it, and 0 until one has.
struct MergeTrack {
    std::int64_t expectedRow = 0;
    std::int64_t width = 0;
};

} // namespace

std::string DocxWriter::writeTable(const model::Block& block) {
    // The first table written indexes the cell blocks of all tables, so later ones only look
    // theirs up. The index holds pointers into blocks, which must therefore stay in place until
    // the last table is written. Paragraphs of one cell keep their order in blocks.
    if (!cellBlocksGathered) {
        cellBlocksGathered = true;
        for (const auto& cellBlock : blocks)
            if (cellBlock.cell)
                cellBlocks[cellKey(cellBlock.cell->tableId, cellBlock.cell->row, cellBlock.cell->col)].push_back(&cellBlock);
    }
    const model::Table& table = block.table;
    static const core::Json noProps = core::Json::emptyObject();
    const core::Json& props = table.props.isObject() ? table.props.get() : noProps;
    const std::string& tableId = block.id;
    const bool autofit = layout::tableAutofitToContents(props);

    // Column widths as running sums, so a cell's width is one subtraction whatever its span.
    const auto& cols = table.cols;
    // The leading 0 gives one entry more than there are columns. Columns of 2000, 3000 and 1000
    // give 0, 2000, 5000, 6000, so a cell at column 1 spanning two is 6000 - 2000 = 4000 wide.
    std::vector<std::int64_t> columnEnds{0};
    std::string grid = "<w:tblGrid>";
    for (const int col : cols) {
        const std::int64_t width = std::max<std::int64_t>(1, col);
        const std::int64_t end = columnEnds.back();
        // The sum stops at the largest value instead of overflowing, which also keeps the ends
        // from ever decreasing.
        columnEnds.push_back(width > std::numeric_limits<std::int64_t>::max() - end ? std::numeric_limits<std::int64_t>::max()
                                                                                    : end + width);
        grid += "<w:gridCol w:w=\"" + io::formatInt(width) + "\"/>";
    }
    grid += "</w:tblGrid>";
    const auto gridColumns = static_cast<std::int64_t>(cols.size());

    // The schema fixes the order of the table properties: style, width, alignment, borders,
    // layout, cell margins, look. Anything added has to go in its place in that sequence.
    std::string out = "<w:tbl><w:tblPr><w:tblStyle w:val=\"TableGrid\"/>";
    out += widthElement("w:tblW", autofit ? 0 : columnEnds.back());
    const std::string align = io::jsonToText(props["align"]);
    if (align == "center" || align == "right") out += "<w:jc w:val=\"" + align + "\"/>";
    out += tableBorders(props);
    if (io::jsonToBool(props["fixedLayout"])) out += "<w:tblLayout w:type=\"fixed\"/>";
    out += cellMargins(props["cellMargins"]);
    out += tableLookElement(props);
    out += "</w:tblPr>";
    out += grid;

    const auto& rows = table.rows;
    if (rows.empty()) out += "<w:tr>" + std::string(emptyCell) + "</w:tr>";
    // Lives across rows, since a merge is followed from one row to the next. It only grows: after
    // a shorter row the old entries remain, and their expectedRow shows whether they still apply.
    std::vector<MergeTrack> tracker;
    const bool repeatHeader = io::jsonToBool(props["repeatHeader"]);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const model::TableRow& row = rows[r];
        const auto rowIndex = static_cast<std::int64_t>(r);
        std::string rowProperties;
        const core::Json& header = row.extras["header"];
        // repeatHeader marks the first row only; any other row needs its own "header" set to a
        // real boolean true, not to text.
        if ((repeatHeader && r == 0) || (header.isBool() && header.boolValue)) rowProperties += "<w:tblHeader/>";
        const std::int64_t height = row.height.value_or(0);
        if (height >= 1) rowProperties += "<w:trHeight w:val=\"" + io::formatInt(height) + "\"/>";

        const auto& cells = row.cells;
        if (tracker.size() < cells.size()) tracker.resize(cells.size());
        const auto cellCount = static_cast<std::int64_t>(cells.size());
        // Each cell stands in the column of its index, as the layout draws it: a span stops at
        // the next cell that is written, or that cell and those after it would be pushed past
        // the grid, where readers drop them.
        // The last one reaches as far as the grid lets it.
        constexpr std::int64_t noNext = std::numeric_limits<std::int32_t>::max();
        // Filled from the right, so each cell inherits the answer of a skipped neighbour. With
        // cells A, merged, merged, D, indexes 0 to 2 all get 3, and D keeps noNext. A vertical
        // continuation counts as written because it produces a cell of its own.
        std::vector<std::int64_t> nextWritten(cells.size(), noNext);
        for (std::int64_t i = cellCount - 2; i >= 0; --i) {
            const model::TableCell& next = cells[static_cast<std::size_t>(i + 1)];
            const bool written = !next.merged || (next.vMerge && *next.vMerge == "continue");
            nextWritten[static_cast<std::size_t>(i)] = written ? i + 1 : nextWritten[static_cast<std::size_t>(i + 1)];
        }
        // Placeholders before the row's first cell are spanned by no cell: they stand for grid
        // columns the row leaves empty, which the cells after them must not slide into.
        auto emptyBefore = static_cast<std::int64_t>(model::emptyColumnsBefore(row));
        // An offset as wide as the grid would leave no column for any cell, so it is dropped.
        if (gridColumns > 0 && emptyBefore >= gridColumns) emptyBefore = 0;
        std::int64_t covered = emptyBefore;
        std::string cellsXml;
        for (std::int64_t i = 0; i < cellCount; ++i) {
            const model::TableCell& cell = cells[static_cast<std::size_t>(i)];
            const std::string_view vMerge = cell.vMerge ? std::string_view(*cell.vMerge) : std::string_view();
            const bool merged = cell.merged;
            // A cell merged sideways is already covered by an earlier cell's span. A vertical
            // continuation must still be written, as the format expects a cell in each row of the
            // merge.
            if (merged && vMerge != "continue") continue;
            std::int64_t span = cell.gridSpan ? std::max<std::int64_t>(1, *cell.gridSpan) : 1;
            // A span never reaches past the grid (or, without a grid, past the row's cells),
            // counted from the columns the row's earlier cells already cover.
            const std::int64_t column = covered;
            // In a grid of 4, a span of 3 starting at column 3 is cut to 1. The inner maximum
            // keeps the span at 1 or more even when the row has already used up the grid.
            span = std::min(span, std::max<std::int64_t>(1, (gridColumns > 0 ? gridColumns : cellCount) - column));
            span = std::min(span, std::max<std::int64_t>(1, nextWritten[static_cast<std::size_t>(i)] - i));
            MergeTrack& track = tracker[static_cast<std::size_t>(i)];
            // A continuing cell left with a span of 1 takes its width from the merged cells that
            // follow it, up to the next one that is written.
            if (vMerge == "continue" && span == 1) {
                std::int64_t count = 1;
                while (i + count < cellCount) {
                    const model::TableCell& next = cells[static_cast<std::size_t>(i + count)];
                    if (!next.merged || (next.vMerge && *next.vMerge == "continue")) break;
                    ++count;
                }
                span = count;
                // When the merge comes straight from the row above, the starting cell's width is
                // the limit: a count of 4 under a start of 2 becomes 2. This must read expectedRow
                // before the lines below advance it.
                if (track.expectedRow == rowIndex && track.width >= 1) span = std::min(span, track.width);
            }
            if (vMerge == "restart") track = {rowIndex + 1, span};
            else if (vMerge == "continue" && track.expectedRow == rowIndex) track.expectedRow = rowIndex + 1;
            covered += span;

            std::int64_t width = 0;
            // Stays 0, and so "auto", when the table fits its contents or the cell starts beyond
            // the grid. The minimum keeps the index within columnEnds.
            if (!autofit && column < gridColumns)
                width = columnEnds[static_cast<std::size_t>(std::min(column + span, gridColumns))] -
                        columnEnds[static_cast<std::size_t>(column)];
            // Cell properties also follow the schema's order: width, gridSpan, vMerge, borders,
            // shading, vertical alignment.
            std::string cellProperties = widthElement("w:tcW", width);
            if (span >= 2) cellProperties += "<w:gridSpan w:val=\"" + io::formatInt(span) + "\"/>";
            if (vMerge == "restart") cellProperties += "<w:vMerge w:val=\"restart\"/>";
            else if (vMerge == "continue") cellProperties += "<w:vMerge/>";
            const core::Json& borders = cell.extras["borders"];
            if (borders.isObject() && borders.size() > 0) {
                const std::string sides = writeBorders(borders, true);
                if (!sides.empty()) cellProperties += "<w:tcBorders>" + sides + "</w:tcBorders>";
            }
            if (io::jsonToBool(cell.shading))
                cellProperties += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" +
                                  wordColor(io::jsonToText(cell.shading)) + "\"/>";
            const std::string_view valign = verticalAlignment(cell.vAlign);
            if (!valign.empty()) cellProperties += "<w:vAlign w:val=\"" + std::string(valign) + "\"/>";

            std::string content;
            // Paragraphs are found by the cell's index in its row, not by the grid column it lands
            // on.
            if (auto found = cellBlocks.find(cellKey(tableId, rowIndex, i)); found != cellBlocks.end())
                for (const model::Block* cellBlock : found->second) content += writeParagraph(*cellBlock, "");
            if (content.empty()) content = "<w:p/>";
            cellsXml += "<w:tc><w:tcPr>" + cellProperties + "</w:tcPr>" + content + "</w:tc>";
        }
        if (cellsXml.empty()) {
            cellsXml = emptyCell;
            covered = 1;
        }
        // Both counts are put in front, gridBefore last, so that it comes first. In a grid of 5
        // with one empty column and cells covering two, covered is 3, giving gridBefore 1 and
        // gridAfter 2.
        if (covered < gridColumns) rowProperties = "<w:gridAfter w:val=\"" + io::formatInt(gridColumns - covered) + "\"/>" + rowProperties;
        if (emptyBefore > 0) rowProperties = "<w:gridBefore w:val=\"" + io::formatInt(emptyBefore) + "\"/>" + rowProperties;
        out += "<w:tr>";
        if (!rowProperties.empty()) out += "<w:trPr>" + rowProperties + "</w:trPr>";
        out += cellsXml;
        out += "</w:tr>";
    }
    out += "</w:tbl>";
    return out;
}

} // namespace nolvar::docx
