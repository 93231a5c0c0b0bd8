// Saving a document in one of the document formats. The output is written with
// writeFileAtomically, so the target never holds a half-written file: the archives, web
// documents and pages as they are made, plain text built whole first.
#pragma once

#include "core/Result.h"
#include "io/FileFormat.h"
#include "model/Document.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace nolvar::io {

// Writes `document` to `path` as `format` (Native, Json with its "media" folder beside the
// file, Docx, Text or Html). On success the text is a warning for the user (a .docx that this
// tool reads back only in part), or empty; errors are Spanish sentences.
core::Result<std::string> saveDocument(const model::Document& document,
                                       const std::filesystem::path& path, FileFormat format);

// The exported text with U+000D put before every U+000A, as UTF-8 without a byte-order mark.
std::string plainTextFileBytes(std::u16string_view text);

} // namespace nolvar::io
