#include "io/HtmlWriter.h"

#include "core/Unicode.h"
#include "io/TextHelpers.h"
#include "model/Tables.h"

namespace nolvar::io {
namespace {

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
    if (align == "center") style += "margin-left:auto;margin-right:auto;";
    else if (align == "right") style += "margin-left:auto;";
    return style;
}

} // namespace

const model::CellParagraphs& HtmlWriter::cellsOf(std::string_view tableId) {
    // One search of the body per table would cost tables × blocks.
    if (!tableCellsGathered) {
        tableCellsGathered = true;
        for (const model::Block& block : document.blocks)
            if (block.cell) tableCells[block.cell->tableId][{block.cell->row, block.cell->col}].push_back(&block);
    }
    static const model::CellParagraphs none;
    const auto found = tableCells.find(tableId);
    return found == tableCells.end() ? none : found->second;
}

void HtmlWriter::writeTable(const model::Block& block) {
    const model::Table& table = block.table;
    const model::CellParagraphs& cells = cellsOf(block.id);

    const core::Json& rule = table.props["borders"];
    const std::string borderRule = rule.isString() ? rule.stringRef() : std::string("grid");
    const core::Json& colorMember = table.props["borderColor"];
    std::string borderColor = colorMember.isString() ? cssColor(colorMember.stringRef()) : std::string();
    if (borderColor.empty()) borderColor = "#A6A6A6";
    const std::string border = "1px solid " + borderColor;
    const std::string padding = cellPadding(table.props);

    out += "<table id=\"" + xmlEscape(block.id) + "\" style=\"" + tableStyle(table.props) + "\">\n<colgroup>";
    for (const int width : table.cols) out += "<col style=\"width:" + twipsToCssPx(width) + "\">";
    out += "</colgroup>\n";

    const int rowCount = table.rowCount();
    const int headerRows = table.headerRowCount();
    for (int i = 0; i < rowCount; ++i) {
        const model::TableRow& row = table.rows[static_cast<std::size_t>(i)];
        out += row.height ? "<tr style=\"height:" + twipsToCssPx(*row.height) + "\">" : std::string("<tr>");
        for (std::size_t k = 0; k < row.cells.size(); ++k) {
            const model::TableCell& cell = row.cells[k];
            if (cell.isMergeContinuation()) continue;
            const int column = static_cast<int>(k);
            const int colSpan = model::cellColumnSpan(cell);
            const int rowSpan = cell.vMerge && *cell.vMerge == "restart" ? table.rowSpanAt(i, column) : 1;
            const std::string vAlign = cell.vAlign == "center" ? std::string("middle") : cell.vAlign;

            std::string style = "padding:" + padding + ";vertical-align:" + cssWord(vAlign) + ";";
            if (borderRule == "grid") style += "border:" + border + ";";
            else if (borderRule == "horizontal") style += "border-top:" + border + ";border-bottom:" + border + ";";
            if (cell.shading.isString()) {
                if (const std::string shading = cssColor(cell.shading.stringRef()); !shading.empty())
                    style += "background-color:" + shading + ";";
            }
            const bool header = i < headerRows;
            if (header) style += "text-align:inherit;font-weight:inherit;";
            const char* name = header ? "th" : "td";

            out += std::string("<") + name;
            if (colSpan >= 2) out += " colspan=\"" + std::to_string(colSpan) + "\"";
            if (rowSpan >= 2) out += " rowspan=\"" + std::to_string(rowSpan) + "\"";
            out += " style=\"" + style + "\">";
            if (const auto found = cells.find({i, column}); found != cells.end()) {
                for (const model::Block* paragraph : found->second) {
                    std::string label;
                    if (const auto marker = labels.find(paragraph->id); marker != labels.end())
                        label = core::utf16ToUtf8(marker->second.text) + " ";
                    writeParagraph(*paragraph, false, label);
                }
            }
            out += std::string("</") + name + ">";
        }
        out += "</tr>\n";
    }
    out += "</table>\n";
}

} // namespace nolvar::io
