// The warning about metafiles that the pages written would show blank.
#include "render/PictureWarnings.h"

#include "testing/WmfBytes.h"

#include <gtest/gtest.h>

#include <memory>

namespace nolvar::render {
namespace {

using test::Bytes;
using test::wmfRectangle;

const std::vector<std::uint8_t>* addMedia(model::Document& document, const std::string& name, const std::string& mime,
                                          Bytes bytes)
{
    model::MediaItem item;
    item.file = "media/" + name;
    item.mime = mime;
    item.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    return document.media.emplace(name, std::move(item)).first->second.bytes.get();
}

TEST(PictureWarnings, CountsTheMetafilesOnThePagesWrittenThatDrawNothing)
{
    model::Document document;
    const auto* drawn = addMedia(document, "a.wmf", "image/x-wmf", wmfRectangle(100, 100, 700, 700));
    const auto* blank = addMedia(document, "b.wmf", "image/x-wmf", wmfRectangle(3000, 3000, 4000, 4000));
    // Bytes that would be a blank metafile under another kind are not played.
    const auto* png = addMedia(document, "c.png", "image/png", wmfRectangle(3000, 3000, 4000, 4000));
    const auto* elsewhere = addMedia(document, "d.wmf", "image/x-wmf", wmfRectangle(-4000, -4000, -3000, -3000));
    const PictureBox box{90, 90};
    const PictureBox watermark{0, 0, true};
    struct Case {
        const char* name;
        PictureBoxes shown;
        std::vector<std::string> warnings;
    };
    const std::vector<Case> cases = {
        {"nothing blank written", {{drawn, box}}, {}},
        {"a blank one on a page not written", {{drawn, box}, {png, box}}, {}},
        {"one blank written",
         {{drawn, box}, {blank, box}, {png, box}},
         {"Un metarchivo (WMF o EMF) no dibuja nada dentro de su recuadro: queda en blanco."}},
        {"two blank written, one without bound",
         {{drawn, box}, {blank, box}, {elsewhere, watermark}},
         {"2 metarchivos (WMF o EMF) no dibujan nada dentro de su recuadro: quedan en blanco."}},
    };
    for (const Case& c : cases) EXPECT_EQ(pictureWarnings(document, c.shown, 3), c.warnings) << c.name;
}

} // namespace
} // namespace nolvar::render
