// Helpers of the image decoder tests: running the independent encoders and the reference
// decoder (ImageMagick, libwebp's tools, python3), and pixel comparison.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testing/ByteWriter.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"

namespace nolvar::test {

// A straight-alpha RGBA picture, row by row.
struct Rgba {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // 4 bytes a pixel
    const std::uint8_t* at(int x, int y) const { return pixels.data() + (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4; }
};

// The reference decoder's view of a file: ImageMagick (convert from the imagemagick package)
// to 8-bit RGBA. `frame` picks a frame of an animation.
Rgba referenceDecode(const std::filesystem::path& file, const std::string& frame = "");
// libwebp's own command-line decoder to RGBA.
Rgba referenceDecodeWebP(const std::filesystem::path& file, const ScratchFolder& dir);

// A picture with gradients, edges and (optionally) varying transparency, written as a PAM
// file that ImageMagick and cwebp read; the source of the encoded test pictures.
Rgba testPattern(int width, int height, bool withAlpha);
void writePam(const std::filesystem::path& p, const Rgba& picture, bool withAlpha);

// Compares a decoded image with straight RGBA: an ARGB image must hold the premultiplied
// reference ((c * a + 127) >> 8), an RGB image the colour with an opaque reference.
// Returns an empty string when every pixel is within tolerance, else a description.
std::string comparePixels(const juce::Image& image, const Rgba& reference, int tolerance = 0);

// The pixel at (x, y) as straight-in-memory premultiplied ARGB (0xAARRGGBB); RGB images have
// alpha 255.
std::uint32_t pixelAt(const juce::Image& image, int x, int y);

bool hadAlpha(const juce::Image& image);

// One PNG chunk: length, type, body and CRC (a wrong one when `goodCrc` is false).
Bytes pngChunk(std::string_view type, const Bytes& body, bool goodCrc = true);

} // namespace nolvar::test
