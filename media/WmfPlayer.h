// The Windows Metafile player: renders a WMF, with or without the placeable header, into a new
// ARGB image. The initial window and viewport map the picture's bounds onto the image.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "media/MetafileCanvas.h"
#include "media/MetafileRecord.h"
#include "media/MetafileSize.h"

namespace nolvar::media {

bool hasWmfHeader(const std::uint8_t* data, std::size_t size);
bool isWmf(const std::uint8_t* data, std::size_t size);

// Null on any failure or when the metafile painted nothing. The image is no larger than `box`
// needs (metafileImageSize).
juce::Image renderWmf(const std::uint8_t* data, std::size_t size, MetafileStats& stats,
                      const std::optional<BoxPixels>& box = std::nullopt);
juce::Image wmfToImage(const std::vector<std::uint8_t>& bytes, const std::optional<BoxPixels>& box = std::nullopt);

class WmfPlayer {
public:
    WmfPlayer(MetafileCanvas* canvas, MetafileStats* stats) : canvas_(canvas), stats_(stats) {}
    // sizeWords: the record's size in 16-bit words.
    void playWmfRecord(const RecordBytes& record, std::uint16_t function, std::uint32_t sizeWords);

private:
    MetafileCanvas* canvas_;
    MetafileStats* stats_;
};

} // namespace nolvar::media
