// The raster probes (PNG, JPEG, GIF, WebP, BMP), the probe order, and media names.
#include "io/MediaSniff.h"

#include <array>
#include <cmath>
#include <cstdlib>

#include "io/SniffBytes.h"
#include "io/TextHelpers.h"

namespace nolvar::io {

using namespace sniff;

namespace {

// CRC-32 as PNG defines it, over the half-open range [from, to). The caller must have checked that
// `to` lies within the data, since nothing here does.
std::uint32_t pngCrc(Bytes b, std::size_t from, std::size_t to) {
    // Built on the first call and kept. Entry n is what shifting the byte n through eight
    // single-bit steps leaves, so the loop below can take a whole byte per lookup.
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = from; i < to; ++i) c = table[(c ^ b[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Trims the view only, so the result still points into the caller's text. "..PNG" gives "PNG", and
// "..." gives an empty view.
std::string_view withoutLeadingDots(std::string_view ext) {
    while (!ext.empty() && ext.front() == '.') ext.remove_prefix(1);
    return ext;
}

} // namespace

// The one gate for sizes: probes pass header values on as read, and a zero or oversized side turns
// the whole probe into a refusal here.
std::optional<ImageInfo> makeImageInfo(std::string_view mime, std::string_view ext,
                                       std::uint64_t width, std::uint64_t height) {
    // Checked before the product below, which relies on both sides being small, as do the
    // narrowing casts to int32.
    if (width < 1 || width > kMaxSniffedImageSide || height < 1 || height > kMaxSniffedImageSide) return std::nullopt;
    // 32768 x 32768 is exactly 2^30 and passes; 40000 x 40000 is 1.6e9 and is refused although
    // both sides are in range.
    if (width * height > kMaxSniffedImagePixels) return std::nullopt; // both ≤ 65535: no overflow
    ImageInfo info;
    info.mime = std::string(mime);
    info.ext = std::string(ext);
    info.width = static_cast<std::int32_t>(width);
    info.height = static_cast<std::int32_t>(height);
    return info;
}

std::optional<ImageInfo> sniffImage(std::span<const std::uint8_t> bytes) {
    using Probe = std::optional<ImageInfo> (*)(std::span<const std::uint8_t>);
    static constexpr Probe probes[] = {sniffPng, sniffJpeg, sniffGif, sniffWebp,
                                       sniffBmp, sniffEmf, sniffWmf, sniffSvg};
    for (Probe probe : probes)
        if (auto info = probe(bytes)) return info;
    return std::nullopt;
}

std::optional<ImageInfo> sniffPng(std::span<const std::uint8_t> b) {
    static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // 33 bytes are the 8 of the signature plus a whole IHDR chunk: length 4, type 4, data 13, CRC
    // 4. This one check covers the fixed offsets read below.
    if (b.size() < 33) return std::nullopt;
    for (std::size_t i = 0; i < 8; ++i)
        if (b[i] != signature[i]) return std::nullopt;
    if (be32(b, 8) != 13 || !hasText(b, 12, "IHDR", 4)) return std::nullopt;
    // The CRC covers the chunk's type and data (bytes 12 to 28) but not its length, and is stored
    // right after them.
    if (be32(b, 29) != pngCrc(b, 12, 29)) return std::nullopt;

    const std::uint8_t depth = b[24];
    bool depthFits = false;
    // Byte 25 is the colour type, and each type allows its own bit depths: a palette image (3)
    // stops at 8, while truecolour and the alpha types (2, 4, 6) need 8 or 16.
    switch (b[25]) {
    case 0: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16; break;
    case 2: case 4: case 6: depthFits = depth == 8 || depth == 16; break;
    case 3: depthFits = depth == 1 || depth == 2 || depth == 4 || depth == 8; break;
    default: return std::nullopt;
    }
    // Compression and filter method have 0 as their single defined value; interlace is 0 or 1.
    if (!depthFits || b[26] != 0 || b[27] != 0 || b[28] > 1) return std::nullopt;
    return makeImageInfo("image/png", "png", be32(b, 16), be32(b, 20));
}

// Walks the marker segments from the start until a frame header gives the size. Reaching the end
// of the image or the scan data first means there is no size to report, so the data is refused.
std::optional<ImageInfo> sniffJpeg(std::span<const std::uint8_t> b) {
    const std::size_t n = b.size();
    if (n < 4 || b[0] != 0xFF || b[1] != 0xD8) return std::nullopt;
    std::size_t pos = 2;
    while (pos + 4 <= n) {
        // Stray bytes between segments are skipped one at a time until the next 0xFF.
        if (b[pos] != 0xFF) { ++pos; continue; }
        const std::uint8_t marker = b[pos + 1];
        // A marker may be preceded by several 0xFF fill bytes. Advancing by one keeps the last of
        // them as the start of the marker.
        if (marker == 0xFF) { ++pos; continue; }
        // These markers stand alone, with no length field after them; reading one would take the
        // next marker's bytes for a length.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) { pos += 2; continue; }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
        const std::size_t length = be16(b, pos + 2);
        // The length counts its own two bytes, so less than 2 is malformed. The subtraction cannot
        // wrap because the loop condition keeps pos + 4 within n, and the check puts the whole
        // segment inside the data.
        if (length < 2 || length > n - pos - 2) return std::nullopt;

        // C4, C8 and CC fall inside the range of the frame markers but do not start a frame.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            if (length < 8) return std::nullopt;
            const std::uint8_t precision = b[pos + 4];
            const std::size_t components = b[pos + 9];
            if (precision < 2 || precision > 16) return std::nullopt;
            if (components != 1 && components != 3 && components != 4) return std::nullopt;
            // Eight fixed bytes plus three per component: a three-component frame must be 17 long.
            // This also bounds the reads in the loop below.
            if (length != 8 + 3 * components) return std::nullopt;
            for (std::size_t i = 0; i < components; ++i) {
                const std::uint8_t sampling = b[pos + 11 + 3 * i];
                const std::uint8_t h = sampling >> 4, v = sampling & 0x0F;
                if (h < 1 || h > 4 || v < 1 || v > 4 || b[pos + 12 + 3 * i] > 3) return std::nullopt;
            }
            // The frame stores height before width, hence the swapped offsets.
            return makeImageInfo("image/jpeg", "jpg", be16(b, pos + 7), be16(b, pos + 5));
        }
        pos += 2 + length;
    }
    return std::nullopt;
}

std::optional<ImageInfo> sniffGif(std::span<const std::uint8_t> b) {
    if (b.size() < 13 || !(hasText(b, 0, "GIF87a", 6) || hasText(b, 0, "GIF89a", 6))) return std::nullopt;
    // The top bit announces a global colour table whose size is in the low three bits. With those
    // at 7 it is 3 << 8 = 768 bytes, so at least 781 bytes are needed.
    if (b[10] & 0x80) {
        const std::uint64_t tableBytes = 3ull << ((b[10] & 7) + 1);
        if (b.size() < 13 + tableBytes) return std::nullopt;
    }
    return makeImageInfo("image/gif", "gif", le16(b, 6), le16(b, 8));
}

std::optional<ImageInfo> sniffWebp(std::span<const std::uint8_t> b) {
    if (b.size() < 30 || !hasText(b, 0, "RIFF", 4) || !hasText(b, 8, "WEBP", 4)) return std::nullopt;
    const std::uint64_t riffSize = le32(b, 4);
    if (riffSize < 22) return std::nullopt;
    const std::uint64_t chunkSize = le32(b, 16);
    // The chunk's data starts at byte 20. The sum is taken in 64 bits, so a size near 2^32 cannot
    // wrap and pass the check below.
    const std::uint64_t chunkEnd = chunkSize + 20;
    // The RIFF size leaves out its own first 8 bytes, hence the 8 added before comparing.
    if (chunkEnd > riffSize + 8 || chunkEnd > b.size()) return std::nullopt;

    if (hasText(b, 12, "VP8 ", 4)) {
        const std::uint8_t tag = b[20];
        // Requires a key frame (low bit clear), a version of at most 3 and the show bit; the start
        // code and the size read below are present in key frames alone.
        if ((tag & 1) != 0 || ((tag >> 1) & 7) > 3 || (tag & 0x10) == 0) return std::nullopt;
        if (chunkEnd < 30 || b[23] != 0x9D || b[24] != 0x01 || b[25] != 0x2A) return std::nullopt;
        // The upper two bits of both fields are scaling hints, not size, and are masked off.
        return makeImageInfo("image/webp", "webp", le16(b, 26) & 0x3FFF, le16(b, 28) & 0x3FFF);
    }
    if (hasText(b, 12, "VP8L", 4)) {
        if (b[20] != 0x2F || chunkEnd < 25) return std::nullopt;
        const std::uint32_t v = le32(b, 21);
        // The top three bits are the version, which must be 0. Below them lie the alpha bit and
        // two 14-bit sides, both stored minus one.
        if (v >= 0x20000000u) return std::nullopt;
        return makeImageInfo("image/webp", "webp", (v & 0x3FFF) + 1ull, ((v >> 14) & 0x3FFF) + 1ull);
    }
    if (hasText(b, 12, "VP8X", 4)) {
        if (chunkSize < 10) return std::nullopt;
        return makeImageInfo("image/webp", "webp", le24(b, 24) + 1ull, le24(b, 27) + 1ull);
    }
    return std::nullopt;
}

std::optional<ImageInfo> sniffBmp(std::span<const std::uint8_t> b) {
    if (b.size() < 26 || b[0] != 'B' || b[1] != 'M') return std::nullopt;
    const std::uint32_t headerSize = le32(b, 14);
    // The 12-byte header holds unsigned 16-bit sides at other offsets than the longer headers, so
    // it is handled apart.
    if (headerSize == 12) {
        const std::uint32_t bits = le16(b, 24);
        if (le16(b, 22) != 1 || (bits != 1 && bits != 4 && bits != 8 && bits != 24)) return std::nullopt;
        return makeImageInfo("image/bmp", "bmp", le16(b, 18), le16(b, 20));
    }
    if (headerSize < 40 || headerSize > 124 || b.size() < 34) return std::nullopt;
    if (le16(b, 26) != 1) return std::nullopt;
    const std::int64_t width = sle32(b, 18);
    const std::int64_t height = sle32(b, 22);
    if (width <= 0 || height == INT32_MIN) return std::nullopt;
    const std::uint32_t bits = le16(b, 28);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
    // The compression limits the depth: the run-length kinds 1 and 2 need 8 and 4 bits and a
    // positive height, the bit-field kinds 3 and 6 need 16 or 32 bits.
    switch (le32(b, 30)) {
    case 0: case 4: case 5: break;
    case 1: if (bits != 8 || height < 0) return std::nullopt; break;
    case 2: if (bits != 4 || height < 0) return std::nullopt; break;
    case 3: case 6: if (bits != 16 && bits != 32) return std::nullopt; break;
    default: return std::nullopt;
    }
    // A negative height means rows stored from the top down; -600 is reported as 600.
    return makeImageInfo("image/bmp", "bmp", static_cast<std::uint64_t>(width),
                         static_cast<std::uint64_t>(height < 0 ? -height : height));
}

// 2.5 gives 3, and 0.2 rounds to 0 but is lifted to 1. The cap comes before the cast, so the value
// fits the integer.
std::uint64_t roundPixels(double value) {
    if (!std::isfinite(value) || value <= 0) return 0;
    if (value > 1e9) value = 1e9;
    const double rounded = std::floor(value + 0.5);
    return rounded < 1 ? 1 : static_cast<std::uint64_t>(rounded);
}

std::string mediaFileName(std::span<const std::uint8_t> bytes, std::string_view extension) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (std::uint8_t byte : bytes) h = (h ^ byte) * 0x100000001B3ull;
    // The byte count is mixed in, then shifts and multiplications spread the bits over all 16
    // digits. Changing a constant or a step here gives the same picture a different name.
    std::uint64_t x = h ^ static_cast<std::uint64_t>(bytes.size());
    x ^= x >> 33;
    x *= 0xFF51AFD7ED558CCDull;
    x ^= x >> 33;
    x *= 0xC4CEB9FE1A85EC53ull;
    x ^= x >> 33;

    static constexpr char digits[] = "0123456789abcdef";
    std::string name(16, '0');
    // Fills from the last digit back, so small values keep their leading zeros: 0x2a ends in
    // "002a".
    for (int i = 15; i >= 0; --i, x >>= 4) name[static_cast<std::size_t>(i)] = digits[x & 15];
    name += '.';
    name += asciiLower(withoutLeadingDots(extension));
    return name;
}

std::string mimeForExtension(std::string_view extension) {
    static constexpr std::pair<std::string_view, std::string_view> table[] = {
        {"png", "image/png"},   {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"},   {"gif", "image/gif"},
        {"webp", "image/webp"}, {"bmp", "image/bmp"},  {"emf", "image/x-emf"},   {"wmf", "image/x-wmf"},
        {"svg", "image/svg+xml"},
    };
    const std::string_view ext = withoutLeadingDots(extension);
    // The whole extension must match, not a prefix: ".JPEG" gives "image/jpeg", "jp" gives "".
    for (const auto& [name, mime] : table)
        if (equalsIgnoreCase(ext, name)) return std::string(mime);
    return {};
}

} // namespace nolvar::io
