// Device-independent bitmaps inside metafile records: finding and decoding them, and the bitmap
// records of both players. Raster operations are not emulated: a record either fills a solid
// rectangle (BLACKNESS, WHITENESS, PATCOPY) or copies its bitmap.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <optional>
#include <utility>

#include "media/MetafileCanvas.h"
#include "media/MetafileRecord.h"

namespace nolvar::media {

inline constexpr std::uint32_t kRopBlackness = 0x00000042;
inline constexpr std::uint32_t kRopWhiteness = 0x00FF0062;
inline constexpr std::uint32_t kRopPatCopy = 0x00F00021;

inline constexpr std::uint32_t kMaxDibBytes = 10485760;
inline constexpr std::int64_t kMaxDibPixels = 16000000;

// Where a DIB lies in one record: offsets from the record's start and byte counts.
struct DibRef {
    std::uint32_t offBmi = 0;
    std::uint32_t cbBmi = 0;
    std::uint32_t offBits = 0;
    std::uint32_t cbBits = 0;
};

DibRef readDibRef(const RecordBytes& record, std::uint64_t offset);
// WMF: the DIB follows the parameters directly; its header and colour table must fit.
std::optional<DibRef> locateDib(const RecordBytes& record, std::uint64_t offset);
// Width and height (absolute) of a DIB header; none unless width > 0 and height != 0.
std::optional<std::pair<std::int64_t, std::int64_t>> dibSize(const RecordBytes& header);

juce::Image decodeDibBitmap(const RecordBytes& record, const DibRef& ref);
// A 32-bit DIB with straight BGRA pixels taken as premultiplied; null unless it qualifies.
juce::Image decodeAlphaDib(const RecordBytes& record, const DibRef& ref);
// Opaque average of a sampled grid of pixels; grey for a null image.
juce::Colour averageColour(const juce::Image& image);

// EMF BITBLT (76), STRETCHBLT (77), ALPHABLEND (114), TRANSPARENTBLT (116).
void playBlt(MetafileCanvas& canvas, const RecordBytes& record, std::uint32_t type);
// EMF SETDIBITSTODEVICE (80).
void playSetDiBitsToDevice(MetafileCanvas& canvas, const RecordBytes& record);
// EMF STRETCHDIBITS (81).
void playStretchDiBits(MetafileCanvas& canvas, const RecordBytes& record);
// EMF CREATEMONOBRUSH (93) and CREATEDIBPATTERNBRUSHPT (94): a solid brush of the pattern's
// average colour.
void playEmfPatternBrush(MetafileCanvas& canvas, const RecordBytes& record);

// A WMF bit-block record reduced to its parts; dibOffset 0 means no bitmap.
struct WmfBlt {
    std::uint32_t rop = 0;
    std::uint64_t dibOffset = 0;
    LogicalRect dest;
    std::int64_t srcX = 0;
    std::int64_t srcY = 0;
    std::int64_t srcW = 0;
    std::int64_t srcH = 0;
};

// The parameters of META_DIBBITBLT (0x0940), META_DIBSTRETCHBLT (0x0B41) or META_STRETCHDIB
// (0x0F43); sizeWords tells a record without bitmap.
WmfBlt readWmfBlt(const RecordBytes& record, std::uint16_t function, std::uint32_t sizeWords);
void playDibBlt(MetafileCanvas& canvas, const RecordBytes& record, const WmfBlt& blt);

} // namespace nolvar::media
