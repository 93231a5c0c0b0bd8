// A table that the import reads as paragraphs (one in a header or footer part): its paragraphs
// and the cell fills they stood on. Flattened, a paragraph would lose the cell's colour while
// keeping text chosen to stand out from it (white on a dark banner).
#pragma once

#include "core/Json.h"
#include "io/Xml.h"

#include <optional>
#include <string>
#include <vector>

namespace nolvar::docx {

struct CellParagraph {
    const io::XmlNode* paragraph = nullptr;
    // "#RRGGBB" of the innermost cell around it with a fill, if any.
    std::optional<std::string> fill;
};

// Every w:p below `table`, at any depth and in document order, never inside a text box (as
// findOutsideTextBoxes walks), each with its cell's fill.
std::vector<CellParagraph> flattenedTableParagraphs(const io::XmlNode& table);

// A paragraph block taken out of a cell with `fill`: the fill becomes the paragraph's own
// shading when it has none.
void keepCellFill(core::Json& block, const std::string& fill);

} // namespace nolvar::docx
