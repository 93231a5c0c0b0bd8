// How many pixels a metafile is played at. Its own size rule is the ceiling; the box a picture
// is shown in brings it down to what that box needs, since a metafile drawn at more pixels than
// its box shows costs their playing, converting and compressing for nothing.
#pragma once

#include <optional>
#include <utility>

namespace nolvar::media {

// The device pixels across and down of the largest box a picture is drawn in.
struct BoxPixels {
    double width = 0;
    double height = 0;
};

// The image size for a picture whose natural size is w x h 96-dpi pixels: the long side at
// twice the natural size within 1024..2048, at most about 4000000 pixels. None unless both are
// finite and positive.
std::optional<std::pair<int, int>> chooseImageSize(double width96, double height96);

// The image size for a metafile of that natural size shown in `box`: chooseImageSize's, scaled
// evenly down until its sides just cover the box's (each rounded up, at least 1), never above
// it. Without a box, or with a side that is not finite, chooseImageSize's.
std::optional<std::pair<int, int>> metafileImageSize(double width96, double height96,
                                                     const std::optional<BoxPixels>& box);

} // namespace nolvar::media
