// Table operations that everybody who walks a table shares: cell borders with the table's own
// border rules, the table style options ("look"), equal column widths, the empty paragraph
// that stands for an empty cell and the paragraphs of each cell. Nothing here fails: indices
// outside a (possibly ragged) table give null cells and spans of 1, malformed values their
// defaults.
//
// The records (Table, TableRow, TableCell, CellRef) are in Block.h. The Table members (cellAt,
// rowCount, columnCount, headerRowCount, rowSpanAt) answer through the functions below;
// TableCell::isMergeContinuation and Document::tableBlockSpan are defined in Tables.cpp.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Json.h"
#include "model/Document.h"
#include "model/Props.h"

namespace nolvar::model {

// The table style options of the props member "look".
struct TableLook {
    bool firstRow = true;
    bool lastRow = false;
    bool firstColumn = false;
    bool lastColumn = false;
    bool bandedRows = true;
    bool bandedColumns = false;

    friend bool operator==(const TableLook&, const TableLook&) = default;
};

// The cell at (row, cell index), or null outside the table. The column counts cells, not grid
// columns.
const TableCell* tableCellAt(const Table& table, int row, int column);
TableCell* tableCellAt(Table& table, int row, int column);

// How many grid columns a row leaves empty before its first cell: the placeholders at its start
// that no cell of the row spans (a vertically merged continuation is a cell). 0 when the row
// holds nothing but such placeholders.
std::size_t emptyColumnsBefore(const TableRow& row);
int tableRowCount(const Table& table);
// The most cells of any row; without cells, the number of grid widths.
int tableColumnCount(const Table& table);
// Leading rows whose "header" member is the boolean true; the table props' "repeatHeader"
// true makes row 0 one as well.
int tableHeaderRowCount(const Table& table);
// 1, or for a "restart" cell 1 plus the "continue" cells directly below it.
int tableRowSpanAt(const Table& table, int row, int column);
// The grid columns a cell spans, at least 1.
int cellColumnSpan(const TableCell& cell);

// Cell border rules: null or the style "none"/"nil" is a present border of style "none"; a
// value that is neither null nor an object is no border.
std::optional<Border> tableBorderFromJson(const core::Json& value);
// The sides of the cell's "borders" object that exist; the others stay absent.
BorderSet cellBorders(const TableCell& cell);
// A present border of style "none": a side that is drawn without a line.
bool isNoneBorder(const std::optional<Border>& border);
TableLook tableLook(const core::Json& props);
// Widths that add up to `total` exactly; the last column takes the remainder.
std::vector<int> equalColumnWidths(int total, int columns);
// The empty paragraph that stands for an empty cell.
Block makeCellParagraph(std::string id, std::string sec, const CellRef& cell);

// (row, cell index) -> the cell's paragraph blocks in body order. Borrows the document's
// blocks: valid while they are not changed.
using CellParagraphs = std::map<std::pair<int, int>, std::vector<const Block*>>;
CellParagraphs cellParagraphs(const Document& doc, std::string_view tableId);

} // namespace nolvar::model
