// Pixel memory handed from one large picture to the next: it must be reused only while a
// PixelReuse lives, give the caller an image that behaves as JUCE's own software image, and be
// cleared when a cleared image is asked for, whatever the previous picture left in it.
#include <gtest/gtest.h>

#include "media/PixelReuse.h"

namespace nolvar::media {
namespace {

const std::uint8_t* pixels(const juce::Image& image)
{
    return juce::Image::BitmapData(image, juce::Image::BitmapData::readOnly).data;
}

TEST(PixelReuse, LargePicturesShareMemoryOnlyInsideAScope)
{
    const PixelReuse scope;
    const std::uint8_t* first = nullptr;
    {
        juce::Image image = makePixelImage(juce::Image::ARGB, 1500, 1000, false);
        first = pixels(image);
        // Dirt left behind for the next picture.
        image.clear(image.getBounds(), juce::Colour(0xff123456));
    }
    const juce::Image cleared = makePixelImage(juce::Image::ARGB, 1500, 1000, true);
    EXPECT_EQ(pixels(cleared), first);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1499, 999}, std::pair{700, 500}})
        EXPECT_EQ(cleared.getPixelAt(x, y).getARGB(), 0u) << x << "," << y;
}

TEST(PixelReuse, ImagesBehaveAsSoftwareImages)
{
    struct Case {
        juce::Image::PixelFormat format;
        int width, height; // one small, one past the size that is kept
    };
    const Case cases[] = {{juce::Image::RGB, 3, 2}, {juce::Image::ARGB, 5, 7}, {juce::Image::SingleChannel, 9, 1},
                          {juce::Image::RGB, 1300, 1100}, {juce::Image::ARGB, 1100, 1000}};
    const PixelReuse scope;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << " " << c.width << "x" << c.height);
        juce::Image image = makePixelImage(c.format, c.width, c.height, true);
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getFormat(), c.format);
        {
            juce::Graphics g(image);
            g.setColour(juce::Colours::white);
            g.fillRect(0, 0, c.width, 1);
        }
        const juce::Image copy = image.createCopy();
        EXPECT_NE(pixels(copy), pixels(image));
        for (const int y : {0, c.height - 1}) {
            const juce::uint8 expected = y == 0 ? 255 : 0;
            const juce::Colour at = copy.getPixelAt(c.width - 1, y);
            EXPECT_EQ(c.format == juce::Image::SingleChannel ? at.getAlpha() : at.getRed(), expected) << y;
        }
    }
}

} // namespace
} // namespace nolvar::media
