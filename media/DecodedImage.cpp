#include "media/DecodedImage.h"

#include "core/WorkBudget.h"
#include "media/PixelReuse.h"

#include <new>

namespace nolvar::media {

bool imageSizeAllowed(std::int64_t width, std::int64_t height) noexcept
{
    return width >= 1 && height >= 1 && width <= maxDecodedImageSide && height <= maxDecodedImageSide
        && width * height <= maxDecodedImagePixels;
}

namespace {

// Charged before the pixels are taken; the caller that keeps the picture takes the charge over
// (render's image cache), and one that lets it go gives it back.
int chargedPixels(bool hasAlpha, int width, int height)
{
    core::chargeWork(static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) * (hasAlpha ? 4 : 3));
    return width;
}

} // namespace

DecodedImage::DecodedImage(bool hasAlpha, int width, int height, bool clear)
    // The software layout that the decoders write: B, G, R (, A) per pixel. Large pictures may
    // take the pixel memory of one let go before them.
    : image_(makePixelImage(hasAlpha ? juce::Image::ARGB : juce::Image::RGB,
                            chargedPixels(hasAlpha, width, height), height, clear)),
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
