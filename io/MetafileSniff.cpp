// The EMF and WMF probes and the metafile record scan.
#include <algorithm>
#include <array>
#include <cstdlib>
#include <initializer_list>

#include "io/MediaSniff.h"
#include "io/SniffBytes.h"

namespace nolvar::io {

using namespace sniff;

namespace {

constexpr std::uint32_t kEmfSignature = 0x464D4520;     // " EMF"
constexpr std::uint32_t kEmfPlusIdentifier = 0x2B464D45; // "EMF+"
constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr double kPixelsPerMillimetre = 3.7795275590551185; // 96 / 25.4
constexpr std::uint32_t kMaxRecords = 200000;

struct TypeRange {
    std::uint32_t first, last;
};

constexpr bool inRanges(std::initializer_list<TypeRange> ranges, std::uint32_t v) {
    for (const TypeRange& r : ranges)
        if (v >= r.first && v <= r.last) return true;
    return false;
}

bool emfKnown(std::uint32_t type) {
    return inRanges({{1, 52}, {54, 68}, {70, 70}, {75, 77}, {80, 95}, {98, 101}, {108, 108},
                     {112, 116}, {118, 118}, {120, 122}},
                    type);
}

bool emfDrawing(std::uint32_t type) {
    return inRanges({{2, 8}, {15, 15}, {41, 47}, {54, 55}, {62, 64}, {76, 77}, {80, 81},
                     {83, 91}, {108, 108}, {114, 114}, {116, 116}, {118, 118}},
                    type);
}

constexpr std::array<std::uint16_t, 61> kWmfKnown = {
    0x0000, 0x001E, 0x0035, 0x0037, 0x00F7, 0x0102, 0x0103, 0x0104, 0x0105, 0x0106, 0x0107,
    0x0108, 0x0127, 0x012C, 0x012D, 0x012E, 0x0139, 0x0142, 0x0149, 0x01F0, 0x01F9, 0x0201,
    0x0209, 0x020A, 0x020B, 0x020C, 0x020D, 0x020E, 0x020F, 0x0211, 0x0213, 0x0214, 0x0220,
    0x0231, 0x0234, 0x02FA, 0x02FB, 0x02FC, 0x0324, 0x0325, 0x0410, 0x0412, 0x0415, 0x0416,
    0x0418, 0x041B, 0x041F, 0x0436, 0x0521, 0x0538, 0x061C, 0x061D, 0x0626, 0x06FF, 0x0817,
    0x081A, 0x0830, 0x0940, 0x0A32, 0x0B41, 0x0F43};
constexpr std::array<std::uint16_t, 17> kWmfDrawing = {
    0x0213, 0x0324, 0x0325, 0x0418, 0x041B, 0x041F, 0x0521, 0x0538, 0x061C,
    0x061D, 0x0817, 0x081A, 0x0830, 0x0940, 0x0A32, 0x0B41, 0x0F43};
static_assert(std::is_sorted(kWmfKnown.begin(), kWmfKnown.end()));
static_assert(std::is_sorted(kWmfDrawing.begin(), kWmfDrawing.end()));

bool isPlaceable(Bytes b) { return b.size() >= 22 && le32(b, 0) == kPlaceableKey; }

bool hasEmfHeader(Bytes b) {
    return b.size() >= 88 && le32(b, 0) == 1 && le32(b, 40) == kEmfSignature;
}

} // namespace

bool isWmfHeader(std::span<const std::uint8_t> b) {
    std::size_t header = 0;
    if (isPlaceable(b)) {
        if (b.size() < 40) return false;
        header = 22;
    } else if (b.size() < 18) {
        return false;
    }
    const std::uint32_t type = le16(b, header);
    const std::uint32_t version = le16(b, header + 4);
    return (type == 1 || type == 2) && le16(b, header + 2) == 9 && (version == 0x0100 || version == 0x0300);
}

std::optional<ImageInfo> sniffEmf(std::span<const std::uint8_t> b) {
    if (!hasEmfHeader(b)) return std::nullopt;
    const std::uint32_t recordSize = le32(b, 4);
    if (recordSize < 88 || recordSize % 4 != 0 || recordSize > b.size()) return std::nullopt;

    // Frame in hundredths of a millimetre; all differences in 64 bits.
    double w = static_cast<double>(std::int64_t(sle32(b, 32)) - sle32(b, 24)) / 100.0;
    double h = static_cast<double>(std::int64_t(sle32(b, 36)) - sle32(b, 28)) / 100.0;
    if (w > 0 && h > 0) {
        w *= kPixelsPerMillimetre;
        h *= kPixelsPerMillimetre;
    } else {
        w = static_cast<double>(std::int64_t(sle32(b, 16)) - sle32(b, 8) + 1);
        h = static_cast<double>(std::int64_t(sle32(b, 20)) - sle32(b, 12) + 1);
        if (w <= 0 || h <= 0) return std::nullopt;
        const std::int32_t pixelsX = sle32(b, 72), pixelsY = sle32(b, 76);
        const std::int32_t millimetresX = sle32(b, 80), millimetresY = sle32(b, 84);
        if (pixelsX > 0 && millimetresX > 0) w = w / pixelsX * millimetresX * kPixelsPerMillimetre;
        if (pixelsY > 0 && millimetresY > 0) h = h / pixelsY * millimetresY * kPixelsPerMillimetre;
    }
    return makeImageInfo("image/x-emf", "emf", roundPixels(w), roundPixels(h));
}

std::optional<ImageInfo> sniffWmf(std::span<const std::uint8_t> b) {
    if (!isWmfHeader(b)) return std::nullopt;
    double inchesW = 0, inchesH = 0;
    if (isPlaceable(b)) {
        std::int64_t units = le16(b, 14);
        if (units == 0) units = 1440;
        inchesW = static_cast<double>(std::llabs(std::int64_t(sle16(b, 10)) - sle16(b, 6))) / units;
        inchesH = static_cast<double>(std::llabs(std::int64_t(sle16(b, 12)) - sle16(b, 8))) / units;
    } else {
        std::uint32_t mapMode = 1;
        std::int64_t extentW = 96, extentH = 96;
        bool haveMapMode = false, haveExtent = false;
        std::size_t pos = 18;
        for (std::uint32_t records = 0; records < kMaxRecords; ++records) {
            if (b.size() - pos < 6) break;
            const std::uint64_t bytes = std::uint64_t(le32(b, pos)) * 2;
            if (bytes < 6 || bytes > b.size() - pos) break;
            const std::uint32_t function = le16(b, pos + 4);
            if (function == 0) break;
            if (function == 0x0103 && bytes >= 8 && !haveMapMode) {
                mapMode = le16(b, pos + 6);
                haveMapMode = true;
            } else if (function == 0x020C && bytes >= 10 && !haveExtent) {
                extentH = std::llabs(sle16(b, pos + 6));
                extentW = std::llabs(sle16(b, pos + 8));
                haveExtent = true;
            }
            if (haveMapMode && haveExtent) break;
            pos += static_cast<std::size_t>(bytes);
        }
        double units = 96;
        switch (mapMode) {
        case 2: units = 254; break;
        case 3: units = 2540; break;
        case 4: units = 100; break;
        case 5: units = 1000; break;
        case 6: units = 1440; break;
        default: break;
        }
        inchesW = static_cast<double>(extentW) / units;
        inchesH = static_cast<double>(extentH) / units;
    }
    return makeImageInfo("image/x-wmf", "wmf", roundPixels(inchesW * 96), roundPixels(inchesH * 96));
}

std::optional<MetafileScan> scanEmf(std::span<const std::uint8_t> b) {
    if (!hasEmfHeader(b)) return std::nullopt;
    MetafileScan scan;
    std::size_t pos = 0;
    while (b.size() - pos >= 8) {
        const std::uint32_t size = le32(b, pos + 4);
        if (size < 8 || size % 4 != 0 || size > b.size() - pos) break;
        if (++scan.records > kMaxRecords) break;
        const std::uint32_t type = le32(b, pos);
        if (!emfKnown(type)) ++scan.unknownRecords;
        else if (emfDrawing(type)) ++scan.drawingRecords;
        if (type == 70 && size >= 16 && le32(b, pos + 8) >= 4 && le32(b, pos + 12) == kEmfPlusIdentifier)
            scan.hasEmfPlus = true;
        if (type == 14) break;
        pos += size;
    }
    return scan;
}

std::optional<MetafileScan> scanMetafile(std::span<const std::uint8_t> b) {
    if (auto emf = scanEmf(b)) return emf;
    if (!isWmfHeader(b)) return std::nullopt;
    MetafileScan scan;
    std::size_t pos = isPlaceable(b) ? 40 : 18;
    while (b.size() - pos >= 6) {
        const std::uint64_t bytes = std::uint64_t(le32(b, pos)) * 2;
        if (bytes < 6 || bytes > b.size() - pos) break;
        if (++scan.records > kMaxRecords) break;
        const std::uint16_t function = static_cast<std::uint16_t>(le16(b, pos + 4));
        if (!isKnownWmfFunction(function)) ++scan.unknownRecords;
        else if (isWmfDrawingFunction(function)) ++scan.drawingRecords;
        if (function == 0) break;
        pos += static_cast<std::size_t>(bytes);
    }
    return scan;
}

bool isKnownWmfFunction(std::uint16_t function) {
    return std::binary_search(kWmfKnown.begin(), kWmfKnown.end(), function);
}

bool isWmfDrawingFunction(std::uint16_t function) {
    return std::binary_search(kWmfDrawing.begin(), kWmfDrawing.end(), function);
}

} // namespace nolvar::io
