// libFuzzer target: any bytes must decode as text or be refused, and any text must import as
// paragraphs and export again without a crash; the export of an import holds every line, and
// UTF-8 imported as it is gives what its UTF-16 decoding gives.
#include "io/PlainText.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nolvar::io;
    try {
        const auto text = decodeText(std::span<const std::uint8_t>(data, size));
        if (text) {
            const auto document = importPlainText(*text);
            if (document.blocks.empty()) __builtin_trap();
            const std::u16string exported = exportPlainText(document);
            // One line per paragraph, each ended by a line feed.
            std::size_t lines = 0;
            for (char16_t c : exported) lines += c == u'\n';
            if (lines != document.blocks.size()) __builtin_trap();
            // UTF-8 is imported without the UTF-16 copy: the same records, the same budget.
            if (const auto utf8 = utf8TextOf(std::span<const std::uint8_t>(data, size))) {
                if (importPlainTextUtf8(*utf8).blocks != document.blocks) __builtin_trap();
                if (plainTextRecordBytesUtf8(*utf8) != plainTextRecordBytes(*text)) __builtin_trap();
            }
        }
        // The same bytes as UTF-16 code units, lone surrogates included.
        const std::u16string units(reinterpret_cast<const char16_t*>(data), size / 2);
        (void) exportPlainText(importPlainText(units));
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not an importer fault.
    }
    return 0;
}
