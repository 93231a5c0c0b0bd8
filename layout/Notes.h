// Footnotes and endnotes: a note's body is one or more paragraphs carrying its id; a body
// paragraph references the note through a field "NOTEREF <id>". Every paragraph of a note is
// kept, in document order: a note is reserved and placed as one unit.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "layout/Page.h"
#include "model/Block.h"

namespace nolvar::layout {

struct NoteParagraph {
    const model::Block* block = nullptr;
    std::vector<LayoutLine> lines; // y from the note's top
    double height = 0.0;
};

struct NoteLayout {
    std::vector<NoteParagraph> paragraphs; // document order
    double height = 0.0;                   // the paragraphs' heights added up
    bool isEndnote = false;                // the kind of its last paragraph
    bool placed = false;                   // reserved on a page during this layout
};

// The id named by "NOTEREF", white space, id; "" for anything else (lower case, no white space
// after the keyword, a leading space, no id).
std::string noteRefId(std::string_view fieldCode);

} // namespace nolvar::layout
