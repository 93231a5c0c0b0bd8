// The table reader: one w:tbl becomes a table block followed by the paragraphs of its cells;
// a table inside a cell gives its paragraphs to that cell. Rows the table cannot hold (inside a
// content control, or past the import's cell ceiling) keep their paragraphs after the table.
#include "docx/DocxImporter.h"
#include "docx/Messages.h"
#include "docx/Tables.h"

#include "io/TextHelpers.h"

#include <algorithm>
#include <vector>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

// The text width of an A4 page with 1440-twip margins, shared out when the grid is unusable.
constexpr int kDefaultTableWidth = 9026;

// The element children of a node with custom-XML wrappers read in their place (their
// properties skipped) and, when `controls` holds, content controls' content too.
void appendUnwrapped(const io::XmlNode& node, std::vector<const io::XmlNode*>& out, bool controls) {
    for (const io::XmlNode* child : node.elements()) {
        if (isWordElement(*child, "customXml")) {
            appendUnwrapped(*child, out, controls);
        } else if (controls && isWordElement(*child, "sdt")) {
            for (const io::XmlNode* content : child->elements())
                if (isWordElement(*content, "sdtContent")) appendUnwrapped(*content, out, controls);
        } else if (!isWordElement(*child, "customXmlPr")) {
            out.push_back(child);
        }
    }
}

std::vector<const io::XmlNode*> unwrapped(const io::XmlNode& node, bool controls) {
    std::vector<const io::XmlNode*> out;
    appendUnwrapped(node, out, controls);
    return out;
}

// The rows of a table; cells of a row, with cell-level content controls opened, since their
// cells are the row's own.
std::vector<const io::XmlNode*> rowsOf(const io::XmlNode& tbl) { return unwrapped(tbl, false); }
std::vector<const io::XmlNode*> cellsOf(const io::XmlNode& tr) { return unwrapped(tr, true); }

int spanOf(const io::XmlNode& tc) {
    int span = 1;
    for (const io::XmlNode* tcPr : tc.elements()) {
        if (!isWordElement(*tcPr, "tcPr")) continue;
        for (const io::XmlNode* child : tcPr->elements())
            if (isWordElement(*child, "gridSpan")) {
                const std::optional<std::int32_t> value = io::parseInt32(child->wordAttr("val"));
                span = value ? std::max(*value, 1) : 1;
            }
    }
    return span;
}

// The grid columns a cell starting at `column` covers.
int clippedSpan(int span, int column) { return std::min({span, kMaxTableColumns, kMaxTableColumns - column}); }

// The empty grid columns a row leaves before its first cell (w:gridBefore) or after its last
// (w:gridAfter), from its w:trPr.
struct RowSkips {
    int before = 0;
    int after = 0;
};

RowSkips rowSkipsOf(const std::vector<const io::XmlNode*>& children) {
    RowSkips skips;
    for (const io::XmlNode* trPr : children) {
        if (!isWordElement(*trPr, "trPr")) continue;
        for (const io::XmlNode* child : trPr->elements()) {
            const bool before = isWordElement(*child, "gridBefore");
            if (!before && !isWordElement(*child, "gridAfter")) continue;
            const std::optional<std::int32_t> value = io::parseInt32(child->wordAttr("val"));
            // The first cell keeps a column of its own even after a huge w:gridBefore.
            const int columns = value ? std::clamp(*value, 0, kMaxTableColumns - (before ? 1 : 0)) : 0;
            (before ? skips.before : skips.after) = columns;
        }
    }
    return skips;
}

// How many grid columns a row covers, its skipped columns included, cells past the last column
// not counted.
int rowWidth(const std::vector<const io::XmlNode*>& cells) {
    const RowSkips skips = rowSkipsOf(cells);
    int column = skips.before;
    for (const io::XmlNode* cell : cells)
        if (isWordElement(*cell, "tc") && column < kMaxTableColumns) column += clippedSpan(spanOf(*cell), column);
    return std::min(column + skips.after, kMaxTableColumns);
}

Json arrayOf(std::vector<Json> values) { return Json(Json::Array(std::move(values))); }

class TableReader {
public:
    TableReader(DocxImporter& importer, const io::XmlNode& tbl, std::vector<Json>& destination)
        : in(importer), tbl(tbl), destination(destination), heldOutside(importer.blocksHeldOutside) {}

