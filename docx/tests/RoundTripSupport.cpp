/*
 * Exports a document to Word bytes in memory and imports them again, handing back an export error
 * as the result's own failure.
 */
#include "docx/tests/RoundTripSupport.h"

#include <string_view>

#include "docx/DocxExport.h"
#include "docx/DocxImporter.h"

namespace nolvar::docx::testing {

core::Result<io::LoadedDocument> throughWord(const model::Document& document) {
    auto bytes = exportDocx(document);
    if (!bytes.ok()) return core::Result<io::LoadedDocument>::failure(bytes.error());
    // The view only borrows the bytes, which stay alive until the import returns.
    return importDocx(std::string_view(reinterpret_cast<const char*>(bytes.value().data()), bytes.value().size()),
                      "x.docx");
}

} // namespace nolvar::docx::testing
