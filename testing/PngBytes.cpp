#include "testing/PngBytes.h"

namespace nolvar::test {

std::vector<std::uint8_t> solidPngBytes(int width, int height, juce::Colour colour)
{
    juce::Image image(juce::Image::RGB, width, height, false);
    image.clear(image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return {data, data + out.getDataSize()};
}

} // namespace nolvar::test
