// BMP files (uncompressed and bit-field pixels, 1 to 32 bits per pixel) decoded by the program
// itself. Run-length, JPEG and PNG compressed bitmaps are refused.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

namespace nolvar::media {

// Decodes a BMP file that starts with its 14-byte "BM" file header; null image on failure.
juce::Image decodeBmp(const std::uint8_t* data, std::size_t size);

// The entry of metafile bitmap records, which put a "BM" file header in front of their
// device-independent bitmap: a null pointer gives a null image, anything else decodeBmp.
juce::Image decodeDib(const std::uint8_t* data, std::size_t size);

} // namespace nolvar::media
