// Export of a document as one self-contained HTML page: an inline style sheet sized from the
// first section's page, the body's paragraphs, lists, tables and diagrams, images embedded as
// data URIs, and the note paragraphs at the end. HTML is written only, never read.
#pragma once

#include <cstdint>
#include <string>

#include "core/Result.h"
#include "model/Document.h"

namespace nolvar::io {

// The picture bytes one page may embed (512 MiB), counted each time a run cites a picture:
// the page must stand alone, so a picture cited many times is written each time.
inline constexpr std::uint64_t maxHtmlPictureBytes = 536870912;

// The whole page as UTF-8 text. Fails, before writing anything, only when the pictures the
// runs cite pass maxHtmlPictureBytes.
core::Result<std::string> exportHtml(const model::Document& document);

} // namespace nolvar::io
