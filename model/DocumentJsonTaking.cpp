// Records taken out of a tree that is consumed: each object's members are walked once, the
// strings and kept values move into the record instead of being copied, and whatever the
// record does not model moves into its extras. The readers of a value that stays are these
// same readers on a copy, so the rules of a record are written once.
#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "core/Unicode.h"
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"
#include "model/RecordHelpers.h"

namespace nolvar::model {

using core::Json;
using detail::takeMembers;

namespace {

// What stringOr gives, moved out when the value is a string.
void takeStringOr(Json& value, std::string& field, std::string_view fallback) {
    if (value.isString())
        field = std::move(value.string);
    else
        field = fallback;
}

void takeOptionalString(Json& value, std::optional<std::string>& field) {
    if (value.isString())
        field = std::move(value.string);
    else
        field.reset();
}

void takeOptionalUtf16(Json& value, std::optional<std::u16string>& field) {
    if (value.isString())
        field = core::utf8ToUtf16(value.string);
    else
        field.reset();
}

CellRef takeCellRef(Json& json) {
    static constexpr std::string_view keys[] = {"tableId", "row", "col"};
    CellRef ref;
    // A missing id reads as the text "null", as jsonToString gives it.
    ref.tableId = "null";
    detail::takeMembersInto(json, keys, ref.extras, [&](std::size_t k, Json& value) {
        switch (k) {
        case 0:
            if (value.isString())
                ref.tableId = std::move(value.string);
            else
                ref.tableId = core::jsonToString(value);
            break;
        case 1: ref.row = roundedIntOr(value, 0); break;
        case 2: ref.col = roundedIntOr(value, 0); break;
        }
    });
    return ref;
}

HeaderFooterRef takeHeaderFooterRef(Json& json) {
    static constexpr std::string_view keys[] = {"kind", "variant"};
    HeaderFooterRef ref;
    detail::takeMembersInto(json, keys, ref.extras, [&](std::size_t k, Json& value) {
        switch (k) {
        case 0: takeStringOr(value, ref.kind, "header"); break;
        case 1: takeStringOr(value, ref.variant, "default"); break;
        }
    });
    return ref;
}

NoteRef takeNoteRef(Json& json) {
    static constexpr std::string_view keys[] = {"id", "kind", "number"};
    NoteRef ref;
    detail::takeMembersInto(json, keys, ref.extras, [&](std::size_t k, Json& value) {
        switch (k) {
        case 0: takeStringOr(value, ref.id, ""); break;
        case 1: takeStringOr(value, ref.kind, "footnote"); break;
        case 2: ref.number = roundedIntOr(value, 0); break;
        }
    });
    return ref;
}

// The readers that fill a default record in place spare a move of each record into its list.
void takeTableCell(Json& json, TableCell& cell) {
    static constexpr std::string_view keys[] = {"blocks", "vAlign", "shading", "gridSpan", "vMerge", "merged"};
    detail::takeMembersInto(json, keys, cell.extras, [&](std::size_t k, Json& value) {
        switch (k) {
        case 0:
            if (!value.isArray()) break;
            for (Json& id : value.elements)
                if (id.isString()) cell.blocks.push_back(std::move(id.string));
            break;
        case 1: takeStringOr(value, cell.vAlign, "top"); break;
        case 2: cell.shading = std::move(value); break;
        case 3:
            // A span counts whole columns: it is rounded down, not to the nearest.
            if (detail::isFiniteNumber(value)) cell.gridSpan = saturateToInt(std::floor(value.number), 0);
            break;
        case 4: takeOptionalString(value, cell.vMerge); break;
        case 5: cell.merged = isTruthy(value); break;
        }
    });
}

void takeTableRow(Json& json, TableRow& row) {
    static constexpr std::string_view keys[] = {"height", "cells"};
    detail::takeMembersInto(json, keys, row.extras, [&](std::size_t k, Json& value) {
        switch (k) {
        case 0: row.height = detail::optionalRoundedInt(value); break;
        case 1:
            row.cells.reserve(value.size());
            if (value.isArray())
                for (Json& cell : value.elements) takeTableCell(cell, row.cells.emplace_back());
            break;
        }
    });
}

// A reference member ("cell", "hf", "fn"): the record when the value is an object, else none.
template <typename Ref, typename Reader>
void takeRef(Json& value, BoxedOptional<Ref>& out, Reader read) {
    if (value.isObject()) out = read(value);
}

void takeListLevel(Json& json, ListLevel& level) {
    static constexpr std::string_view keys[] = {"fmt", "char", "font", "sep", "lvlText", "ind", "hanging"};
    detail::takeMembersInto(json, keys, level.extras, [&](std::size_t k, Json& value) {
        switch (k) {
        case 0: takeOptionalString(value, level.fmt); break;
        case 1: takeOptionalUtf16(value, level.bulletChar); break;
        case 2: takeOptionalString(value, level.font); break;
        case 3: takeOptionalUtf16(value, level.sep); break;
        case 4: takeOptionalUtf16(value, level.lvlText); break;
        case 5: level.ind = detail::optionalRoundedInt(value); break;
        case 6: level.hanging = detail::optionalRoundedInt(value); break;
        }
    });
}

} // namespace

Block takeBlockFromJson(Json&& json) {
    Block block;
    detail::takeBlock(std::move(json), block);
    return block;
}

void detail::takeBlock(Json&& json, Block& block) {
    static constexpr std::string_view keys[] = {"t",  "id", "sec", "style", "para",  "runs",
                                                "cell", "hf", "fn", "props", "cols", "rows"};
    // The tag decides which keys are modelled: a block that is not a table keeps the table's
    // three in its extras.
    static constexpr std::size_t kBlockKeys = 9;
    Json* tag = json.find("t");
    if (tag && tag->isString())
        block.t = std::move(tag->string);
    else
        block.t = "p";
    block.kind = detail::blockKindFromTag(block.t);
    block.hasRuns = false;
    bool hasProps = false;
    const auto take = [&](std::size_t k, Json& value) {
        switch (k) {
        case 0: break;
        case 1:
            if (value.isString())
                block.id = std::move(value.string);
            else
                block.id = detail::blockIdFromJson(value);
            break;
        case 2: takeStringOr(value, block.sec, ""); break;
        case 3: takeOptionalString(value, block.style); break;
        case 4:
            if (value.isObject()) block.para = std::move(value);
            break;
        case 5:
            block.hasRuns = true;
            block.runs.reserve(value.size());
            if (value.isArray())
                for (Json& run : value.elements)
                    if (run.isObject()) detail::takeInline(std::move(run), block.runs.emplace_back());
            break;
        case 6: takeRef(value, block.cell, takeCellRef); break;
        case 7: takeRef(value, block.hf, takeHeaderFooterRef); break;
        case 8: takeRef(value, block.fn, takeNoteRef); break;
        case 9:
            hasProps = true;
            block.table.props = std::move(value);
            break;
        case 10:
            for (const Json& width : value.arrayRef()) block.table.cols.push_back(roundedIntOr(width, 0));
            break;
        case 11:
            if (value.isArray())
                for (Json& row : value.elements) takeTableRow(row, block.table.rows.emplace_back());
            break;
        }
    };
    if (block.kind == BlockKind::Table) {
        block.extras = takeMembers(json, keys, take);
        if (!hasProps) block.table.props = Json::emptyObject();
    } else {
        block.extras = takeMembers(json, std::span(keys).first(kBlockKeys), take);
    }
}

ListDefinition takeListFromJson(Json&& json) {
    static constexpr std::string_view keys[] = {"id", "type", "name", "sample", "levels"};
    ListDefinition list;
    detail::takeMembersInto(json, keys, list.extras, [&](std::size_t k, Json& value) {
        switch (k) {
        case 0: takeStringOr(value, list.id, ""); break;
        case 1: takeStringOr(value, list.type, "decimal"); break;
        case 2: takeOptionalString(value, list.name); break;
        case 3: takeOptionalUtf16(value, list.sample); break;
        case 4:
            // Every element is a level, so level indexes keep their meaning.
            if (!value.isArray()) break;
            list.levels.reserve(value.elements.size());
            for (Json& level : value.elements) takeListLevel(level, list.levels.emplace_back());
            break;
        }
    });
    return list;
}

// --- The same records from a value that stays --------------------------------------------

namespace {

template <typename Record, typename Taker>
Record takenFromCopy(const Json& json, Taker take) {
    Json copy = json;
    Record record;
    take(copy, record);
    return record;
}

} // namespace

Block blockFromJson(const Json& json) { return takeBlockFromJson(Json(json)); }
TableRow tableRowFromJson(const Json& json) { return takenFromCopy<TableRow>(json, takeTableRow); }
TableCell tableCellFromJson(const Json& json) { return takenFromCopy<TableCell>(json, takeTableCell); }
CellRef cellRefFromJson(const Json& json) {
    Json copy = json;
    return takeCellRef(copy);
}
HeaderFooterRef headerFooterRefFromJson(const Json& json) {
    Json copy = json;
    return takeHeaderFooterRef(copy);
}
NoteRef noteRefFromJson(const Json& json) {
    Json copy = json;
    return takeNoteRef(copy);
}
ListLevel listLevelFromJson(const Json& json) { return takenFromCopy<ListLevel>(json, takeListLevel); }
ListDefinition listFromJson(const Json& json) { return takeListFromJson(Json(json)); }

} // namespace nolvar::model
