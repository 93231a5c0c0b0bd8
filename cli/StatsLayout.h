// Pages and body lines of a document, from one layout with the installed fonts.
#pragma once

#include "core/Result.h"
#include "model/Document.h"

namespace nolvar::cli {

struct PageAndLineCount {
    int pages = 0;
    int lines = 0; // lines of body blocks; header, footer and note lines are not counted
};

core::Result<PageAndLineCount> countPagesAndLines(const model::Document& document);

} // namespace nolvar::cli
