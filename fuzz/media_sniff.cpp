// libFuzzer target: the image probes and the metafile scan must accept or refuse any bytes
// without reading outside them, and what they accept must lie within the size limits.
#include "io/MediaSniff.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <optional>
#include <span>
#include <string>

namespace {

void checkInfo(const std::optional<nolvar::io::ImageInfo>& info)
{
    using namespace nolvar::io;
    if (!info) return;
    const std::uint64_t w = static_cast<std::uint64_t>(info->width);
    const std::uint64_t h = static_cast<std::uint64_t>(info->height);
    if (info->width < 1 || info->height < 1 || w > kMaxSniffedImageSide || h > kMaxSniffedImageSide ||
        w * h > kMaxSniffedImagePixels || info->mime.empty() || info->ext.empty())
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace nolvar::io;
    try {
        const std::span<const std::uint8_t> bytes(data, size);
        checkInfo(sniffImage(bytes));
        for (auto* probe : {sniffPng, sniffJpeg, sniffGif, sniffWebp, sniffBmp, sniffEmf, sniffWmf, sniffSvg})
            checkInfo(probe(bytes));
        (void) scanMetafile(bytes);
        (void) scanEmf(bytes);
        (void) isWmfHeader(bytes);

        // The text helpers take what an SVG attribute would hold.
        const std::string text(reinterpret_cast<const char*>(data), size < 64 ? size : 64);
        const std::string_view value = text;
        (void) parseCssLength(&value);
        (void) parseViewBox(&value);
        (void) mimeForExtension(text);
        (void) mediaFileName(bytes, text);
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not a probe fault.
    }
    return 0;
}
