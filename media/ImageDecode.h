// Decoding of pictures embedded in documents. Every entry here answers a null juce::Image for
// bytes it cannot or will not decode: no decoder reports an error text or throws, except
// std::bad_alloc when memory runs out.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/DecodedImage.h"

namespace nolvar::media {

// Picks the decoder from the first bytes: PNG, JPEG (after checkJpeg), GIF, BMP, then the
// metafile players (EMF, WMF). WebP is not decoded here: it reaches JUCE through
// juce::WebPImageFormat (media/WebPImageFormat.h). The first signature that matches decides; when its decoder fails no other
// format is tried.
juce::Image decodeImageBytes(const std::uint8_t* data, std::size_t size);

// What the painters draw of a media item: decodeImageBytes over its whole byte vector, and WebP
// ("RIFF", four bytes, "WEBP") through juce::WebPImageFormat, within the same decoding ceiling.
juce::Image decodeMediaImage(const std::vector<std::uint8_t>& bytes);

} // namespace nolvar::media