    ~TableReader() { in.blocksHeldOutside = heldOutside; }

    void read() {
        if (!roomForBlocks(1)) return;
        tableId = "b" + std::to_string(++in.blockCounter);
        props = Json::object({{"align", "left"}, {"borders", "grid"}, {"fixedLayout", false}, {"repeatHeader", false}});
        for (const io::XmlNode* child : tbl.elements()) {
            if (isWordElement(*child, "tblPr")) readTableProperties(in, *child, props, facts);
            else if (isWordElement(*child, "tblGrid")) readGrid(*child);
        }
        applyDefaultTableBorders(in, facts, props);
        count = static_cast<int>(grid.size());

        for (const io::XmlNode* child : rowsOf(tbl)) {
            if (stopped) break;
            if (isWordElement(*child, "tr")) {
                const std::vector<const io::XmlNode*> cells = cellsOf(*child);
                if (overCellCeiling(cells)) readLooseRow(cells);
                else readRow(cells);
            } else if (isWordElement(*child, "sdt")) {
                in.addWarning(messages::kRowsInControls);
                readLooseRows(*child);
            }
        }
        finish();
    }

private:
    void readGrid(const io::XmlNode& tblGrid) {
        for (const io::XmlNode* col : tblGrid.elements()) {
            if (!isWordElement(*col, "gridCol") || grid.size() >= static_cast<std::size_t>(kMaxTableColumns)) continue;
            const std::optional<std::int32_t> width = io::parseInt32(col->wordAttr("w"));
            grid.push_back(width ? std::max(*width, 1) : 0);
        }
    }

    // Blocks outside cells that this table has made or holds back, with the list it writes into
    // and what enclosing readers hold: the block limit counts them all, since all of them end up
    // in one list. Cell paragraphs count against the cell ceiling instead.
    std::size_t blocksInFlight() const {
        return in.flowBlocks(destination) + (tableId.empty() ? 0 : 1) + looseParagraphs.size() - looseCellParagraphs;
    }

    bool roomForBlocks(std::size_t blocks) {
        if (blocksInFlight() + blocks <= kMaxBlocks) return true;
        in.addWarning(messages::kTruncated);
        stopped = true;
        return false;
    }

    // Reads block content into `list` under the block limit of the list this table ends in.
    void readContent(const io::XmlNode& node, std::vector<Json>& list, const Json* cell) {
        // The list itself is counted by the walk (the loose list is also one of this table's own,
        // and may hold the cell paragraphs of a table in a loose row).
        const bool loose = &list == &looseParagraphs;
        const std::size_t own = loose ? list.size() - looseCellParagraphs : 0;
        const std::size_t flow = blocksInFlight();
        const std::size_t outerCells = std::exchange(in.cellParagraphsInList, loose ? looseCellParagraphs : 0);
        in.blocksHeldOutside = flow - in.omittedBreakParagraphs - own;
        const std::size_t first = list.size();
        in.readBlocks(node.elements(), list, nullptr, cell);
        in.endPendingBookmarks(list, first);
        if (loose) looseCellParagraphs = in.cellParagraphsInList;
        in.cellParagraphsInList = outerCells;
        in.blocksHeldOutside = heldOutside;
    }

    // Once the cells of this import's tables, padded to the widest row, and the paragraphs of
    // their cells would pass the ceiling, this row and the ones after it leave the table. A row
    // without cells still counts one.
    bool overCellCeiling(const std::vector<const io::XmlNode*>& rowChildren) {
        if (cellsCapped) return true;
        const int width = std::max({count, rowWidth(rowChildren), 1});
        const std::size_t cells = (rows.size() + 1) * static_cast<std::size_t>(width);
        if (in.tableCellsImported + cells + in.cellParagraphsImported * kCellParagraphWeight <= kMaxTableCells)
            return false;
        in.addWarning(messages::kTooManyCells);
        cellsCapped = true;
        return true;
    }

