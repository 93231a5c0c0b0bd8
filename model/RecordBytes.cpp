#include "model/RecordBytes.h"

#include <string>

namespace nolvar::model {

using core::Json;

namespace {

constexpr std::uint64_t kOverhead = 16; // what the allocator adds to every block

template <typename Char>
std::uint64_t textBytes(const std::basic_string<Char>& text) {
    // Texts up to the small-string capacity live inside their record.
    constexpr std::size_t kInline = 15 / sizeof(Char);
    return text.capacity() > kInline ? (text.capacity() + 1) * sizeof(Char) + kOverhead : 0;
}

template <typename T>
std::uint64_t listBytes(const std::vector<T>& list) {
    return list.capacity() ? list.capacity() * sizeof(T) + kOverhead : 0;
}

template <typename T>
std::uint64_t boxBytes(const BoxedOptional<T>& box) {
    return box ? sizeof(T) + kOverhead : 0;
}

std::uint64_t boxedJsonBytes(const BoxedJson& box) {
    const core::Json& value = box.get();
    if (value.isNull() || (value.isObject() && value.members.empty())) return 0;
    return sizeof(core::Json) + kOverhead + jsonHeapBytes(value);
}

std::uint64_t boxedTextBytes(const BoxedOptional<std::string>& box) {
    return box ? boxBytes(box) + textBytes(*box) : 0;
}

std::uint64_t inlineBytes(const Inline& run) {
    std::uint64_t bytes = textBytes(run.t) + textBytes(run.text) + boxedJsonBytes(run.charProps) +
                          textBytes(run.breakType) + textBytes(run.fieldCode) + textBytes(run.rid) +
                          textBytes(run.src) + boxedJsonBytes(run.ast) + boxedJsonBytes(run.extras);
    if (run.alt) bytes += boxBytes(run.alt) + textBytes(*run.alt);
    for (const auto* word : {&run.wrap, &run.align, &run.relH, &run.relV, &run.alignV}) bytes += boxedTextBytes(*word);
    return bytes;
}

std::uint64_t tableBytes(const Table& table) {
    std::uint64_t bytes = boxedJsonBytes(table.props) + listBytes(table.cols) + listBytes(table.rows);
    for (const TableRow& row : table.rows) {
        bytes += jsonHeapBytes(row.extras) + listBytes(row.cells);
        for (const TableCell& cell : row.cells) {
            bytes += listBytes(cell.blocks) + textBytes(cell.vAlign) + jsonHeapBytes(cell.shading) +
                     jsonHeapBytes(cell.extras);
            for (const std::string& id : cell.blocks) bytes += textBytes(id);
            if (cell.vMerge) bytes += textBytes(*cell.vMerge);
        }
    }
    return bytes;
}

} // namespace

std::uint64_t jsonHeapBytes(const Json& value) {
    std::uint64_t bytes = textBytes(value.string) + listBytes(value.elements) + listBytes(value.members);
    for (const Json& element : value.elements) bytes += jsonHeapBytes(element);
    for (const Json::Member& member : value.members) bytes += textBytes(member.key) + jsonHeapBytes(member.value);
    return bytes;
}

std::uint64_t blockHeapBytes(const Block& block) {
    std::uint64_t bytes = textBytes(block.t) + textBytes(block.id) + textBytes(block.sec) +
                          boxedJsonBytes(block.para) + listBytes(block.runs) + tableBytes(block.table) +
                          boxedJsonBytes(block.extras);
    if (block.style) bytes += textBytes(*block.style);
    for (const Inline& run : block.runs) bytes += inlineBytes(run);
    if (block.cell) bytes += boxBytes(block.cell) + textBytes(block.cell->tableId) + jsonHeapBytes(block.cell->extras);
    if (block.hf)
        bytes += boxBytes(block.hf) + textBytes(block.hf->kind) + textBytes(block.hf->variant) +
                 jsonHeapBytes(block.hf->extras);
    if (block.fn)
        bytes += boxBytes(block.fn) + textBytes(block.fn->id) + textBytes(block.fn->kind) +
                 jsonHeapBytes(block.fn->extras);
    return bytes;
}

std::uint64_t documentRecordBytes(const Document& document) {
    std::uint64_t bytes = listBytes(document.blocks);
    for (const Block& block : document.blocks) bytes += blockHeapBytes(block);
    for (const auto& [name, item] : document.media)
        if (item.bytes) bytes += item.bytes->size();
    return bytes;
}

} // namespace nolvar::model
