// The warning about metafiles that the pages would show blank.
#include "render/PictureWarnings.h"

#include "testing/ByteWriter.h"

#include <gtest/gtest.h>

#include <memory>

namespace nolvar::render {
namespace {

using test::Bytes;
using test::ByteWriter;

// A placeable WMF over a 1440-unit square: a red brush, a null pen and one rectangle.
Bytes wmfRectangle(std::int16_t left, std::int16_t top, std::int16_t right, std::int16_t bottom)
{
    ByteWriter w;
    w.u32(0x9AC6CDD7).u16(0).i16(0).i16(0).i16(1440).i16(1440).u16(1440).u32(0).u16(0);
    w.u16(1).u16(9).u16(0x0300).u32(0).u16(2).u32(0).u16(0);
    const auto record = [&w](std::uint16_t function, std::initializer_list<std::int32_t> params) {
        w.u32(static_cast<std::uint32_t>(3 + params.size())).u16(function);
        for (std::int32_t p : params) w.i16(p);
    };
    record(0x02FC, {0, 0x00FF, 0, 0});
    record(0x012D, {0});
    record(0x02FA, {5, 0, 0, 0, 0});
    record(0x012D, {1});
    record(0x041B, {bottom, right, top, left});
    record(0, {});
    return w.bytes;
}

void addMedia(model::Document& document, const std::string& name, const std::string& mime, Bytes bytes)
{
    model::MediaItem item;
    item.file = "media/" + name;
    item.mime = mime;
    item.bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes));
    document.media.emplace(name, std::move(item));
}

TEST(PictureWarnings, CountsTheMetafilesThatDrawNothing)
{
    model::Document none;
    addMedia(none, "a.wmf", "image/x-wmf", wmfRectangle(100, 100, 700, 700));
    EXPECT_TRUE(pictureWarnings(none).empty());

    model::Document one = none;
    addMedia(one, "b.wmf", "image/x-wmf", wmfRectangle(3000, 3000, 4000, 4000));
    // Bytes that would be a blank metafile under another kind are not played.
    addMedia(one, "c.png", "image/png", wmfRectangle(3000, 3000, 4000, 4000));
    EXPECT_EQ(pictureWarnings(one),
              std::vector<std::string>{"Un metarchivo (WMF o EMF) no dibuja nada dentro de su recuadro: queda en blanco."});

    model::Document two = one;
    addMedia(two, "d.wmf", "image/x-wmf", wmfRectangle(-4000, -4000, -3000, -3000));
    EXPECT_EQ(pictureWarnings(two), std::vector<std::string>{
                                        "2 metarchivos (WMF o EMF) no dibujan nada dentro de su recuadro: quedan en blanco."});
}

} // namespace
} // namespace nolvar::render
