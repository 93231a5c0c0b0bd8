/*
 * Writes a table block as an HTML table, with its cell paragraphs set inside the cells. On first
 * use cellsOf sorts the document's cell paragraphs into one list per table, ordered by row and
 * cell index. writeTable prepares the CSS that all cells share, then walks rows and cells in that
 * same order while a single iterator moves through the list. Each paragraph goes through
 * writeParagraph with its label, and covered cells of vertical merges are left out.
 */
#include "io/HtmlWriter.h"

#include "core/Unicode.h"
#include "io/TextHelpers.h"
#include "model/Tables.h"
#include "model/VerticalMerges.h"

#include <algorithm>

namespace nolvar::io {
namespace {

// Margins are in twips, 15 to a CSS pixel, so the side default of 108 comes to 7.2px. CSS wants
// the values as top, right, bottom, left.
std::string cellPadding(const core::Json& props) {
    const core::Json& margins = props["cellMargins"];
    const double left = margins["left"].asNumber(108);
    const double bottom = margins["bottom"].asNumber(0);
    const double right = margins["right"].asNumber(108);
    const double top = margins["top"].asNumber(0);
    return twipsToCssPx(top) + " " + twipsToCssPx(right) + " " + twipsToCssPx(bottom) + " " + twipsToCssPx(left);
}

std::string tableStyle(const core::Json& props) {
    std::string style = "border-collapse:collapse;";
    const std::string align = props["align"].asString("left");
    // Automatic margins take up the free width: on both sides they centre the table, on the left
    // alone they push it to the right.
    if (align == "center") style += "margin-left:auto;margin-right:auto;";
    else if (align == "right") style += "margin-left:auto;";
    return style;
}

} // namespace

// The lists are gathered once and hold pointers into document.blocks, so the blocks must neither
// change nor move after the first call.
const std::vector<CellParagraph>& HtmlWriter::cellsOf(std::string_view tableId) {
    // One search of the body per table would cost tables × blocks. A table's cell paragraphs
    // mostly follow each other, so its list is looked up again only when the table changes.
    if (!tableCellsGathered) {
        tableCellsGathered = true;
        std::string_view lastTable;
        std::vector<CellParagraph>* last = nullptr;
        for (const model::Block& block : document.blocks) {
            if (!block.cell) continue;
            if (!last || block.cell->tableId != lastTable) {
                lastTable = block.cell->tableId;
                // last is kept while further tables are added, so the map must not move its values
                // as it grows.
                last = &tableCells[lastTable];
            }
            last->push_back(CellParagraph{block.cell->row, block.cell->col, &block});
        }
        const auto byCell = [](const CellParagraph& a, const CellParagraph& b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        };
        // A stable sort keeps paragraphs of the same cell in document order, which is the order
        // they are written in. Lists already in order skip the sort.
        for (auto& [table, paragraphs] : tableCells) {
            if (!std::is_sorted(paragraphs.begin(), paragraphs.end(), byCell))
                std::stable_sort(paragraphs.begin(), paragraphs.end(), byCell);
        }
    }
    // Returned by reference for a table without cell paragraphs, so it has to outlive the call.
    static const std::vector<CellParagraph> none;
    const auto found = tableCells.find(tableId);
    return found == tableCells.end() ? none : found->second;
}

void HtmlWriter::writeTable(const model::Block& block) {
    const model::Table& table = block.table;
    const std::vector<CellParagraph>& cells = cellsOf(block.id);

    const core::Json& rule = table.props["borders"];
    // A missing or non-text rule counts as "grid". A word other than "grid" or "horizontal" leaves
    // lines empty, and the cells then get no border declaration.
    const std::string_view borderRule = rule.isString() ? std::string_view(rule.stringRef()) : "grid";
    const core::Json& colorMember = table.props["borderColor"];
    std::string borderColor = colorMember.isString() ? cssColor(colorMember.stringRef()) : std::string();
    if (borderColor.empty()) borderColor = "#A6A6A6";
    const std::string border = "1px solid " + borderColor;
    // What every cell's style starts with, up to its vertical alignment, and the table's lines.
    const std::string cellStyleOpen = " style=\"padding:" + cellPadding(table.props) + ";vertical-align:";
    std::string lines;
    if (borderRule == "grid") lines = "border:" + border + ";";
    else if (borderRule == "horizontal") lines = "border-top:" + border + ";border-bottom:" + border + ";";

    out += "<table id=\"";
    appendHtmlEscaped(block.id, out);
    out += "\" style=\"";
    out += tableStyle(table.props);
    out += "\">\n<colgroup>";
    for (const int width : table.cols) {
        out += "<col style=\"width:";
        out += twipsToCssPx(width);
        out += "\">";
    }
    out += "</colgroup>\n";

    // Cells are visited in (row, cell index) order, the order of `cells`: one pass over both.
    auto next = cells.begin();
    // The last vertical alignment and its CSS: most cells of a table share one.
    std::string_view alignWord;
    std::string alignCss;
    // alignWord starts empty, so without this flag a first cell with an empty alignment would seem
    // already converted.
    bool alignKnown = false;
    const int rowCount = table.rowCount();
    const int headerRows = table.headerRowCount();
    const model::VerticalMerges merges(table);
    for (int i = 0; i < rowCount; ++i) {
        const model::TableRow& row = table.rows[static_cast<std::size_t>(i)];
        // The row's own markup; its paragraphs make their own room.
        makeRoom(64 + row.cells.size() * (160 + cellStyleOpen.size() + lines.size()));
        if (row.height) {
            out += "<tr style=\"height:";
            out += twipsToCssPx(*row.height);
            out += "\">";
        } else {
            out += "<tr>";
        }
        // Placeholders before a row's first cell stand for grid columns the row leaves empty;
        // one empty cell over them keeps the row's cells in their columns.
        const std::size_t emptyBefore = model::emptyColumnsBefore(row);
        if (emptyBefore == 1) out += "<td></td>";
        else if (emptyBefore > 1) out += "<td colspan=\"" + std::to_string(emptyBefore) + "\"></td>";
        // k starts past the placeholders but still counts them, so it stays the cell index that
        // merges, rowSpanAt and the paragraph list use.
        for (std::size_t k = emptyBefore; k < row.cells.size(); ++k) {
            const model::TableCell& cell = row.cells[k];
            // A covered cell gets no tag, since the rowspan of the cell above already fills its
            // place. Its paragraphs stay in the list and are stepped over at the next written
            // cell.
            if (merges.covered(i, static_cast<int>(k))) continue;
            const int column = static_cast<int>(k);
            const int colSpan = model::cellColumnSpan(cell);
            // Only the cell that starts a merge asks for its height; any other spans one row and
            // gets no rowspan attribute.
            const int rowSpan = cell.vMerge && *cell.vMerge == "restart" ? table.rowSpanAt(i, column) : 1;
            const std::string_view vAlign = cell.vAlign == "center" ? std::string_view("middle") : cell.vAlign;
            if (!alignKnown || vAlign != alignWord) {
                // The view points at a literal or into the table's own cell, and both outlast the
                // loop.
                alignWord = vAlign;
                alignCss = cssWord(vAlign);
                alignKnown = true;
            }
            const bool header = i < headerRows;
            const std::string_view name = header ? "th" : "td";

            out += '<';
            out += name;
            if (colSpan >= 2) {
                out += " colspan=\"";
                out += std::to_string(colSpan);
                out += '"';
            }
            if (rowSpan >= 2) {
                out += " rowspan=\"";
                out += std::to_string(rowSpan);
                out += '"';
            }
            out += cellStyleOpen;
            out += alignCss;
            out += ';';
            out += lines;
            if (cell.shading.isString()) {
                if (const std::string shading = cssColor(cell.shading.stringRef()); !shading.empty()) {
                    out += "background-color:";
                    out += shading;
                    out += ';';
                }
            }
            // Browsers centre th text and make it bold by default; inheriting both lets the
            // paragraph's own format decide.
            if (header) out += "text-align:inherit;font-weight:inherit;";
            out += "\">";
            while (next != cells.end() && (next->row < i || (next->row == i && next->col < column))) ++next;
            // Writes all paragraphs of this cell and leaves next at the first one after it. If
            // cell (1,0) is covered, its entries are passed over when cell (1,1) is reached.
            for (; next != cells.end() && next->row == i && next->col == column; ++next) {
                const model::Block& paragraph = *next->block;
                // A paragraph without a marker keeps an empty label, for which writeParagraph
                // writes no label span.
                std::string label;
                if (const auto marker = labels.find(paragraph.id); marker != labels.end())
                    label = core::utf16ToUtf8(marker->second.text) + " ";
                writeParagraph(paragraph, false, label);
            }
            out += "</";
            out += name;
            out += '>';
        }
        out += "</tr>\n";
        // Reached between whole rows: every tag the row opened is closed by now, and no offset
        // into out is held across the call.
        handOn();
    }
    out += "</table>\n";
}

} // namespace nolvar::io
