// libFuzzer target: the Word import must answer any bytes with a document or an error sentence.
// A document that imports must serialise as "document.json" text that reads back and
// serialises the same.
#include "docx/DocxImporter.h"
#include "model/DocumentJson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nolvar;
    try {
        const std::string_view bytes(reinterpret_cast<const char*>(data), size);
        auto imported = docx::importDocx(bytes, "fuzz.docx");
        if (!imported.ok()) {
            if (imported.error().empty()) std::abort();
            return 0;
        }
        const std::string written = model::documentToJson(imported.value().document).dump();
        auto again = model::parseDocumentJson(written);
        if (!again.ok()) std::abort();
        if (model::documentToJson(again.value()).dump() != written) std::abort();
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not an importer fault.
    }
    return 0;
}
