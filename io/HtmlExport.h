// Export of a document as one self-contained HTML page: an inline style sheet sized from the
// first section's page, the body's paragraphs, lists, tables and diagrams, images embedded as
// data URIs, and the note paragraphs at the end. HTML is written only, never read.
#pragma once

#include <string>

#include "model/Document.h"

namespace nolvar::io {

// The whole page as UTF-8 text. Every document gives a page; nothing here fails.
std::string exportHtml(const model::Document& document);

} // namespace nolvar::io
