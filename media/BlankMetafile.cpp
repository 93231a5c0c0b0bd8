#include "media/BlankMetafile.h"

#include "media/EmfPlayer.h"
#include "media/WmfPlayer.h"

namespace nolvar::media {

namespace {

bool anyPixelShows(const juce::Image& image)
{
    if (!image.isValid())
        return false;
    if (image.getFormat() != juce::Image::ARGB)
        return true;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < pixels.height; ++y)
        for (int x = 0; x < pixels.width; ++x)
            if (reinterpret_cast<const juce::PixelARGB*>(pixels.getPixelPointer(x, y))->getAlpha() != 0)
                return true;
    return false;
}

} // namespace

bool metafileDrawsNothing(const std::vector<std::uint8_t>& bytes, const std::optional<BoxPixels>& box)
{
    if (isEmf(bytes.data(), bytes.size()))
        return !anyPixelShows(emfToImage(bytes, box));
    if (isWmf(bytes.data(), bytes.size()))
        return !anyPixelShows(wmfToImage(bytes, box));
    return false;
}

} // namespace nolvar::media
