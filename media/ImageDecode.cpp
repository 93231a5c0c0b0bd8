#include "media/ImageDecode.h"

#include "media/BmpDecoder.h"
#include "media/EmfPlayer.h"
#include "media/GifDecoder.h"
#include "media/JpegDecoder.h"
#include "media/PngDecoder.h"
#include "media/WebPImageFormat.h"
#include "media/WmfPlayer.h"

#include <cstring>
#include <new>

namespace nolvar::media {

juce::Image decodeImageBytes(const std::uint8_t* data, std::size_t size, const std::optional<BoxPixels>& box)
{
    if (data == nullptr || size <= 3)
        return {};
    if (std::memcmp(data + 1, "PNG", 3) == 0)
        return decodePngData(data, size);
    if (data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF)
        return checkJpeg(data, size) ? decodeJpeg(data, size) : juce::Image();
    if (std::memcmp(data, "GIF8", 4) == 0)
        return decodeGif(data, size);
    if (data[0] == 'B' && data[1] == 'M')
        return decodeBmp(data, size);
    // Metafiles come last: their headers are weaker signatures than the raster formats' own.
    MetafileStats stats;
    if (isEmf(data, size))
        return renderEmf(data, size, stats, box);
    if (isWmf(data, size))
        return renderWmf(data, size, stats, box);
    return {};
}

juce::Image decodeMediaImage(const std::vector<std::uint8_t>& bytes, const std::optional<BoxPixels>& box)
{
    juce::WebPImageFormat webp;
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    if (webp.canUnderstand(in)) {
        in.setPosition(0);
        return webp.decodeImage(in);
    }
    return decodeImageBytes(bytes.data(), bytes.size(), box);
}

bool isMetafile(const std::vector<std::uint8_t>& bytes)
{
    // No signature tested before the metafiles' can begin one: they begin 01 00, 02 00 or D7 CD.
    return isEmf(bytes.data(), bytes.size()) || isWmf(bytes.data(), bytes.size());
}

} // namespace nolvar::media
