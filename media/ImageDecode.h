// Decoding of pictures embedded in documents. Every entry here answers a null juce::Image for
// bytes it cannot or will not decode: no decoder reports an error text or throws, except
// std::bad_alloc when memory runs out.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "media/DecodedImage.h"
#include "media/MetafileSize.h"

namespace nolvar::media {

// Picks the decoder from the first bytes: PNG, JPEG (after checkJpeg), GIF, BMP, then the
// metafile players (EMF, WMF). WebP is not decoded here: it reaches JUCE through
// juce::WebPImageFormat (media/WebPImageFormat.h). The first signature that matches decides; when its decoder fails no other
// format is tried. A metafile is played at no more pixels than `box` needs (metafileImageSize);
// every other picture keeps its own size.
juce::Image decodeImageBytes(const std::uint8_t* data, std::size_t size,
                             const std::optional<BoxPixels>& box = std::nullopt);

// What the painters draw of a media item: decodeImageBytes over its whole byte vector, and WebP
// ("RIFF", four bytes, "WEBP") through juce::WebPImageFormat, within the same decoding ceiling.
juce::Image decodeMediaImage(const std::vector<std::uint8_t>& bytes, const std::optional<BoxPixels>& box = std::nullopt);

// Whether decodeImageBytes would play these bytes as a metafile: the only pictures whose
// decoded size follows the box they are shown in.
bool isMetafile(const std::vector<std::uint8_t>& bytes);

} // namespace nolvar::media