    // A row from its children, content controls around its cells opened.
    void readRow(const std::vector<const io::XmlNode*>& children) {
        const int rowIndex = static_cast<int>(rows.size());
        Json row = Json::object({{"height", Json()}, {"cells", Json::array()}});
        std::vector<Json> cells;
        cells.reserve(static_cast<std::size_t>(std::max(count, 1)));
        // The width of each real cell by its column; columns only grow along a row.
        std::vector<std::pair<int, int>> widthByColumn;
        int column = 0;
        std::optional<std::size_t> lastRealCell;
        Json lastReference;
        // Skipped columns stay empty, so the row's cells keep their own columns.
        const RowSkips skips = rowSkipsOf(children);
        for (; column < skips.before; ++column) cells.push_back(placeholderCellJson());
        for (const io::XmlNode* child : children) {
            if (stopped) break;
            if (isWordElement(*child, "trPr")) {
                readRowProperties(*child, rowIndex == 0, row, props);
            } else if (isWordElement(*child, "tc")) {
                if (column >= kMaxTableColumns) {
                    in.addWarning(messages::kTooManyColumns);
                    joinCell(*child, cells.at(*lastRealCell), lastReference);
                    continue;
                }
                int width = 0;
                lastRealCell = cells.size();
                lastReference = cellReference(rowIndex, column);
                cells.push_back(readCell(*child, lastReference, column, width));
                widthByColumn.emplace_back(column, width);
                const int span = std::max(cells.back()["gridSpan"].asInt(1), 1);
                for (int i = 1; i < span; ++i) cells.push_back(placeholderCellJson());
                column += span;
            }
        }
        count = std::max(count, std::min(column + skips.after, kMaxTableColumns));
        row.set("cells", arrayOf(std::move(cells)));
        in.holdRecord(row);
        rows.push_back(std::move(row));
        in.tableCellsPending = rows.size() * static_cast<std::size_t>(std::max(count, 1));
        if (grid.empty() && !widthByColumn.empty() &&
            std::none_of(widthByColumn.begin(), widthByColumn.end(), [](const auto& entry) { return entry.second == 0; }))
            for (const auto& entry : widthByColumn) grid.push_back(entry.second);
    }

    Json readCell(const io::XmlNode& tc, const Json& reference, int column, int& width) {
        Json cell = Json::emptyObject();
        Json::Object& members = cell.objectMut();
        members.reserve(3);
        members.emplace_back("blocks", Json::array());
        members.emplace_back("vAlign", "top");
        members.emplace_back("shading", facts.shading);
        CellFacts cellFacts;
        for (const io::XmlNode* tcPr : tc.elements())
            if (isWordElement(*tcPr, "tcPr")) readCellProperties(in, *tcPr, cell, cellFacts, facts);
        const int span = clippedSpan(cellFacts.span, column);
        if (span > 1) cell.set("gridSpan", span);
        if (const Json* vMerge = cell.find("vMerge"); vMerge && vMerge->stringRef() == "continue") cell.set("merged", true);

        std::vector<Json> content;
        readContent(tc, content, &reference);
        std::erase_if(content, [](const Json& block) { return block["t"].stringRef() != "p"; });
        if (content.empty() && in.roomForCellParagraph()) {
            ++in.cellParagraphsImported;
            content.push_back(Json::object({{"t", "p"},
                                            {"id", "b" + std::to_string(++in.blockCounter)},
                                            {"sec", in.currentSectionId},
                                            {"style", "Normal"},
                                            {"cell", reference},
                                            {"runs", Json::array()}}));
            in.holdRecord(content.back());
        }
        Json::Array& ids = members.front().value.arrayMut(); // "blocks", the first member
        ids.reserve(content.size());
        for (Json& paragraph : content) {
            ids.push_back(paragraph["id"]);
            cellParagraphs.push_back(std::move(paragraph));
        }
        width = cellFacts.width;
        allCellsAuto = allCellsAuto && cellFacts.autoWidth;
        anyCell = true;
        return cell;
    }

    // What each paragraph of a cell names: its table, row and column.
    Json cellReference(int row, int column) const {
        Json reference = Json::emptyObject();
        Json::Object& members = reference.objectMut();
        members.reserve(3);
        members.emplace_back("tableId", tableId);
        members.emplace_back("row", row);
        members.emplace_back("col", column);
        return reference;
    }

