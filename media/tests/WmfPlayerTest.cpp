// The WMF player: headers, bounds, the record loop and the record table, on files built here.
#include "MetafileSupport.h"

#include "media/ImageDecode.h"
#include "media/WmfPlayer.h"

#include <gtest/gtest.h>

namespace nolvar::media {
namespace {

using namespace test;

constexpr std::uint32_t kRed = 0xffff0000;
constexpr std::uint32_t kBlue = 0xff0000ff;

// A COLORREF as the two 16-bit parameters it occupies.
std::int32_t lo(std::uint32_t colorRef) { return static_cast<std::int32_t>(colorRef & 0xFFFF); }
std::int32_t hi(std::uint32_t colorRef) { return static_cast<std::int32_t>(colorRef >> 16); }

Bytes brush(std::uint32_t colorRef, std::int32_t style = 0)
{
    return wmfRecord(0x02FC, {style, lo(colorRef), hi(colorRef), 0});
}
Bytes select(std::int32_t index) { return wmfRecord(0x012D, {index}); }
Bytes rectangle(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) { return wmfRecord(0x041B, {b, r, t, l}); }
Bytes nullPen() { return wmfRecord(0x02FA, {5, 0, 0, 0, 0}); }

// Placeable, 1440 units an inch over a 1440-unit square: 96 pixels drawn at 1024; a red brush in
// slot 0 and a null pen in slot 1, both selected.
WmfFile redFill()
{
    WmfFile f;
    f.add(brush(0x0000FF)).add(select(0)).add(nullPen()).add(select(1));
    return f;
}

juce::Image render(const WmfFile& file, MetafileStats* stats = nullptr)
{
    const Bytes bytes = file.bytes();
    MetafileStats local;
    return renderWmf(bytes.data(), bytes.size(), stats ? *stats : local);
}

TEST(WmfPlayer, RecognisesTheHeaders)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool wmf;
    };
    WmfFile plain;
    plain.placeable = false;
    const Bytes p = plain.bytes();
    Bytes badVersion = p;
    badVersion[4] = 0x02;
    Bytes badSize = p;
    badSize[2] = 10;
    Bytes badType = p;
    badType[0] = 3;
    const Bytes key{0xD7, 0xCD, 0xC6, 0x9A, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const Case cases[] = {
        {"plain header", p, true},
        {"placeable", WmfFile{}.bytes(), true},
        {"placeable key alone", key, true},
        {"version 0x0200", badVersion, false},
        {"header size 10", badSize, false},
        {"type 3", badType, false},
        {"17 bytes", Bytes(p.begin(), p.begin() + 17), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isWmf(c.bytes.data(), c.bytes.size()), c.wmf) << c.name;
    EXPECT_FALSE(isWmf(nullptr, 100));
    // The key alone is recognised but has no header to play.
    EXPECT_FALSE(wmfToImage(key).isValid());
}

TEST(WmfPlayer, PictureBounds)
{
    struct Case {
        const char* name;
        WmfFile file;
        int iw, ih; // 0: null image
    };
    WmfFile inchZero = redFill();
    inchZero.inch = 0;
    inchZero.box[2] = 1440;
    inchZero.box[3] = 720;
    WmfFile reversed = redFill();
    reversed.box[0] = 1440;
    reversed.box[2] = 0;
    reversed.box[3] = 720;
    WmfFile flat = redFill();
    flat.box[3] = 0;

    WmfFile scanned = redFill();
    scanned.placeable = false;
    scanned.records.insert(scanned.records.begin(), {wmfRecord(0x0103, {8}), wmfRecord(0x020B, {20, 10}),
                                                     wmfRecord(0x020C, {-100, 200})});
    WmfFile noExtent = redFill();
    noExtent.placeable = false;
    WmfFile metric = redFill();
    metric.placeable = false;
    metric.records.insert(metric.records.begin(), {wmfRecord(0x020C, {-1000, 2000}), wmfRecord(0x0103, {3})});
    for (WmfFile* f : {&inchZero, &reversed, &flat, &scanned, &noExtent, &metric})
        f->add(rectangle(0, 0, 30000, 30000));
    const Case cases[] = {
        {"inch 0 reads as 1440", inchZero, 1024, 512},
        {"corners in any order", reversed, 1024, 512},
        {"no area", flat, 0, 0},
        {"scanned window: 200 x 100 at 96 an inch", scanned, 1024, 512},
        {"no window extent: 96 x 96", noExtent, 1024, 1024},
        {"himetric: 2000 x 1000 hundredths of a millimetre", metric, 1024, 512},
    };
    for (const auto& c : cases) {
        const juce::Image image = render(c.file);
        EXPECT_EQ(image.getWidth(), c.iw) << c.name;
        EXPECT_EQ(image.getHeight(), c.ih) << c.name;
    }
}

TEST(WmfPlayer, InitialMappingCoversTheBounds)
{
    // A box from (100, 200) to (1540, 920) at 1440 units an inch: 96 x 48 pixels drawn at
    // 1024 x 512; a rectangle over the box's top-left quarter fills the image's.
    WmfFile f = redFill();
    f.box[0] = 100;
    f.box[1] = 200;
    f.box[2] = 1540;
    f.box[3] = 920;
    f.add(rectangle(100, 200, 820, 560));
    const juce::Image image = render(f);
    ASSERT_EQ(image.getWidth(), 1024);
    EXPECT_EQ(paintedBounds(image), juce::Rectangle<int>(0, 0, 512, 256));

    // Switching to anisotropic without extents of its own maps onto the same picture.
    WmfFile a = f;
    a.records.insert(a.records.begin(), wmfRecord(0x0103, {8}));
    EXPECT_EQ(paintedBounds(render(a)), juce::Rectangle<int>(0, 0, 512, 256));
}

TEST(WmfPlayer, PlaceableWindowWithoutMapModeMapsOntoTheBounds)
{
    // A 1440-unit square box, drawn at 1024 x 1024. The records set a window of their own and no
    // map mode: the window is mapped onto the box, a negative extent putting its y upwards.
    struct Case {
        const char* name;
        std::vector<Bytes> window;
        Bytes shape;
        juce::Rectangle<int> painted;
    };
    const Bytes topLeftQuarter = rectangle(-1000, -500, 0, 0);
    const std::vector<Case> cases = {
        {"window (-1000, -500) 2000 x 1000", {wmfRecord(0x020B, {-500, -1000}), wmfRecord(0x020C, {1000, 2000})},
         topLeftQuarter, {0, 0, 512, 512}},
        {"extent before origin", {wmfRecord(0x020C, {1000, 2000}), wmfRecord(0x020B, {-500, -1000})}, topLeftQuarter,
         {0, 0, 512, 512}},
        {"y flipped: window (0, 1440) 1440 x -1440", {wmfRecord(0x020B, {1440, 0}), wmfRecord(0x020C, {-1440, 1440})},
         rectangle(0, 0, 720, 720), {0, 512, 512, 512}},
    };
    for (const Case& c : cases) {
        WmfFile f = redFill();
        for (const Bytes& record : c.window)
            f.add(record);
        f.add(c.shape);
        EXPECT_EQ(paintedBounds(render(f)), c.painted) << c.name;
    }

    // A map mode or a viewport of the file's own keeps the window to the file: under MM_TEXT its
    // extent counts for nothing, as when the file gives none.
    const auto painted = [&](std::vector<Bytes> records) {
        WmfFile f = redFill();
        f.records.insert(f.records.begin(), records.begin(), records.end());
        f.add(rectangle(-1000, -500, 0, 0)).add(rectangle(0, 0, 400, 400));
        return paintedBounds(render(f));
    };
    const juce::Rectangle<int> originOnly = painted({wmfRecord(0x020B, {-500, -1000})});
    EXPECT_FALSE(originOnly.isEmpty());
    EXPECT_EQ(painted({wmfRecord(0x0103, {1}), wmfRecord(0x020B, {-500, -1000}), wmfRecord(0x020C, {1000, 2000})}),
              originOnly);
    EXPECT_EQ(painted({wmfRecord(0x020B, {-500, -1000}), wmfRecord(0x020C, {1000, 2000}), wmfRecord(0x020E, {96, 96})}),
              originOnly);
}

TEST(WmfPlayer, RecordLoop)
{
    struct Case {
        const char* name;
        Bytes between;
        bool secondDrawn;
    };
    Bytes size2 = wmfRecord(0x0102, {1});
    size2[0] = 2;
    Bytes pastEnd = wmfRecord(0x0102, {1});
    pastEnd[1] = 0x40;
    const Case cases[] = {
        {"plain", wmfRecord(0x0102, {1}), true},
        {"record size 2 ends playback", size2, false},
        {"record past the data ends playback", pastEnd, false},
        {"EOF ends playback", wmfRecord(0, {}), false},
    };
    for (const auto& c : cases) {
        WmfFile f = redFill();
        f.add(rectangle(0, 0, 720, 720)).add(c.between).add(rectangle(720, 720, 1440, 1440));
        const juce::Image image = render(f);
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(argbAt(image, 100, 100), kRed) << c.name;
        EXPECT_EQ(argbAt(image, 900, 900) == kRed, c.secondDrawn) << c.name;
    }

    WmfFile nothing;
    nothing.add(wmfRecord(0x0102, {1}));
    EXPECT_FALSE(render(nothing).isValid()) << "only state records";
}

TEST(WmfPlayer, ObjectSlotsAreReused)
{
    // Five brushes, the second deleted: the next one goes into slot 1.
    WmfFile f;
    for (int i = 0; i < 5; ++i)
        f.add(brush(0x00FF00));
    f.add(wmfRecord(0x01F0, {1}));
    f.add(brush(0xFF0000)); // blue
    f.add(nullPen()).add(select(5)).add(select(1));
    f.add(rectangle(0, 0, 1440, 1440));
    const juce::Image image = render(f);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(argbAt(image, 500, 500), kBlue);
}

TEST(WmfPlayer, BitBlockRecords)
{
    // DIBBITBLT without a bitmap and PATCOPY fills with the brush.
    WmfFile f = redFill();
    f.add(wmfRecord(0x0940, {0x0021, 0x00F0, 0, 0, 0, 720, 720, 0, 0}));
    MetafileStats stats;
    const juce::Image image = render(f, &stats);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(paintedBounds(image), juce::Rectangle<int>(0, 0, 512, 512));
    EXPECT_EQ(argbAt(image, 100, 100), kRed);

    // META_BITBLT (a device-dependent bitmap) draws nothing and counts as unsupported.
    WmfFile b = redFill();
    b.add(wmfRecord(0x0922, {0x0020, 0x00CC, 0, 0, 0, 720, 720, 0, 0, 1, 1, 1, 1, 1, 0}));
    MetafileStats bs;
    EXPECT_FALSE(render(b, &bs).isValid());
    EXPECT_EQ(bs.unsupported, 1u);

    // DIBSTRETCHBLT with a bitmap copies it.
    WmfFile s = redFill();
    ByteWriter w;
    w.u32(0x00CC0020).i16(2).i16(2).i16(0).i16(0).i16(720).i16(720).i16(0).i16(0).raw(dib24(2, 2, {0x0000ff, 0x0000ff, 0x0000ff, 0x0000ff}));
    s.add(wmfRecord(0x0B41, w.bytes));
    const juce::Image si = render(s);
    ASSERT_TRUE(si.isValid());
    EXPECT_EQ(argbAt(si, 256, 256), kBlue);
}

TEST(WmfPlayer, PatternBrushes)
{
    struct Case {
        const char* name;
        Bytes dib;
        std::uint32_t colour;
    };
    const Case cases[] = {
        {"average of the pattern", dib24(2, 1, {0xff0000, 0x0000ff}), 0xff7f007f},
        {"an invalid DIB gives grey", Bytes{1, 2, 3}, 0xff808080},
    };
    for (const auto& c : cases) {
        WmfFile f;
        ByteWriter w;
        w.u16(5).u16(0).raw(c.dib);
        f.add(wmfRecord(0x0142, w.bytes)).add(select(0)).add(nullPen()).add(select(1));
        f.add(rectangle(0, 0, 1440, 1440));
        const juce::Image image = render(f);
        ASSERT_TRUE(image.isValid()) << c.name;
        EXPECT_EQ(argbAt(image, 500, 500), c.colour) << c.name;
    }
}

TEST(WmfPlayer, ClipRecords)
{
    // SELECTCLIPREGION is not played: the region selected that way does not clip.
    WmfFile region = redFill();
    region.add(wmfRecord(0x06FF, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 10, 10}));
    region.add(wmfRecord(0x012C, {2}));
    region.add(rectangle(0, 0, 1440, 1440));
    EXPECT_EQ(paintedBounds(render(region)), juce::Rectangle<int>(0, 0, 1024, 1024));

    // INTERSECTCLIPRECT and EXCLUDECLIPRECT do clip.
    WmfFile clip = redFill();
    clip.add(wmfRecord(0x0416, {720, 720, 0, 0}));
    clip.add(wmfRecord(0x0415, {360, 360, 0, 0}));
    clip.add(rectangle(0, 0, 1440, 1440));
    const juce::Image image = render(clip);
    EXPECT_EQ(paintedBounds(image), juce::Rectangle<int>(0, 0, 512, 512));
    EXPECT_EQ(argbAt(image, 100, 100), 0u);
    EXPECT_EQ(argbAt(image, 400, 400), kRed);
}

TEST(WmfPlayer, LinesPolygonsAndPixels)
{
    WmfFile f;
    f.add(wmfRecord(0x02FA, {0, 72, 0, lo(0x00FF00), hi(0x00FF00)})); // green pen, 72 units
    f.add(select(0));
    f.add(wmfRecord(0x0214, {360, 0}));    // MoveTo (0, 360): y first
    f.add(wmfRecord(0x0213, {360, 1440})); // LineTo (1440, 360)
    f.add(brush(0x0000FF)).add(select(1)).add(nullPen()).add(select(2));
    f.add(wmfRecord(0x0324, {3, 0, 720, 720, 720, 0, 1440})); // triangle, lower-left
    f.add(wmfRecord(0x041F, {lo(0xFF0000), hi(0xFF0000), 1000, 1000})); // SetPixel (1000, 1000)
    f.add(wmfRecord(0x061D, {0x0062, 0x00FF, 100, 100, 1300, 1300})); // PATBLT WHITENESS
    const juce::Image image = render(f);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(argbAt(image, 500, 256), 0xff00ff00u) << "line";
    EXPECT_EQ(argbAt(image, 100, 900), kRed) << "polygon";
    EXPECT_EQ(argbAt(image, 400, 900), 0u);
    // 1000 units is 711.1 pixels: the pixel is one image pixel wide, centred on 711.1 .. 711.8.
    const juce::Colour pixel(argbAt(image, 711, 711));
    EXPECT_GT(pixel.getAlpha(), 200) << "pixel";
    EXPECT_EQ(pixel.getBlue(), 255) << "pixel";
    EXPECT_EQ(argbAt(image, 930, 930), 0xffffffffu) << "PATBLT";
}

TEST(WmfPlayer, PolyPolygonNeedsAllItsPoints)
{
    WmfFile ok = redFill();
    ok.add(wmfRecord(0x0538, {2, 4, 4, 0, 0, 1440, 0, 1440, 1440, 0, 1440, 360, 360, 1080, 360, 1080, 1080, 360, 1080}));
    const juce::Image image = render(ok);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(argbAt(image, 100, 100), kRed);
    EXPECT_EQ(argbAt(image, 512, 512), 0u) << "the inner square is a hole under alternate filling";

    WmfFile shortOf = redFill();
    shortOf.add(wmfRecord(0x0538, {2, 4, 5, 0, 0, 1440, 0, 1440, 1440, 0, 1440, 360, 360, 1080, 360, 1080, 1080, 360, 1080}));
    EXPECT_FALSE(render(shortOf).isValid());
}

TEST(WmfPlayer, TextRecords)
{
    // TEXTOUT: "Hi" at (100, 100); EXTTEXTOUT with an opaque rectangle.
    WmfFile f;
    f.add(wmfRecord(0x0102, {1}));
    f.add(wmfRecord(0x0521, {2, 'H' | ('i' << 8), 100, 100}));
    MetafileStats stats;
    const juce::Image image = render(f, &stats);
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(stats.drawing, 1u);

    WmfFile e;
    e.add(wmfRecord(0x0201, {lo(0xFFFF00), hi(0xFFFF00)})); // background cyan
    e.add(wmfRecord(0x0A32, {100, 100, 2, 2, 0, 0, 720, 720, 'H' | ('i' << 8)}));
    const juce::Image ei = render(e);
    ASSERT_TRUE(ei.isValid());
    EXPECT_EQ(paintedBounds(ei), juce::Rectangle<int>(0, 0, 512, 512));
    EXPECT_EQ(argbAt(ei, 500, 500), 0xff00ffffu);

    // A string that runs past the record draws nothing.
    WmfFile bad;
    bad.add(wmfRecord(0x0521, {40, 'H' | ('i' << 8), 100, 100}));
    EXPECT_FALSE(render(bad).isValid());
}

TEST(WmfPlayer, FontRecord)
{
    // A 30-unit (about 21 pixels at this scale) font object drawn with TEXTOUT.
    WmfFile f;
    ByteWriter lf;
    lf.i16(-300).i16(0).i16(0).i16(0).i16(400).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);
    for (char c : std::string("Liberation Sans"))
        lf.u8(static_cast<std::uint8_t>(c));
    lf.u8(0);
    f.add(wmfRecord(0x02FB, lf.bytes)).add(select(0));
    f.add(wmfRecord(0x0102, {1}));
    f.add(wmfRecord(0x012E, {0x18})); // baseline
    f.add(wmfRecord(0x0521, {2, 'H' | ('H' << 8), 720, 100}));
    const juce::Image image = render(f);
    ASSERT_TRUE(image.isValid());
    const auto b = paintedBounds(image);
    // 300 units at 1024 / 1440 pixels a unit: an em of 213 pixels; the face's capitals stand
    // 0.688 em tall.
    EXPECT_NEAR(b.getHeight(), 147, 3);
    EXPECT_NEAR(b.getBottom(), 512, 2);
}

TEST(WmfPlayer, DecodeEntryRendersWmf)
{
    WmfFile f = redFill();
    f.add(rectangle(0, 0, 720, 720));
    const juce::Image image = decodeMediaImage(f.bytes());
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 1024);
    EXPECT_EQ(argbAt(image, 100, 100), kRed);
}

} // namespace
} // namespace nolvar::media
