/*
 * Turns table records and their loosely typed JSON props into checked values: cells, spans,
 * borders, look options, widths and cell paragraphs. Cell lookups go through the const
 * tableCellAt, whose null past an edge also ends the walk that measures a row span. Borders go
 * from a cell's extras through tableBorderFromJson, which limits the numbers before they reach a
 * Border. A cell's paragraphs are blocks of the document's own list, tagged with a CellRef, so
 * tableBlockSpan and cellParagraphs find them there by table id.
 */
#include "model/Tables.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "model/Build.h"
#include "model/Color.h"

namespace nolvar::model {

using core::Json;

namespace {

// A number rounded half away from zero and limited to [0, high]; NaN, an infinity and
// values outside the int range give 0.
int clampedBorderNumber(const Json& value, int high) {
    if (!value.isNumber()) return 0;
    const double rounded = std::round(value.number);
    // The range is tested on the double because converting one that does not fit an int is
    // undefined behaviour. With high 96, 2.5 gives 3, 200 gives 96 and -4 gives 0.
    if (!std::isfinite(rounded) || rounded < std::numeric_limits<int>::min() ||
        rounded > std::numeric_limits<int>::max())
        return 0;
    const int n = static_cast<int>(rounded);
    return n < 0 ? 0 : n > high ? high : n;
}

Border noneBorder() {
    Border border;
    border.style = "none";
    return border;
}

} // namespace

const TableCell* tableCellAt(const Table& table, int row, int column) {
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= table.rows.size()) return nullptr;
    const std::vector<TableCell>& cells = table.rows[static_cast<std::size_t>(row)].cells;
    if (static_cast<std::size_t>(column) >= cells.size()) return nullptr;
    return &cells[static_cast<std::size_t>(column)];
}

TableCell* tableCellAt(Table& table, int row, int column) {
    // Casting const away is sound here: the cell belongs to a table the caller passed as mutable.
    return const_cast<TableCell*>(tableCellAt(std::as_const(table), row, column));
}

int tableRowCount(const Table& table) {
    return static_cast<int>(table.rows.size());
}

int tableColumnCount(const Table& table) {
    std::size_t most = 0;
    for (const TableRow& row : table.rows) most = std::max(most, row.cells.size());
    return static_cast<int>(most > 0 ? most : table.cols.size());
}

int tableHeaderRowCount(const Table& table) {
    // Only the boolean true counts: 1 or "true" are not header flags.
    auto isTrue = [](const Json& value) { return value.isBool() && value.boolValue; };
    int count = 0;
    for (const TableRow& row : table.rows) {
        // The table's own flag can only help while count is 0, that is for row 0; later rows need
        // their own. The first row without a flag ends the count, so rows flagged yes, no, yes
        // give 1.
        const bool header = (count == 0 && isTrue(table.props["repeatHeader"])) || isTrue(row.extras["header"]);
        if (!header) break;
        ++count;
    }
    return count;
}

int tableRowSpanAt(const Table& table, int row, int column) {
    const TableCell* cell = tableCellAt(table, row, column);
    if (!cell || cell->vMerge != "restart") return 1;
    int span = 1;
    // Stops at the last row and also at a row too short to have this column. A restart in row 1
    // with continuations in rows 2 and 3 gives 3.
    while (const TableCell* below = tableCellAt(table, row + span, column)) {
        if (below->vMerge != "continue") break;
        ++span;
    }
    return span;
}

int cellColumnSpan(const TableCell& cell) {
    // An absent, zero or negative gridSpan counts as one column.
    return cell.gridSpan && *cell.gridSpan > 1 ? *cell.gridSpan : 1;
}

bool TableCell::isMergeContinuation() const {
    return merged || vMerge == "continue";
}

std::size_t emptyColumnsBefore(const TableRow& row) {
    std::size_t empty = 0;
    while (empty < row.cells.size() && row.cells[empty].merged && row.cells[empty].vMerge != "continue") ++empty;
    // A row of placeholders alone, or with no cells, reaches the end and gives 0; two placeholders
    // before an ordinary cell give 2.
    return empty == row.cells.size() ? 0 : empty;
}

