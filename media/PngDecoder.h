// The program's own PNG decoder: chunk walk with CRC tests, inflate through zlib, unfiltering,
// Adam7 de-interlacing and conversion of every colour type and bit depth to 8-bit pixels.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <cstddef>
#include <cstdint>

namespace nolvar::media {

// The decoder's state for one picture; a caller passes it zeroed ({}).
struct PngInfo {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    bool interlaced = false;
    std::array<std::array<std::uint8_t, 3>, 256> palette{};
    std::array<std::uint8_t, 256> paletteAlpha{};
    int paletteCount = 0;
    bool hasTransparency = false;
    // The tRNS key colour masked to the bit depth (transparentRed is the grey key of grey
    // pictures).
    std::uint32_t transparentRed = 0;
    std::uint32_t transparentGreen = 0;
    std::uint32_t transparentBlue = 0;

    // Samples per pixel of the colour type (0 for an unknown type).
    int channels() const noexcept;
    // The raw sample of channel c of pixel p in a defiltered scanline.
    std::uint32_t sample(const std::uint8_t* line, std::uint32_t p, int c) const noexcept;
    // Pixel p of a defiltered scanline as 8-bit straight R, G, B, A.
    void pixelRgba(const std::uint8_t* line, std::uint32_t p, std::uint8_t rgba[4]) const noexcept;
};

// Decodes a whole PNG file; null image on any broken rule.
juce::Image decodePng(PngInfo& info, const std::uint8_t* data, std::size_t size);

// decodePng with a fresh PngInfo; a null pointer gives a null image.
juce::Image decodePngData(const std::uint8_t* data, std::size_t size);

} // namespace nolvar::media