    // A cell past the last grid column: its paragraphs go to the row's last real cell.
    void joinCell(const io::XmlNode& tc, Json& target, const Json& reference) {
        std::vector<Json> content;
        readContent(tc, content, &reference);
        for (Json& block : content) {
            if (block["t"].asString() != "p") continue;
            target.find("blocks")->push(block["id"]);
            cellParagraphs.push_back(std::move(block));
        }
    }

    // Rows without the table: their paragraphs follow it, without a cell reference, under the
    // block limit.
    void readLooseRow(const std::vector<const io::XmlNode*>& rowChildren) {
        for (const io::XmlNode* cell : rowChildren) {
            if (!isWordElement(*cell, "tc")) continue;
            if (!roomForBlocks(1)) return;
            readContent(*cell, looseParagraphs, nullptr);
        }
    }

    void readLooseRows(const io::XmlNode& sdt) {
        std::vector<const io::XmlNode*> content;
        for (const io::XmlNode* child : sdt.elements())
            if (isWordElement(*child, "sdtContent")) appendUnwrapped(*child, content, true);
        for (const io::XmlNode* child : content)
            if (!stopped && isWordElement(*child, "tr")) readLooseRow(cellsOf(*child));
    }

    void finish() {
        if (rows.empty()) {
            if (!stopped) in.addWarning(messages::kTableWithoutRows);
        } else {
            for (Json& row : rows) {
                Json* cells = row.find("cells");
                while (cells->size() < static_cast<std::size_t>(count)) cells->push(placeholderCellJson());
            }
            in.tableCellsImported += rows.size() * static_cast<std::size_t>(std::max(count, 1));
            in.tableCellsPending = 0;
            for (int& width : grid) width = std::max(width, 1);
            if (grid.size() < static_cast<std::size_t>(count)) grid.assign(count, kDefaultTableWidth / count);
            if (facts.autoWidth && anyCell && allCellsAuto && !props["fixedLayout"].asBool())
                props.set("autofit", "contents");
            props.set("cellMargins", facts.cellMargins ? *facts.cellMargins
                                                       : Json::object({{"top", 0}, {"left", 108}, {"bottom", 0}, {"right", 108}}));
            Json cols = Json::array();
            for (int width : grid) cols.push(width);
            Json block = Json::emptyObject();
            block.set("t", "table");
            block.set("id", tableId);
            block.set("sec", in.currentSectionId);
            block.set("props", std::move(props));
            block.set("cols", std::move(cols));
            block.set("rows", arrayOf(std::move(rows)));
            destination.push_back(std::move(block));
            for (Json& paragraph : cellParagraphs) destination.push_back(std::move(paragraph));
            in.cellParagraphsInList += cellParagraphs.size();
        }
        for (Json& paragraph : looseParagraphs) destination.push_back(std::move(paragraph));
        in.cellParagraphsInList += looseCellParagraphs;
    }

    DocxImporter& in;
    const io::XmlNode& tbl;
    std::vector<Json>& destination;
    const std::size_t heldOutside;
    std::string tableId;
    Json props;
    TableFacts facts;
    std::vector<int> grid;
    int count = 0;
    std::vector<Json> rows;
    std::vector<Json> cellParagraphs;  // held back until the table block is in place
    std::vector<Json> looseParagraphs; // rows outside the table, after its cell paragraphs
    std::size_t looseCellParagraphs = 0; // of those, paragraphs of tables inside loose rows
    bool anyCell = false;
    bool allCellsAuto = true;
    bool cellsCapped = false;
    bool stopped = false; // the block limit was reached
};

} // namespace

void DocxImporter::readTable(const io::XmlNode& tbl, std::vector<Json>& blocks, const Json* pendingCell) {
    if (!pendingCell) {
        TableReader(*this, tbl, blocks).read();
        return;
    }
    addWarning(messages::kNestedTables);
    for (const io::XmlNode* row : rowsOf(tbl)) {
        if (!isWordElement(*row, "tr")) continue;
        for (const io::XmlNode* cell : cellsOf(*row)) {
            if (!isWordElement(*cell, "tc")) continue;
            const std::size_t first = blocks.size();
            readBlocks(cell->elements(), blocks, nullptr, pendingCell);
            endPendingBookmarks(blocks, first);
        }
    }
}

} // namespace nolvar::docx
