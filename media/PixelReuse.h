// Pixel memory of large decoded pictures, handed on from one picture to the next. A run of
// large pictures (an export of many photographs, each decoded, written and let go) otherwise
// takes fresh memory for every one, and the first touch of fresh memory costs more than
// decoding into it. Memory is kept only while a PixelReuse lives, so no other command holds it.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>

namespace nolvar::media {

// While one lives, the pixels of a large picture that is let go are kept (one block at a time)
// for the next picture that fits them. Scopes nest; the kept block is freed when the outermost
// one ends. A block that does not fit the next large picture is freed before that picture's
// memory is had, so what is held at once never exceeds what fresh allocations would hold, but
// for the one block between two pictures.
class PixelReuse {
public:
    PixelReuse();
    ~PixelReuse();
    PixelReuse(const PixelReuse&) = delete;
    PixelReuse& operator=(const PixelReuse&) = delete;
};

// Pictures below this many bytes of pixels come from the allocator as usual.
inline constexpr std::size_t kReusedPixelBytes = std::size_t{4} << 20;

// A software image of JUCE's layout (B, G, R (, A) a pixel, rows padded to four bytes), its
// pixels cleared only when `clear`. Throws std::bad_alloc when the memory cannot be had.
juce::Image makePixelImage(juce::Image::PixelFormat format, int width, int height, bool clear);

} // namespace nolvar::media
