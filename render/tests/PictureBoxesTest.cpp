// The largest box each picture is drawn in on the pages walked: every place the renderer draws
// a picture, and the watermark without bound.
#include "render/PictureBoxes.h"

#include "render/tests/RenderFixtures.h"
#include "testing/WmfBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace nolvar::test {
namespace {

layout::LayoutLine lineWithObject(const std::string& mediaId, double width, double height)
{
    layout::LayoutLine line = lineAt(0, {textFragment(u"a")});
    layout::AnchoredObject object;
    object.wrap = "square";
    object.mediaId = mediaId;
    object.width = width;
    object.height = height;
    line.objects.push_back(object);
    return line;
}

layout::PageArea areaOf(std::vector<layout::LayoutLine> lines)
{
    layout::PageArea area;
    area.blocks = {blockOf(std::move(lines))};
    return area;
}

TEST(PictureBoxes, TheLargestBoxOfEachPictureOnThePages)
{
    model::Document document;
    const auto bytes = [](int n) { return std::make_shared<const std::vector<std::uint8_t>>(wmfRectangle(0, 0, n, n)); };
    document.media["a"].bytes = bytes(1);
    document.media["shared"].bytes = document.media["a"].bytes; // the same file under two names
    document.media["b"].bytes = bytes(2);
    document.media["c"].bytes = bytes(3);
    document.media["mark"].bytes = bytes(4);
    document.media["off"].bytes = bytes(5);

    layout::Page first = a4Page();
    first.body = {blockOf({lineAt(100, {imageFragment("a", 100, 50)}), lineWithObject("b", 30, 40)})};
    first.header = areaOf({lineWithObject("shared", 80, 120)});
    first.footnotes = areaOf({lineAt(0, {imageFragment("c", 10, 10)})});
    layout::Page second = a4Page();
    second.endnotes = areaOf({lineAt(0, {imageFragment("b", 60, 20)})});
    second.footer = areaOf({lineAt(0, {imageFragment("nowhere", 500, 500)})});

    render::PictureBoxes boxes;
    render::addPictureBoxes(boxes, document, first);
    render::addPictureBoxes(boxes, document, second);
    struct Case {
        const char* name;
        std::optional<media::BoxPixels> pixels;
    };
    const Case cases[] = {{"a", media::BoxPixels{300, 360}},      {"shared", media::BoxPixels{300, 360}},
                          {"b", media::BoxPixels{180, 120}},      {"c", media::BoxPixels{30, 30}},
                          {"off", std::nullopt},                  {"nowhere", std::nullopt}};
    for (const Case& c : cases) {
        const auto pixels = render::pictureBoxPixels(boxes, document, c.name, 3);
        ASSERT_EQ(pixels.has_value(), c.pixels.has_value()) << c.name;
        if (!pixels) continue;
        EXPECT_DOUBLE_EQ(pixels->width, c.pixels->width) << c.name;
        EXPECT_DOUBLE_EQ(pixels->height, c.pixels->height) << c.name;
    }

    // The watermark's picture is drawn at a size taken from its own pixels: no bound.
    document.watermark = core::Json::object({{"rid", "mark"}});
    render::addPictureBoxes(boxes, document, second);
    EXPECT_FALSE(render::pictureBoxPixels(boxes, document, "mark", 3).has_value());
    EXPECT_TRUE(boxes.contains(document.media["mark"].bytes.get()));
}

} // namespace
} // namespace nolvar::test
