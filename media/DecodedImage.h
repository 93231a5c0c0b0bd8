// What the raster decoders share: the decoding ceiling on a picture's size, and the image they
// write their pixels into.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

namespace nolvar::media {

// The decoding ceiling shared by every raster decoder and by checkJpeg, checked on the declared
// size before any pixel memory is had: each side 1..16384 pixels and at most 100000000 pixels
// in all. (Sniffing a media item's kind and size has ceilings of its own, in io/MediaSniff.h.)
inline constexpr std::int64_t maxDecodedImageSide = 16384;
inline constexpr std::int64_t maxDecodedImagePixels = 100000000;

// True when a picture of width x height lies within the limits above.
bool imageSizeAllowed(std::int64_t width, std::int64_t height) noexcept;

// What the raster decoders share: an image of the decoded size whose pixels are written
// straight into its bitmap data.
class DecodedImage {
public:
    // ARGB (premultiplied) when hasAlpha, RGB otherwise; the property "originalImageHadAlpha"
    // tells which. Charges the pixels against the command's work budget (core/WorkBudget.h)
    // before taking them, for whoever keeps the picture to hold or give back; throws
    // core::WorkBudgetExceeded past the budget, std::bad_alloc when the pixel memory cannot be
    // had. The size must already have passed imageSizeAllowed.
    DecodedImage(bool hasAlpha, int width, int height, bool clear);

    bool hasAlpha() const noexcept { return argb_; }
    std::uint8_t* line(int y) const noexcept { return base_ + static_cast<std::ptrdiff_t>(y) * lineStride_; }

    // Stores a straight-alpha colour: premultiplied into an ARGB image, as B, G, R into an RGB
    // image (whose alpha is dropped).
    void put(int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) const noexcept;
    // Stores an already premultiplied 0xAARRGGBB value (an RGB image takes its colour bytes).
    void putArgb(int x, int y, std::uint32_t argb) const noexcept;

    // Hands the finished image over; the DecodedImage is empty afterwards.
    juce::Image release();

private:
    juce::Image image_;
    std::uint8_t* base_ = nullptr;
    int lineStride_ = 0;
    int pixelStride_ = 0;
    bool argb_ = false;
};

} // namespace nolvar::media
