// Block objects of the "body" array written out, with tables, rows, cells and the cell,
// header/footer and note references that tie a paragraph to its container. They are read in
// DocumentJsonTaking.cpp.
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"
#include "model/RecordHelpers.h"

namespace nolvar::model {

using core::Json;
using detail::append;

BlockKind detail::blockKindFromTag(std::string_view t) {
    if (t == "p") return BlockKind::Paragraph;
    if (t == "table") return BlockKind::Table;
    if (t == "smartart") return BlockKind::SmartArt;
    return BlockKind::Unknown;
}

std::string detail::blockIdFromJson(const Json& value) {
    if (value.isString()) return value.stringRef();
    if (value.isNumber()) return core::jsonToString(value);
    return {};
}

Json blockToJson(const Block& block) {
    Json out = Json::emptyObject();
    out.members.reserve(8 + (block.extras.isObject() ? block.extras.objectRef().size() : 0));
    // An empty tag is written as a paragraph, so the block is written as one in full: with
    // its "runs", as a paragraph read back would be. Otherwise the text would change again on
    // the next read and write.
    const bool writtenAsParagraph = block.t.empty() || block.kind == BlockKind::Paragraph;
    append(out, "t", block.t.empty() ? std::string("p") : block.t);
    if (!block.id.empty()) append(out, "id", block.id);
    if (!block.sec.empty()) append(out, "sec", block.sec);
    if (block.style) append(out, "style", *block.style);
    if (block.para.isObject()) append(out, "para", block.para);
    if (block.kind == BlockKind::Table) {
        append(out, "props", block.table.props);
        append(out, "cols", detail::numberArray(block.table.cols));
        Json rows = Json::array();
        rows.elements.reserve(block.table.rows.size());
        for (const TableRow& row : block.table.rows) rows.elements.push_back(tableRowToJson(row));
        append(out, "rows", std::move(rows));
    }
    if (writtenAsParagraph || block.hasRuns || !block.runs.empty()) {
        Json runs = Json::array();
        runs.elements.reserve(block.runs.size());
        for (const Inline& run : block.runs) runs.elements.push_back(inlineToJson(run));
        append(out, "runs", std::move(runs));
    }
    if (block.cell) append(out, "cell", cellRefToJson(*block.cell));
    if (block.hf) append(out, "hf", headerFooterRefToJson(*block.hf));
    if (block.fn) append(out, "fn", noteRefToJson(*block.fn));
    writeExtras(out, block.extras);
    return out;
}

Json tableRowToJson(const TableRow& row) {
    Json out = Json::emptyObject();
    append(out, "height", row.height ? Json(*row.height) : Json());
    Json cells = Json::array();
    cells.elements.reserve(row.cells.size());
    for (const TableCell& cell : row.cells) cells.elements.push_back(tableCellToJson(cell));
    append(out, "cells", std::move(cells));
    writeExtras(out, row.extras);
    return out;
}

Json tableCellToJson(const TableCell& cell) {
    Json out = Json::emptyObject();
    out.members.reserve(6 + (cell.extras.isObject() ? cell.extras.members.size() : 0));
    Json blocks = Json::array();
    blocks.elements.reserve(cell.blocks.size());
    for (const std::string& id : cell.blocks) blocks.elements.emplace_back(id);
    append(out, "blocks", std::move(blocks));
    append(out, "vAlign", cell.vAlign);
    append(out, "shading", cell.shading);
    if (cell.gridSpan) append(out, "gridSpan", *cell.gridSpan);
    if (cell.vMerge) append(out, "vMerge", *cell.vMerge);
    if (cell.merged) append(out, "merged", true);
    writeExtras(out, cell.extras);
    return out;
}

Json cellRefToJson(const CellRef& ref) {
    Json out = Json::emptyObject();
    append(out, "tableId", ref.tableId);
    append(out, "row", ref.row);
    append(out, "col", ref.col);
    writeExtras(out, ref.extras);
    return out;
}

Json headerFooterRefToJson(const HeaderFooterRef& ref) {
    Json out = Json::emptyObject();
    append(out, "kind", ref.kind);
    append(out, "variant", ref.variant);
    writeExtras(out, ref.extras);
    return out;
}

Json noteRefToJson(const NoteRef& ref) {
    Json out = Json::emptyObject();
    append(out, "id", ref.id);
    append(out, "kind", ref.kind);
    append(out, "number", ref.number);
    writeExtras(out, ref.extras);
    return out;
}

} // namespace nolvar::model
