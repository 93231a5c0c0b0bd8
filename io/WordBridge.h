// The doors between opening/saving and the Word (.docx) reader and writer.
#pragma once

#include "core/Result.h"
#include "io/FileFormat.h"
#include "model/Document.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace nolvar::io {

// Imports a Word document held in memory. `name` becomes the document's name
// ("Documento1.docx" when empty). Success carries the document, its import warnings and the
// format Docx.
core::Result<LoadedDocument> importDocx(std::span<const std::uint8_t> bytes, std::string_view name);

// The complete .docx archive of a document.
core::Result<std::vector<std::uint8_t>> exportDocx(const model::Document& document);

} // namespace nolvar::io
