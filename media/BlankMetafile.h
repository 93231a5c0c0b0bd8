// Whether a metafile shows anything in its box. A metafile can play without error and still
// leave its box empty (every shape outside the bounds it declares, or only records the players
// do not draw): the page then shows a blank where the writer saw a picture, and the user is
// told.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "media/MetafileSize.h"

namespace nolvar::media {

// True when `bytes` are an EMF or WMF whose playback, at the pixels `box` needs, leaves every
// pixel of its box transparent (or paints nothing at all); false for any other picture.
bool metafileDrawsNothing(const std::vector<std::uint8_t>& bytes, const std::optional<BoxPixels>& box = std::nullopt);

} // namespace nolvar::media
