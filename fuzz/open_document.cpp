// libFuzzer target: the whole opening pipeline (sniffing, native packages, web JSON, plain
// text) must answer any bytes with a document or an error sentence. A document that opens
// must save as a native package that opens again.
#include "docx/DocxCodec.h"
#include "io/NativePackage.h"
#include "io/OpenDocument.h"
#include "io/PlainText.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nolvar::io;
    static const bool codecInstalled = (nolvar::docx::installDocxCodec(), true);
    (void) codecInstalled;
    try {
        auto opened = openDocumentBytes(std::span<const std::uint8_t>(data, size), "fuzz.nolvar");
        if (!opened.ok()) {
            if (opened.error().empty()) __builtin_trap();
            return 0;
        }
        const auto& document = opened.value().document;
        (void) exportPlainText(document);
        // Media within the ceilings can still reach hundreds of MiB from a small input; saving
        // and reopening them would only measure the copies.
        std::size_t mediaBytes = 0;
        for (const auto& [name, item] : document.media)
            if (item.bytes) mediaBytes += item.bytes->size();
        if (mediaBytes > (16u << 20)) return 0;
        auto package = buildPackage(document);
        if (!package.ok()) __builtin_trap();
        auto reopened = openDocumentBytes(package.value(), "fuzz.nolvar");
        if (!reopened.ok()) __builtin_trap();
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not an opener fault.
    }
    return 0;
}
