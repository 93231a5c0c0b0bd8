/*
 * Adds up the heap behind blocks, comments and whole documents. One set of templates walks the
 * records, and the Way parameter decides how a text or list is priced: Held by its capacity, Read
 * by its contents. Both figures thus cover the same members, and a member added to a record has to
 * be added to the walk once. Each function leaves out the record it is given, because the list or
 * box that holds the record already pays for its size.
 */
#include "model/RecordBytes.h"

#include <string>

#include "core/Unicode.h"

namespace nolvar::model {

using core::Json;

namespace {

constexpr std::uint64_t kOverhead = 16; // what the allocator adds to every block

// Texts up to the small-string capacity live inside their record.
template <typename Char>
constexpr std::size_t kInline = 15 / sizeof(Char);

// What a record's heap blocks take as it is held: each text and list by its capacity.
struct Held {
    // The extra character is the terminator. A char text of capacity 15 costs nothing, and one of
    // capacity 20 costs 21 + 16 = 37 bytes.
    template <typename Char>
    static std::uint64_t text(const std::basic_string<Char>& text) {
        return text.capacity() > kInline<Char> ? (text.capacity() + 1) * sizeof(Char) + kOverhead : 0;
    }
    // Unused room counts as well: a list with capacity 4 and two elements pays for four.
    template <typename T>
    static std::uint64_t list(const std::vector<T>& list) {
        return list.capacity() ? list.capacity() * sizeof(T) + kOverhead : 0;
    }
};

// What the same record takes as the "document.json" reader makes it from its text: each
// text and list of the exact size, and a document text in the room its UTF-8 length gives it
// (core::utf8ToUtf16). Read from the contents alone, so the writer of that text counts the
// same figure from the record it writes.
struct Read {
    static std::uint64_t text(const std::string& text) {
        return text.size() > kInline<char> ? text.size() + 1 + kOverhead : 0;
    }
    // The room follows the UTF-8 length, not the UTF-16 one. Five two-byte characters need room
    // for 10, which is above the inline 7, so they cost 11 * 2 + 16 = 38 bytes although five units
    // would fit inline.
    static std::uint64_t text(const std::u16string& text) {
        if (text.empty()) return 0;
        const std::uint64_t room = core::utf8LengthOfUtf16(text);
        return room > kInline<char16_t> ? (room + 1) * sizeof(char16_t) + kOverhead : 0;
    }
    template <typename T>
    static std::uint64_t list(const std::vector<T>& list) {
        return list.empty() ? 0 : list.size() * sizeof(T) + kOverhead;
    }
};

// Adds all three containers without asking for the value's kind, as an empty one costs nothing.
// The lists already include the size of the nested values, so the recursion adds only what lies
// behind them.
template <typename Way>
std::uint64_t jsonBytes(const Json& value) {
    std::uint64_t bytes = Way::text(value.string) + Way::list(value.elements) + Way::list(value.members);
    for (const Json& element : value.elements) bytes += jsonBytes<Way>(element);
    for (const Json::Member& member : value.members) bytes += Way::text(member.key) + jsonBytes<Way>(member.value);
    return bytes;
}

// The box alone; callers add the heap behind its contents.
template <typename T>
std::uint64_t boxBytes(const BoxedOptional<T>& box) {
    return box ? sizeof(T) + kOverhead : 0;
}

template <typename Way>
std::uint64_t boxedJsonBytes(const BoxedJson& box) {
    const core::Json& value = box.get();
    // Null and {} count as having no box. Other values, an empty array included, pay for the Json
    // record and the overhead.
    if (value.isNull() || (value.isObject() && value.members.empty())) return 0;
    return sizeof(core::Json) + kOverhead + jsonBytes<Way>(value);
}

template <typename Way, typename Text>
std::uint64_t boxedTextBytes(const BoxedOptional<Text>& box) {
    return box ? boxBytes(box) + Way::text(*box) : 0;
}

template <typename Way>
std::uint64_t inlineBytes(const Inline& run) {
    std::uint64_t bytes = Way::text(run.t) + Way::text(run.text) + boxedJsonBytes<Way>(run.charProps) +
                          Way::text(run.breakType) + Way::text(run.fieldCode) + Way::text(run.rid) +
                          Way::text(run.src) + boxedJsonBytes<Way>(run.ast) + boxedJsonBytes<Way>(run.extras) +
                          boxedTextBytes<Way>(run.alt);
    // These texts are boxed, so each one present pays for its box as well as its characters.
    for (const auto* word : {&run.wrap, &run.align, &run.relH, &run.relV, &run.alignV})
        bytes += boxedTextBytes<Way>(*word);
    return bytes;
}

template <typename Way>
std::uint64_t tableBytes(const Table& table) {
    std::uint64_t bytes = boxedJsonBytes<Way>(table.props) + Way::list(table.cols) + Way::list(table.rows);
    for (const TableRow& row : table.rows) {
        // Row and cell extras are plain Json members whose own size is part of the row or cell, so
        // they go through jsonBytes, not boxedJsonBytes.
        bytes += jsonBytes<Way>(row.extras) + Way::list(row.cells);
        for (const TableCell& cell : row.cells) {
            bytes += Way::list(cell.blocks) + Way::text(cell.vAlign) + jsonBytes<Way>(cell.shading) +
                     jsonBytes<Way>(cell.extras);
            for (const std::string& id : cell.blocks) bytes += Way::text(id);
            if (cell.vMerge) bytes += Way::text(*cell.vMerge);
        }
    }
    return bytes;
}

// The runs' own size comes from the list and the loop adds what each run holds. The style adds
// only its text, while the cell, header/footer and note references also pay for a box.
template <typename Way>
std::uint64_t blockBytes(const Block& block) {
    std::uint64_t bytes = Way::text(block.t) + Way::text(block.id) + Way::text(block.sec) +
                          boxedJsonBytes<Way>(block.para) + Way::list(block.runs) + tableBytes<Way>(block.table) +
                          boxedJsonBytes<Way>(block.extras);
    if (block.style) bytes += Way::text(*block.style);
    for (const Inline& run : block.runs) bytes += inlineBytes<Way>(run);
    if (block.cell)
        bytes += boxBytes(block.cell) + Way::text(block.cell->tableId) + jsonBytes<Way>(block.cell->extras);
    if (block.hf)
        bytes += boxBytes(block.hf) + Way::text(block.hf->kind) + Way::text(block.hf->variant) +
                 jsonBytes<Way>(block.hf->extras);
    if (block.fn)
        bytes += boxBytes(block.fn) + Way::text(block.fn->id) + Way::text(block.fn->kind) +
                 jsonBytes<Way>(block.fn->extras);
    return bytes;
}

} // namespace

std::uint64_t textHeapBytes(const std::string& text) { return Held::text(text); }

std::uint64_t jsonHeapBytes(const Json& value) { return jsonBytes<Held>(value); }

std::uint64_t blockHeapBytes(const Block& block) { return blockBytes<Held>(block); }

std::uint64_t blockGrowthBytes(const Block& block, std::uint64_t replaced) {
    const std::uint64_t heap = blockHeapBytes(block);
    // The figures are unsigned, so the comparison must come first: 100 against a replaced 150
    // gives 0 instead of wrapping to a huge number.
    return heap > replaced ? heap - replaced : 0;
}

std::uint64_t blockReadBytes(const Block& block) { return blockBytes<Read>(block); }

std::uint64_t commentHeapBytes(const Comment& comment) {
    // The date and the replies are JSON values, so their nested heap is counted by jsonHeapBytes.
    return Held::text(comment.id) + Held::text(comment.author) + Held::text(comment.initials) +
           jsonHeapBytes(comment.date) + Held::text(comment.text) + Held::text(comment.blockId) +
           jsonHeapBytes(comment.replies) + jsonHeapBytes(comment.extras);
}

std::uint64_t documentRecordBytes(const Document& document) {
    std::uint64_t bytes = Held::list(document.blocks) + Held::list(document.comments);
    for (const Block& block : document.blocks) bytes += blockHeapBytes(block);
    for (const Comment& comment : document.comments) bytes += commentHeapBytes(comment);
    // Media adds only the length of its bytes, without names or overhead; items that hold no bytes
    // are skipped.
    for (const auto& [name, item] : document.media)
        if (item.bytes) bytes += item.bytes->size();
    return bytes;
}

} // namespace nolvar::model
