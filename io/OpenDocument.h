// Opening a document file: the format is decided by the bytes, not by the extension (except
// that HTML is refused: it is only ever written).
#pragma once

#include "core/Result.h"
#include "io/FileFormat.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace nolvar::io {

// Reads the file (at most 512 MiB) and opens it as a native package, a Word document, a web
// JSON document with its media folder, or plain text; the files of other programs that people
// mistake for documents (io/ForeignFiles.h) are refused first with a sentence saying what to do.
// Errors are Spanish sentences that name the file only.
core::Result<LoadedDocument> openDocument(const std::filesystem::path& path);

// Opens bytes already in memory. `fileName` (UTF-8, may be empty) names a Word or plain-text
// document. Out-of-memory and other exceptions come back as error sentences.
core::Result<LoadedDocument> openDocumentBytes(std::span<const std::uint8_t> bytes,
                                               std::string_view fileName);

} // namespace nolvar::io
