// The Word round trip the tests share. Kept apart from DocxTestSupport.h, whose writer types
// share names with the importer's.
#pragma once

#include "core/Result.h"
#include "io/FileFormat.h"
#include "model/Document.h"

namespace nolvar::docx::testing {

// `document` exported to .docx and imported again: what the import read, or the export's or the
// import's error.
core::Result<io::LoadedDocument> throughWord(const model::Document& document);

} // namespace nolvar::docx::testing
