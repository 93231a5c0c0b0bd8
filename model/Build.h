// Factories of model values and the length of a paragraph in positions. The Document's own
// building and lookup members (createBlank, findBlock, newBlockId, ...) are defined in
// Build.cpp too.
#pragma once

#include <string>

#include "core/Json.h"
#include "model/Document.h"

namespace nolvar::model {

// A paragraph whose style is present, even when `styleId` is empty.
Block makeParagraph(std::string id, std::string sec, std::string styleId);
// A text run; props that are empty (null, {}, not an object) are stored as null.
Inline makeText(std::u16string text, core::Json props);
Inline makeTab();
Inline makeBreak(std::string type);
// A text run counts its UTF-16 units, every other run 1; a non-paragraph block has length 0.
int runLength(const Inline& run);
int paragraphLength(const Block& block);

} // namespace nolvar::model
