#include "docx/DocxCodec.h"

#include "docx/DocxExport.h"
#include "docx/DocxImporter.h"

namespace nolvar::docx {

namespace {

class DocxCodec final : public io::WordCodec {
public:
    core::Result<io::LoadedDocument> importDocx(std::span<const std::uint8_t> bytes, std::string_view name) const override {
        return docx::importDocx(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), name);
    }

    core::Result<std::string> writeDocx(const model::Document& document, io::ByteOutput& out) const override {
        return docx::writeDocx(document, out);
    }
};

} // namespace

const io::WordCodec& docxCodec() {
    static const DocxCodec codec;
    return codec;
}

void installDocxCodec() { io::installWordCodec(docxCodec()); }

} // namespace nolvar::docx
