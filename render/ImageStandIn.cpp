#include "render/ImageStandIn.h"

namespace nolvar::render {

namespace {

// Every coordinate maps onto one pixel of its own (both strides are 0).
class SizeOnlyPixelData final : public juce::ImagePixelData {
public:
    SizeOnlyPixelData(int width, int height) : juce::ImagePixelData(juce::Image::ARGB, width, height) {}

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        // A context on a scratch pixel of its own: whatever is drawn goes nowhere.
        return std::make_unique<juce::LowLevelGraphicsSoftwareRenderer>(
            juce::Image(juce::Image::ARGB, 1, 1, true, juce::SoftwareImageType()));
    }

    Ptr clone() override { return *new SizeOnlyPixelData(width, height); }

    std::unique_ptr<juce::ImageType> createType() const override { return std::make_unique<juce::SoftwareImageType>(); }

    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int, int, juce::Image::BitmapData::ReadWriteMode) override
    {
        pixel_[0] = pixel_[1] = pixel_[2] = pixel_[3] = 0;
        bitmap.data = pixel_;
        bitmap.size = sizeof pixel_;
        bitmap.pixelFormat = pixelFormat;
        bitmap.lineStride = 0;
        bitmap.pixelStride = 0;
    }

private:
    juce::uint8 pixel_[4] = {};
};

} // namespace

juce::Image sizeOnlyImage(int width, int height)
{
    if (width <= 0 || height <= 0) return {};
    return juce::Image(juce::ImagePixelData::Ptr(new SizeOnlyPixelData(width, height)));
}

} // namespace nolvar::render
