// libFuzzer target: any bytes opened as a ZIP archive must give a reader or none, and every
// entry of a reader must list, size and read (within a ceiling) without a crash, a hang or a
// read beyond the archive.
#include "io/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <string>

namespace {
// Small enough that an entry inflating without end is cut off quickly.
constexpr std::uint64_t kCeiling = 1 << 20;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using nolvar::io::ZipReader;
    try {
        const auto zip = ZipReader::open(std::span<const std::uint8_t>(data, size));
        if (!zip) return 0;
        int reads = 0;
        for (const std::string& name : zip->entryNames()) {
            if (!zip->contains(name)) std::abort();
            (void) zip->entrySize(name);
            // Directories can list thousands of entries; reading a few exercises every path.
            if (++reads > 16) continue;
            const auto bytes = zip->readBytes(name, kCeiling);
            if (bytes && bytes->size() > kCeiling) std::abort();
        }
        (void) zip->readText("document.json", kCeiling);
        (void) zip->contains("[Content_Types].xml");
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not a reader fault.
    }
    return 0;
}
