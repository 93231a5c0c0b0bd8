// How many pixels a metafile is played at: its own size rule (chooseImageSize) as the ceiling,
// brought down to the box it is shown in, with the picture still drawn where it belongs.
#include "MetafileSupport.h"

#include "media/ImageDecode.h"
#include "media/MetafileSize.h"
#include "testing/PngBytes.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

namespace nolvar::media {
namespace {

using namespace test;

// A size the case expects (0 x 0: none) against the one given.
void expectSize(const std::optional<std::pair<int, int>>& size, int iw, int ih, const char* name)
{
    if (iw == 0) {
        EXPECT_FALSE(size.has_value()) << name;
        return;
    }
    ASSERT_TRUE(size.has_value()) << name;
    EXPECT_EQ(size->first, iw) << name;
    EXPECT_EQ(size->second, ih) << name;
}

TEST(MetafileSize, ChooseImageSize)
{
    const double mm = 3.7795275590551185;
    struct Case {
        const char* name;
        double w, h;
        int iw, ih; // 0: no size
    };
    const Case cases[] = {
        {"10 cm x 5 cm", 100 * mm, 50 * mm, 1024, 512},
        {"1 m square", 1000 * mm, 1000 * mm, 2000, 2000},
        {"twice the natural size", 800, 100, 1600, 200},
        {"long side at most 2048", 5000, 100, 2048, 41},
        {"tiny pictures still get 1024", 1, 2, 512, 1024},
        {"a side is at least 1", 1e-9, 1, 1, 1024},
        {"zero", 0, 10, 0, 0},
        {"negative", 10, -1, 0, 0},
        {"not finite", NAN, 10, 0, 0},
        {"infinite", INFINITY, 10, 0, 0},
    };
    for (const auto& c : cases) expectSize(chooseImageSize(c.w, c.h), c.iw, c.ih, c.name);
}

TEST(MetafileSize, TheBoxBringsTheSizeDownToWhatItNeeds)
{
    const double inch = 96;
    struct Case {
        const char* name;
        double w, h; // natural size, 96-dpi pixels
        std::optional<BoxPixels> box;
        int iw, ih; // 0: no size
    };
    const Case cases[] = {
        {"no box: the size rule's", 20 * inch, 20 * inch, std::nullopt, 2000, 2000},
        // 20 inches declared, 5 cm shown at 300 per inch.
        {"a box smaller than the rule's size", 20 * inch, 20 * inch, BoxPixels{590.55, 590.55}, 591, 591},
        {"a box of whole pixels gains none", 20 * inch, 20 * inch, BoxPixels{591, 591}, 591, 591},
        {"a box larger than the rule's size", 20 * inch, 20 * inch, BoxPixels{5000, 5000}, 2000, 2000},
        {"one side larger", 20 * inch, 20 * inch, BoxPixels{100, 3000}, 2000, 2000},
        // 1024 x 512 by the rule; a square box needs the short side to cover it.
        {"a box of other proportions", 200, 100, BoxPixels{100, 100}, 200, 100},
        {"stretched the other way", 200, 100, BoxPixels{300, 10}, 300, 150},
        {"an empty box still gives a pixel", 200, 100, BoxPixels{0, 0}, 1, 1},
        {"a box that is not finite", 200, 100, BoxPixels{NAN, 50}, 1024, 512},
        {"an infinite box", 200, 100, BoxPixels{INFINITY, 50}, 1024, 512},
        {"no natural size", 0, 100, BoxPixels{10, 10}, 0, 0},
    };
    for (const Case& c : cases) expectSize(metafileImageSize(c.w, c.h, c.box), c.iw, c.ih, c.name);
}

// A red brush and the null pen, then one rectangle over the left half and the top quarter of a
// drawing 20 inches square; the same for an EMF of 20 inches (50800 x 0.01 mm).
Bytes wmfOfQuarter()
{
    WmfFile f;
    f.box[2] = f.box[3] = 28800; // 1440 units an inch
    f.add(0x02FC, {0, 0x00FF, 0, 0}).add(0x012D, {0}).add(0x02FA, {5, 0, 0, 0, 0}).add(0x012D, {1});
    f.add(wmfRecord(0x041B, {7200, 14400, 0, 0}));
    return f.bytes();
}

Bytes emfOfQuarter()
{
    EmfFile f;
    f.bounds[2] = f.bounds[3] = 1919;
    f.frame[2] = f.frame[3] = 50800;
    f.add(39, {1, 0, 0x0000FF, 0}).add(37, {1}).add(37, {INT_MIN | 8});
    f.add(43, {0, 0, 960, 480});
    return f.bytes();
}

TEST(MetafileSize, PlayedForABoxTheDrawingKeepsItsPlace)
{
    for (const auto& [name, bytes] : {std::pair{"WMF", wmfOfQuarter()}, std::pair{"EMF", emfOfQuarter()}}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(decodeMediaImage(bytes).getWidth(), 2000);
        const juce::Image image = decodeMediaImage(bytes, BoxPixels{400, 400});
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getWidth(), 400);
        EXPECT_EQ(image.getHeight(), 400);
        const juce::Rectangle<int> red = paintedBounds(image);
        EXPECT_NEAR(red.getX(), 0, 1);
        EXPECT_NEAR(red.getY(), 0, 1);
        EXPECT_NEAR(red.getRight(), 200, 1);
        EXPECT_NEAR(red.getBottom(), 100, 1);
        EXPECT_EQ(argbAt(image, 100, 50), 0xffff0000u);
        EXPECT_TRUE(isMetafile(bytes));
    }
}

TEST(MetafileSize, OtherPicturesKeepTheirOwnSize)
{
    const Bytes png = solidPngBytes(30, 20, juce::Colours::red);
    const juce::Image image = decodeMediaImage(png, BoxPixels{3, 2});
    EXPECT_EQ(image.getWidth(), 30);
    EXPECT_EQ(image.getHeight(), 20);
    EXPECT_FALSE(isMetafile(png));
}

} // namespace
} // namespace nolvar::media
