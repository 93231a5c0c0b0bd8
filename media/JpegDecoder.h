// JPEG pictures: a structural check of the marker segments, then decoding through libjpeg with
// an error handler that leaves libjpeg by longjmp (libjpeg forbids returning from it).
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>

namespace nolvar::media {

// True when the bytes form a JPEG stream this program accepts: one 8-bit baseline, extended or
// progressive Huffman frame with 1, 3 or 4 (CMYK or YCCK) components within the size limits, consistent tables,
// and at least one valid scan. It reads the stream once without decoding it.
bool checkJpeg(const std::uint8_t* data, std::size_t size);

// Decodes a JPEG stream into an RGB image with "originalImageHadAlpha" false; null image when
// libjpeg reports an error. Four-colour streams (CMYK, YCCK) are turned into RGB, with the
// inverted inks of Adobe's encoders read as such. Callers run checkJpeg first.
juce::Image decodeJpeg(const std::uint8_t* data, std::size_t size);

// JUCE's JPEG image format (quality -1: JUCE's default) whose decoding goes through checkJpeg
// and decodeJpeg: JUCE's own decoder returns from libjpeg's error handler, which leaves
// libjpeg in an undefined state on damaged data. Writing stays JUCE's.
class CheckedJpegImageFormat : public juce::JPEGImageFormat {
public:
    juce::Image decodeImage(juce::InputStream& input) override;
};

} // namespace nolvar::media
