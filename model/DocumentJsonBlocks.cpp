// Block objects of the "body" array, with tables, rows, cells and the cell, header/footer and
// note references that tie a paragraph to its container.
#include <cmath>

#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"
#include "model/Props.h"
#include "model/RecordHelpers.h"

namespace nolvar::model {

using core::Json;
using detail::append;

namespace {

constexpr std::string_view blockKeys[] = {"t", "id", "sec", "style", "para", "runs", "cell", "hf", "fn"};
constexpr std::string_view tableBlockKeys[] = {"t",    "id", "sec", "style", "para", "runs",
                                               "cell", "hf", "fn",  "props", "cols", "rows"};

} // namespace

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

Block blockFromJson(const Json& json) {
    Block block;
    const Json& tag = json["t"];
    block.t = tag.isString() ? tag.stringRef() : std::string("p");
    block.kind = detail::blockKindFromTag(block.t);
    block.id = detail::blockIdFromJson(json["id"]);
    block.sec = stringOr(json["sec"], "");
    block.style = detail::optionalString(json["style"]);
    if (const Json& para = json["para"]; para.isObject()) block.para = para;

    const Json* runs = json.find("runs");
    block.hasRuns = runs != nullptr;
    if (runs) {
        block.runs.reserve(runs->size());
        for (const Json& run : runs->arrayRef())
            if (run.isObject()) block.runs.push_back(inlineFromJson(run));
    }
    if (const Json& cell = json["cell"]; cell.isObject()) block.cell = cellRefFromJson(cell);
    if (const Json& hf = json["hf"]; hf.isObject()) block.hf = headerFooterRefFromJson(hf);
    if (const Json& fn = json["fn"]; fn.isObject()) block.fn = noteRefFromJson(fn);

    if (block.kind == BlockKind::Table) {
        const Json* props = json.find("props");
        block.table.props = props ? *props : Json::emptyObject();
        for (const Json& width : json["cols"].arrayRef()) block.table.cols.push_back(roundedIntOr(width, 0));
        for (const Json& row : json["rows"].arrayRef()) block.table.rows.push_back(tableRowFromJson(row));
        block.extras = collectExtras(json, tableBlockKeys);
    } else {
        block.extras = collectExtras(json, blockKeys);
    }
    return block;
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

TableRow tableRowFromJson(const Json& json) {
    TableRow row;
    row.height = detail::optionalRoundedInt(json["height"]);
    const Json& cells = json["cells"];
    row.cells.reserve(cells.size());
    for (const Json& cell : cells.arrayRef()) row.cells.push_back(tableCellFromJson(cell));
    row.extras = collectExtras(json, {"height", "cells"});
    return row;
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

TableCell tableCellFromJson(const Json& json) {
    TableCell cell;
    for (const Json& id : json["blocks"].arrayRef())
        if (id.isString()) cell.blocks.push_back(id.stringRef());
    cell.vAlign = stringOr(json["vAlign"], "top");
    cell.shading = json["shading"];
    // A span counts whole columns: it is rounded down, not to the nearest.
    if (const Json& span = json["gridSpan"]; detail::isFiniteNumber(span))
        cell.gridSpan = saturateToInt(std::floor(span.number), 0);
    cell.vMerge = detail::optionalString(json["vMerge"]);
    cell.merged = isTruthy(json["merged"]);
    cell.extras = collectExtras(json, {"blocks", "vAlign", "shading", "gridSpan", "vMerge", "merged"});
    return cell;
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

CellRef cellRefFromJson(const Json& json) {
    CellRef ref;
    // Not stringOr: a missing id reads as the text "null", as jsonToString gives it.
    const Json& tableId = json["tableId"];
    ref.tableId = tableId.isString() ? tableId.stringRef() : core::jsonToString(tableId);
    ref.row = roundedIntOr(json["row"], 0);
    ref.col = roundedIntOr(json["col"], 0);
    ref.extras = collectExtras(json, {"tableId", "row", "col"});
    return ref;
}

Json cellRefToJson(const CellRef& ref) {
    Json out = Json::emptyObject();
    append(out, "tableId", ref.tableId);
    append(out, "row", ref.row);
    append(out, "col", ref.col);
    writeExtras(out, ref.extras);
    return out;
}

HeaderFooterRef headerFooterRefFromJson(const Json& json) {
    HeaderFooterRef ref;
    ref.kind = stringOr(json["kind"], "header");
    ref.variant = stringOr(json["variant"], "default");
    ref.extras = collectExtras(json, {"kind", "variant"});
    return ref;
}

Json headerFooterRefToJson(const HeaderFooterRef& ref) {
    Json out = Json::emptyObject();
    append(out, "kind", ref.kind);
    append(out, "variant", ref.variant);
    writeExtras(out, ref.extras);
    return out;
}

NoteRef noteRefFromJson(const Json& json) {
    NoteRef ref;
    ref.id = stringOr(json["id"], "");
    ref.kind = stringOr(json["kind"], "footnote");
    ref.number = roundedIntOr(json["number"], 0);
    ref.extras = collectExtras(json, {"id", "kind", "number"});
    return ref;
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
