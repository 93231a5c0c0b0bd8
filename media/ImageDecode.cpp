#include "media/ImageDecode.h"

#include "media/BmpDecoder.h"
#include "media/EmfPlayer.h"
#include "media/GifDecoder.h"
#include "media/JpegDecoder.h"
#include "media/PngDecoder.h"
#include "media/WmfPlayer.h"

#include <cstring>
#include <new>

namespace nolvar::media {

bool imageSizeAllowed(std::int64_t width, std::int64_t height) noexcept
{
    return width >= 1 && height >= 1 && width <= maxImageSide && height <= maxImageSide
        && width * height <= maxImagePixels;
}

juce::Image decodeImageBytes(const std::uint8_t* data, std::size_t size)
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
    if (isEmf(data, size))
        return emfToImage(std::vector<std::uint8_t>(data, data + size));
    if (isWmf(data, size))
        return wmfToImage(std::vector<std::uint8_t>(data, data + size));
    return {};
}

juce::Image decodeMediaImage(const std::vector<std::uint8_t>& bytes)
{
    return decodeImageBytes(bytes.data(), bytes.size());
}

DecodedImage::DecodedImage(bool hasAlpha, int width, int height, bool clear)
    // The software image type (the native one on this platform) guarantees the memory layout
    // that the decoders write: B, G, R (, A) per pixel.
    : image_(hasAlpha ? juce::Image::ARGB : juce::Image::RGB, width, height, clear, juce::SoftwareImageType()),
      argb_(hasAlpha)
{
    // JUCE's pixel storage does not throw when its allocation fails; it leaves a null pointer.
    const juce::Image::BitmapData bits(image_, juce::Image::BitmapData::writeOnly);
    if (bits.data == nullptr)
        throw std::bad_alloc();
    base_ = bits.data;
    lineStride_ = bits.lineStride;
    pixelStride_ = bits.pixelStride;
    image_.getProperties()->set("originalImageHadAlpha", hasAlpha);
}

void DecodedImage::put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const noexcept
{
    std::uint8_t* p = line(y) + static_cast<std::ptrdiff_t>(x) * pixelStride_;
    if (!argb_) {
        p[0] = b;
        p[1] = g;
        p[2] = r;
        return;
    }
    if (a == 0) {
        r = g = b = 0;
    } else if (a != 255) {
        r = static_cast<std::uint8_t>((r * a + 127) >> 8);
        g = static_cast<std::uint8_t>((g * a + 127) >> 8);
        b = static_cast<std::uint8_t>((b * a + 127) >> 8);
    }
    p[0] = b;
    p[1] = g;
    p[2] = r;
    p[3] = a;
}

void DecodedImage::putArgb(int x, int y, std::uint32_t argb) const noexcept
{
    std::uint8_t* p = line(y) + static_cast<std::ptrdiff_t>(x) * pixelStride_;
    p[0] = static_cast<std::uint8_t>(argb);
    p[1] = static_cast<std::uint8_t>(argb >> 8);
    p[2] = static_cast<std::uint8_t>(argb >> 16);
    if (argb_)
        p[3] = static_cast<std::uint8_t>(argb >> 24);
}

juce::Image DecodedImage::release()
{
    base_ = nullptr;
    return std::move(image_);
}

} // namespace nolvar::media
