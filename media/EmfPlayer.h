// The Enhanced Metafile player: renders an EMF held in memory into a new ARGB image. EMF+
// records inside comments are not played; the plain EMF records around them are.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "media/MetafileCanvas.h"
#include "media/MetafileRecord.h"
#include "media/MetafileSize.h"

namespace nolvar::media {

bool hasEmfHeader(const std::uint8_t* data, std::size_t size);
bool isEmf(const std::uint8_t* data, std::size_t size);

// Null on any failure or when the metafile painted nothing. The image is no larger than `box`
// needs (metafileImageSize).
juce::Image renderEmf(const std::uint8_t* data, std::size_t size, MetafileStats& stats,
                      const std::optional<BoxPixels>& box = std::nullopt);
juce::Image emfToImage(const std::vector<std::uint8_t>& bytes, const std::optional<BoxPixels>& box = std::nullopt);

class EmfPlayer {
public:
    EmfPlayer(MetafileCanvas* canvas, MetafileStats* stats) : canvas_(canvas), stats_(stats) {}
    void playEmfRecord(const RecordBytes& record, std::uint32_t type);

private:
    MetafileCanvas* canvas_;
    MetafileStats* stats_;
};

} // namespace nolvar::media
