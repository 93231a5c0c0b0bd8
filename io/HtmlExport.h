// Export of a document as one self-contained HTML page: an inline style sheet sized from the
// first section's page, the body's paragraphs, lists, tables and diagrams, images embedded as
// data URIs, and the note paragraphs at the end. HTML is written only, never read.
#pragma once

#include <cstdint>
#include <string>

#include "core/Result.h"
#include "io/AtomicWrite.h"
#include "model/Document.h"

namespace nolvar::io {

// The picture bytes one page may embed (512 MiB), counted each time a run cites a picture:
// the page must stand alone, so a picture cited many times is written each time.
inline constexpr std::uint64_t maxHtmlPictureBytes = 536870912;

// The whole page as UTF-8 text. Fails, before writing anything, only when the pictures the
// runs cite pass maxHtmlPictureBytes.
core::Result<std::string> exportHtml(const model::Document& document);

// The same check alone: fails with the sentence exportHtml gives, else the text is empty.
core::Result<std::string> checkHtmlPictures(const model::Document& document);

// The page exportHtml makes, handed to `sink` in pieces of about a mebibyte as it is written
// (their concatenation is that page), so that the page never exists whole in memory: a page
// is several times its document's text. Only the piece being filled is held and charged, and
// the largest paragraph or table row written into it. The pictures are not checked here.
void writeHtmlPage(const model::Document& document, const PieceSink& sink);

} // namespace nolvar::io
