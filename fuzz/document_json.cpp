// libFuzzer target: "document.json" text of any shape must give a document or one of the
// reader's error sentences. A document that was read must write out as text that reads back
// and writes out the same, and its list labels must be computable. The body read straight from
// the text and the body read through a tree per block must give the same document or error.
#include "model/DocumentJson.h"
#include "model/DocumentJsonDetail.h"
#include "model/Lists.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nolvar::model;
    try {
        const std::string_view text(reinterpret_cast<const char*>(data), size);
        auto read = parseDocumentJson(text);
        auto throughTrees = detail::parseDocumentJson(text, detail::BodyReading::FromTrees);
        if (read.ok() != throughTrees.ok()) std::abort();
        if (!read.ok()) {
            if (read.error().empty() || read.error() != throughTrees.error()) std::abort();
            return 0;
        }
        const Document& document = read.value();
        if (!(document.blocks == throughTrees.value().blocks)) std::abort();
        (void) formatListLabel(document);

        const std::string written = serializeDocument(document, true);
        auto again = parseDocumentJson(written);
        if (!again.ok() || serializeDocument(again.value(), true) != written) std::abort();
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not a reader fault.
    }
    return 0;
}
