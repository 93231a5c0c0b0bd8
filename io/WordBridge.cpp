#include "io/WordBridge.h"

namespace nolvar::io {

core::Result<LoadedDocument> importDocx(std::span<const std::uint8_t>, std::string_view) {
    return core::fail("La importación de documentos de Word (.docx) aún no está disponible");
}

core::Result<std::vector<std::uint8_t>> exportDocx(const model::Document&) {
    return core::fail("La exportación a documentos de Word (.docx) aún no está disponible");
}

} // namespace nolvar::io