std::optional<Border> tableBorderFromJson(const Json& value) {
    if (value.isNull()) return noneBorder();
    if (!value.isObject()) return std::nullopt;
    Border border;
    if (const Json& style = value["style"]; style.isString() && !style.stringRef().empty())
        border.style = style.stringRef();
    // Returns before size, space and colour are read, so a border without a line never carries
    // them.
    if (border.style == "none" || border.style == "nil") return noneBorder();
    border.sz = clampedBorderNumber(value["sz"], 96);
    border.space = clampedBorderNumber(value["space"], 31);
    // A colour that does not parse leaves the Border's default in place.
    if (auto color = parseColorJson(value["color"])) border.color = formatColor(*color, true);
    return border;
}

BorderSet cellBorders(const TableCell& cell) {
    BorderSet borders;
    const Json& object = cell.extras["borders"];
    if (!object.isObject()) return borders;
    // find tells a missing side from one that holds null: the first stays absent, the second
    // becomes a border of style "none".
    if (const Json* side = object.find("top")) borders.top = tableBorderFromJson(*side);
    if (const Json* side = object.find("left")) borders.left = tableBorderFromJson(*side);
    if (const Json* side = object.find("bottom")) borders.bottom = tableBorderFromJson(*side);
    if (const Json* side = object.find("right")) borders.right = tableBorderFromJson(*side);
    return borders;
}

bool isNoneBorder(const std::optional<Border>& border) {
    return border && border->style == "none";
}

TableLook tableLook(const Json& props) {
    TableLook look;
    const Json& object = props["look"];
    if (!object.isObject()) return look;
    auto read = [&](std::string_view key, bool& field) {
        // Only a boolean replaces the default from TableLook; a missing key or another type leaves
        // it.
        if (const Json* value = object.find(key); value && value->isBool()) field = value->boolValue;
    };
    read("firstRow", look.firstRow);
    read("lastRow", look.lastRow);
    read("firstColumn", look.firstColumn);
    read("lastColumn", look.lastColumn);
    read("bandedRows", look.bandedRows);
    read("bandedColumns", look.bandedColumns);
    return look;
}

std::vector<int> equalColumnWidths(int total, int columns) {
    const int n = std::max(columns, 1);
    // Floor division in 64 bits: the quotient rounds towards minus infinity and a total near
    // the int limits cannot overflow on the way.
    const long long t = total;
    long long each = t / n;
    // C++ division truncates towards zero, so a negative total with a remainder needs one less:
    // -10 over 3 columns gives -4, -4 and -2. A total of 100 gives 33, 33 and 34.
    if (t % n != 0 && t < 0) --each;
    std::vector<int> widths(static_cast<std::size_t>(n), static_cast<int>(each));
    widths.back() = static_cast<int>(t - each * (n - 1));
    return widths;
}

Block makeCellParagraph(std::string id, std::string sec, const CellRef& cell) {
    Block block = makeParagraph(std::move(id), std::move(sec), "Normal");
    // Starting from an empty object leaves these two members as the paragraph's only direct props;
    // everything else comes from the style.
    block.para = Json::emptyObject();
    block.para.set("after", 0);
    block.para.set("line", 240);
    block.cell = cell;
    return block;
}

// The range is half open and includes the table block: a table at index 4 followed by three cell
// paragraphs gives {4, 8}. It ends at the first block that is not in a cell of this table, so it
// relies on the cell paragraphs following their table without a gap. An unknown id gives {-1, -1}.
std::pair<int, int> Document::tableBlockSpan(std::string_view tableId) {
    const int start = indexOfBlock(tableId);
    if (start < 0) return {-1, -1};
    std::size_t end = static_cast<std::size_t>(start) + 1;
    while (end < blocks.size() && blocks[end].cell && blocks[end].cell->tableId == tableId) ++end;
    return {start, static_cast<int>(end)};
}

CellParagraphs cellParagraphs(const Document& doc, std::string_view tableId) {
    CellParagraphs cells;
    // Looks at the whole list, so the blocks need not be adjacent. A cell without paragraphs gets
    // no entry.
    for (const Block& block : doc.blocks)
        if (block.cell && block.cell->tableId == tableId) cells[{block.cell->row, block.cell->col}].push_back(&block);
    return cells;
}

} // namespace nolvar::model
