// The first frame of a GIF file decoded by the program itself. Structure errors give a null
// image; compressed data that breaks off or goes wrong keeps the pixels decoded so far.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

namespace nolvar::media {

juce::Image decodeGif(const std::uint8_t* data, std::size_t size);

} // namespace nolvar::media
