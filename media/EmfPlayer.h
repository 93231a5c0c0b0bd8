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

namespace nolvar::media {

bool hasEmfHeader(const std::uint8_t* data, std::size_t size);
bool isEmf(const std::uint8_t* data, std::size_t size);

// The image size for a picture whose natural size is w x h 96-dpi pixels: the long side at
// twice the natural size within 1024..2048, at most about 4000000 pixels. None unless both are
// finite and positive. Shared by both players.
std::optional<std::pair<int, int>> chooseImageSize(double width96, double height96);

// Null on any failure or when the metafile painted nothing.
juce::Image renderEmf(const std::uint8_t* data, std::size_t size, MetafileStats& stats);
juce::Image emfToImage(const std::vector<std::uint8_t>& bytes);

class EmfPlayer {
public:
    EmfPlayer(MetafileCanvas* canvas, MetafileStats* stats) : canvas_(canvas), stats_(stats) {}
    void playEmfRecord(const RecordBytes& record, std::uint32_t type);

private:
    MetafileCanvas* canvas_;
    MetafileStats* stats_;
};

} // namespace nolvar::media
