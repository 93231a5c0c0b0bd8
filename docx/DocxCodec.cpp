#include "docx/DocxCodec.h"

#include "docx/DocxImporter.h"

namespace nolvar::docx {

namespace {

class DocxCodec final : public io::WordCodec {
public:
    core::Result<io::LoadedDocument> importDocx(std::span<const std::uint8_t> bytes, std::string_view name) const override {
        return docx::importDocx(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name);
    }

    core::Result<std::vector<std::uint8_t>> exportDocx(const model::Document&) const override {
        // The writer is not part of the program yet.
        return core::fail("La exportaci\u00F3n a documentos de Word (.docx) a\u00FAn no est\u00E1 disponible");
    }
};

} // namespace

const io::WordCodec& docxCodec() {
    static const DocxCodec codec;
    return codec;
}

void installDocxCodec() { io::installWordCodec(docxCodec()); }

} // namespace nolvar::docx
