// What the records of a block hold on the heap, counted the way the "document.json" reader
// counts them against a document's budget: the heap blocks of texts, lists and JSON values, each
// with the allocator's overhead. An estimate from sizes and capacities, never a walk of the heap.
#pragma once

#include <cstdint>

#include "core/Json.h"
#include "model/Block.h"
#include "model/Document.h"

namespace nolvar::model {

// The heap behind one text: nothing while it fits inside its record.
std::uint64_t textHeapBytes(const std::string& text);
// The heap behind one JSON value (not the value itself, which lives in its container).
std::uint64_t jsonHeapBytes(const core::Json& value);
// The heap behind a block: its runs, texts, props, table and references (not the Block itself).
std::uint64_t blockHeapBytes(const Block& block);
// What making `block` from a record of `replaced` heap bytes adds beside it, the record not
// yet freed: what the block holds beyond the record (its texts in UTF-16), never less than
// nothing. The reader charges it as it makes each block of a consumed tree, and the Word
// export as it reads a block back.
std::uint64_t blockGrowthBytes(const Block& block, std::uint64_t replaced);
// What the "document.json" reader charges for the block it makes from the block's text: the
// same heap counted from the contents alone (each text and list of its size, a document text
// in the room its UTF-8 length gives it), so that the text's writer counts the same figure.
std::uint64_t blockReadBytes(const Block& block);
// The heap behind a comment with its replies (not the Comment itself).
std::uint64_t commentHeapBytes(const Comment& comment);
// What a document's body records, comments and media bytes hold: the share of a command's
// work budget that an opened document takes before anything is laid out or written.
std::uint64_t documentRecordBytes(const Document& document);

} // namespace nolvar::model
