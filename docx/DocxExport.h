// The Word exporter's one entry: a document as the bytes of a .docx package. Failures are
// Spanish sentences for the user; no partial package is ever returned.
#pragma once

#include "core/Result.h"
#include "docx/DocxWriter.h"
#include "model/Document.h"

namespace nolvar::docx {

core::Result<Bytes> exportDocx(const model::Document& document);

// The same with the archive's last step replaced (tests inject failures through it).
core::Result<Bytes> exportDocx(const model::Document& document, const DocxWriter::ArchiveFinish& finish);

} // namespace nolvar::docx
