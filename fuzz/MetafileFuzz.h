// What both metafile fuzz targets do with the bytes they built: play them and read the corner
// pixels of the image, so that a picture with a lying size is touched where it would break.
#pragma once

#include "media/MetafileCanvas.h"

#include <new>

template <typename Render>
void playAndTouchCorners(Render&& render)
{
    try {
        nolvar::media::MetafileStats stats;
        const juce::Image image = render(stats);
        if (image.isValid()) {
            (void) image.getPixelAt(0, 0);
            (void) image.getPixelAt(image.getWidth() - 1, image.getHeight() - 1);
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported to the user, not a player fault.
    }
}
