// libFuzzer target: any bytes opened as a ZIP archive must give a reader or none, and every
// entry of a reader must list, size and read (within a ceiling) without a crash, a hang or a
// read beyond the archive. A copy given back entry by entry must give each entry once, as the
// archive holds it, and never again.
#include "io/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <span>
#include <string>
#include <vector>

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

        // libFuzzer's buffer is never given back: only a copy of it is.
        std::vector<std::uint8_t> file(data, data + size);
        const nolvar::io::GivableFile givable(file);
        const auto given = ZipReader::view(std::span<const std::uint8_t>(file));
        if (!given) std::abort();
        reads = 0;
        for (const std::string& name : given->entryNames()) {
            if (++reads > 16) break;
            const auto expected = zip->readBytes(name, kCeiling);
            const auto taken = given->takeBytes(name, kCeiling);
            // An entry may come back empty-handed when another taken before it shared its bytes.
            if (taken && taken != expected) std::abort();
            if (taken && !taken->empty() && (given->readBytes(name, kCeiling) || !given->givenBack(name))) std::abort();
            // And then it says why.
            if (!taken && expected && !given->givenBack(name)) std::abort();
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not a reader fault.
    }
    return 0;
}
