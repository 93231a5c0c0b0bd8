// Text editing helpers that work on runs and positions. The Document and Block members that
// insert, delete, format and copy text are declared with the records and defined in
// Editing.cpp.
#pragma once

#include <vector>

#include "core/Json.h"
#include "model/Document.h"

namespace nolvar::model {

// -1, 0 or 1 in document order; an unknown block sorts before every known one.
int comparePositions(Document& doc, const Position& a, const Position& b);
// Copies of the runs overlapping start..end-1, text cut to the overlap; empty text runs never.
std::vector<Inline> sliceRuns(const Block& block, int start, int end);
// A copy of the block whose runs are sliceRuns of it.
Block sliceBlock(const Block& block, int start, int end);
// The props, or null when they are empty.
core::Json nullIfEmptyProps(core::Json props);

} // namespace nolvar::model
