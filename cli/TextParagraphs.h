// Turning the --text of `new` into paragraphs: one per line, tabs kept as tab runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "model/Document.h"

namespace nolvar::cli {

// Lines split at CR, LF, CR LF and the two characters "\n"; never empty (the empty text is
// one empty line, a text ending in a line break ends with an empty line).
std::vector<std::string> splitTextParagraphs(std::string_view text);

// One "Normal" paragraph per line in section `sectionId`. The first takes `firstBlockId`
// when it is not empty; the others take fresh ids of `document`. Tabs become tab runs, other
// control characters are dropped.
std::vector<model::Block> paragraphsFromText(model::Document& document, std::string_view text,
                                             const std::string& sectionId, const std::string& firstBlockId);

// Adds the paragraphs of `text` to the document the way `new --text` does. In a blank
// document (not `fromTemplate`, one empty body paragraph) they replace that paragraph and
// the first keeps its style; otherwise they go after the last block that is neither a header
// or footer nor a note, in the last section.
void addTextParagraphs(model::Document& document, std::string_view text, bool fromTemplate);

} // namespace nolvar::cli
