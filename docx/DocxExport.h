// The Word exporter's entries: a document as the bytes of a .docx package, in memory or
// written to an output as the package is made (a save's temporary file: its pictures are
// written from the document's own bytes, never copied). Failures are Spanish sentences for the
// user; no partial package is ever returned, and what a failed write left in its output is the
// caller's to drop.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"
#include "io/ByteOutput.h"
#include "model/Document.h"

namespace nolvar::docx {

core::Result<std::vector<std::uint8_t>> exportDocx(const model::Document& document);
core::Result<std::string> writeDocx(const model::Document& document, io::ByteOutput& out);

} // namespace nolvar::docx
