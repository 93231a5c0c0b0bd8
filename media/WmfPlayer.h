// The Windows Metafile player: renders a WMF, with or without the placeable header, into a new
// ARGB image. The initial window and viewport map the picture's bounds onto the image.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "media/MetafileCanvas.h"
#include "media/MetafileRecord.h"

namespace nolvar::media {

bool hasWmfHeader(const std::uint8_t* data, std::size_t size);
bool isWmf(const std::uint8_t* data, std::size_t size);

// Null on any failure or when the metafile painted nothing.
juce::Image renderWmf(const std::uint8_t* data, std::size_t size, MetafileStats& stats);
juce::Image wmfToImage(const std::vector<std::uint8_t>& bytes);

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
