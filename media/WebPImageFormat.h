// A WebP codec for JUCE's image-format interface, built on libwebp, and the program's list of
// default image formats (JUCE's own list is fixed and has no WebP).
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <span>

namespace juce {

class WebPImageFormat : public ImageFileFormat {
public:
    float quality = 0.9f; // lossy quality 0..1
    bool lossless = false;

    ~WebPImageFormat() override = default;

    String getFormatName() override;
    // "RIFF", four bytes, "WEBP"; consumes the 12 bytes it reads.
    bool canUnderstand(InputStream& input) override;
    bool usesFileExtension(const File& possibleFile) override;
    // Null image on any failure, and for a picture past the decoding ceiling (media/DecodedImage.h).
    Image decodeImage(InputStream& input) override;
    // Refuses invalid images and images with a side of 16384 px or more.
    bool writeImageToStream(const Image& sourceImage, OutputStream& destStream) override;
};

} // namespace juce

namespace nolvar::media {

// PNG, JPEG (JUCE's default quality, decoding through checkJpeg), GIF and WebP (quality 0.9,
// lossy), in that order; the objects are made once, on first use, and live until the process
// ends.
std::span<juce::ImageFileFormat* const> defaultImageFormats();

} // namespace nolvar::media
