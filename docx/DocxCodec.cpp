#include "docx/DocxCodec.h"

#include "docx/DocxExport.h"

namespace nolvar::docx {

namespace {

class DocxCodec final : public io::WordCodec {
public:
    core::Result<io::LoadedDocument> importDocx(std::span<const std::uint8_t>, std::string_view) const override {
        // The reader is not part of the program yet.
        return core::fail("La importación de documentos de Word (.docx) aún no está disponible");
    }

    core::Result<std::vector<std::uint8_t>> exportDocx(const model::Document& document) const override {
        return docx::exportDocx(document);
    }
};

} // namespace

const io::WordCodec& docxCodec() {
    static const DocxCodec codec;
    return codec;
}

void installDocxCodec() { io::installWordCodec(docxCodec()); }

} // namespace nolvar::docx
