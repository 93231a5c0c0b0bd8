// What the records of a block hold on the heap, counted the way the "document.json" reader
// counts them against a document's budget: the heap blocks of texts, lists and JSON values, each
// with the allocator's overhead. An estimate from sizes and capacities, never a walk of the heap.
#pragma once

#include <cstdint>

#include "core/Json.h"
#include "model/Block.h"
#include "model/Document.h"

namespace nolvar::model {

// The heap behind one JSON value (not the value itself, which lives in its container).
std::uint64_t jsonHeapBytes(const core::Json& value);
// The heap behind a block: its runs, texts, props, table and references (not the Block itself).
std::uint64_t blockHeapBytes(const Block& block);
// What a document's body records and media bytes hold: the share of a command's work budget
// that an opened document takes before anything is laid out or written.
std::uint64_t documentRecordBytes(const Document& document);

} // namespace nolvar::model
