// Bitmaps inside metafile records: locating and decoding DIBs and the bitmap records.
#include "MetafileSupport.h"

#include "media/MetafileBitmaps.h"

#include <gtest/gtest.h>

#include <cmath>

namespace nolvar::media {
namespace {

using namespace test;

// Builds EMF and WMF bitmap records byte by byte, hands them to the playback or decoding functions
// and compares pixels, images or parsed fields with known values. Blt and StretchDiBits hold
// default records that a test alters field by field, and play routes the finished bytes to the
// player for their type. Playback tests make a new canvas for a case, so pixels and brush state do
// not leak between table rows. Decoding tests skip the canvas and pass a DibRef, which gives
// offset and size of the header and then offset and size of the bits.
constexpr std::uint32_t kRed = 0xffff0000, kGreen = 0xff00ff00, kBlue = 0xff0000ff, kYellow = 0xffffff00;
constexpr std::uint32_t kSrcCopy = 0x00CC0020;
constexpr std::uint32_t kSrcInvert = 0x00660046;

// 2 x 2: red, green / blue, yellow (top row first).
Bytes quadDib() { return dib24(2, 2, {0xff0000, 0x00ff00, 0x0000ff, 0xffff00}); }

// Default record that copies the whole 2 x 2 bitmap to a 100 x 100 square. One struct serves types
// 76, 77, 114 and 116 because they share their first 100 bytes.
struct Blt {
    std::uint32_t type = 76;
    std::int32_t x = 0, y = 0, cx = 100, cy = 100;
    std::uint32_t word = kSrcCopy; // raster operation, blend function or transparent colour
    std::int32_t xSrc = 0, ySrc = 0, cxSrc = 2, cySrc = 2;
    Bytes dib = quadDib();
    // Splits dib into header and pixel bits, so it has to match the header that dib really starts
    // with.
    std::uint32_t headerSize = 40;

    // Serialises the fields in record order, with header and bits directly behind the fixed part.
    Bytes bytes() const
    {
        ByteWriter w;
        w.u32(type).u32(0).i32(0).i32(0).i32(0).i32(0);
        w.i32(x).i32(y).i32(cx).i32(cy).u32(word).i32(xSrc).i32(ySrc);
        w.f32(1).f32(0).f32(0).f32(1).f32(0).f32(0).u32(0).u32(0);
        // The types other than 76 carry a source width and height after the bitmap offsets. These
        // 8 bytes move the bitmap from offset 100 to 108.
        const bool sized = type != 76;
        const std::uint32_t at = sized ? 108 : 100;
        // A record without a bitmap has zero in all four offset and size fields. The test for an
        // empty dib also keeps the unsigned subtraction for the bits from wrapping.
        const std::uint32_t header = dib.empty() ? 0 : headerSize;
        const std::uint32_t bits = dib.empty() ? 0 : static_cast<std::uint32_t>(dib.size()) - headerSize;
        w.u32(dib.empty() ? 0 : at).u32(header).u32(dib.empty() ? 0 : at + header).u32(bits);
        if (sized)
            w.i32(cxSrc).i32(cySrc);
        w.raw(dib).padTo(4);
        // The size field can only be filled in here, because it includes the bitmap and the
        // padding to 4 bytes.
        w.put32At(4, static_cast<std::uint32_t>(w.size()));
        return w.bytes;
    }
};

// Unlike Blt, this record has no transform, and its destination size comes last, after the raster
// operation.
struct StretchDiBits {
    std::int32_t x = 0, y = 0, cx = 100, cy = 100;
    std::int32_t xSrc = 0, ySrc = 0, cxSrc = 2, cySrc = 2;
    std::uint32_t rop = kSrcCopy;
    Bytes dib = quadDib();

    Bytes bytes() const
    {
        ByteWriter w;
        w.u32(81).u32(0).i32(0).i32(0).i32(0).i32(0);
        w.i32(x).i32(y).i32(xSrc).i32(ySrc).i32(cxSrc).i32(cySrc);
        // The fixed part is 80 bytes: 24 of common header, 24 of positions and source size, and 32
        // written here. The 40-byte bitmap header therefore starts at 80 and the bits at 120.
        w.u32(80).u32(40).u32(120).u32(static_cast<std::uint32_t>(dib.size()) - 40).u32(0).u32(rop).i32(cx).i32(cy);
        w.raw(dib).padTo(4);
        w.put32At(4, static_cast<std::uint32_t>(w.size()));
        return w.bytes;
    }
};

// The type must be the one written in the record, since the player is chosen from this argument
// and not from the bytes. Types other than 80 and 81 go to playBlt, which needs the type to tell
// the layouts apart.
void play(MetafileCanvas& canvas, const Bytes& record, std::uint32_t type)
{
    const RecordBytes r(record.data(), record.size());
    if (type == 81)
        playStretchDiBits(canvas, r);
    else if (type == 80)
        playSetDiBitsToDevice(canvas, r);
    else
        playBlt(canvas, r, type);
}

// The two sample points lie in opposite quadrants, so a plain copy shows red and yellow while a
// fill shows one colour at both.
TEST(MetafileBitmap, BltCopiesOrFills)
{
    struct Case {
        const char* name;
        Blt blt;
        std::uint32_t topLeft, bottomRight; // at (25, 25) and (75, 75)
    };
    Blt srcInvert;
    srcInvert.word = kSrcInvert;
    Blt black;
    black.word = 0x00000042;
    Blt white;
    white.word = 0x00FF0062;
    Blt patCopy;
    patCopy.type = 77;
    patCopy.word = 0x00F00021;
    patCopy.dib.clear();
    Blt noBits;
    noBits.dib.clear();
    // The bitmap covers only 0 to 40, so its quadrants meet at 20. Point (25, 25) falls in the
    // yellow one, and (75, 75) stays unpainted.
    Blt stretch;
    stretch.type = 77;
    stretch.cx = 40;
    stretch.cy = 40;
    const Case cases[] = {
        {"copy", {}, kRed, kYellow},
        {"SRCINVERT copies unchanged", srcInvert, kRed, kYellow},
        {"BLACKNESS", black, 0xff000000, 0xff000000},
        {"WHITENESS", white, 0xffffffff, 0xffffffff},
        {"PATCOPY without bitmap fills with the brush", patCopy, 0xff123456, 0xff123456},
        {"no bits draws nothing", noBits, 0, 0},
        {"stretch into half the area", stretch, kYellow, 0},
    };
    for (const auto& c : cases) {
        CanvasFixture f;
        // A colour that occurs in no bitmap here, so finding it proves that the brush did the
        // fill.
        f.canvas->state.brushColour = juce::Colour(0xff123456);
        play(*f.canvas, c.blt.bytes(), c.blt.type);
        EXPECT_EQ(argbAt(f.image, 25, 25), c.topLeft) << c.name;
        EXPECT_EQ(argbAt(f.image, 75, 75), c.bottomRight) << c.name;
    }
}

TEST(MetafileBitmap, StrongEnlargementKeepsPixelsSharp)
{
    // 2 x 2 pixels over 100 x 100: more than 4 times the source pixels, drawn with low-quality
    // resampling, so pixels next to the middle keep their block's colour.
    CanvasFixture f;
    // Each source pixel covers 50 canvas pixels. Linear interpolation between the block centres at
    // 25 and 75 would leave only 56% red at x = 47, so an exact match rules out smoothing.
    play(*f.canvas, Blt{}.bytes(), 76);
    EXPECT_EQ(argbAt(f.image, 47, 25), kRed);
    EXPECT_EQ(argbAt(f.image, 53, 25), kGreen);
    EXPECT_EQ(argbAt(f.image, 25, 53), kBlue);
}

TEST(MetafileBitmap, StretchDiBits)
{
    struct Case {
        const char* name;
        StretchDiBits rec;
        std::uint32_t at25x25, at75x25;
    };
    StretchDiBits outside;
    outside.xSrc = 10;
    outside.ySrc = 10;
    // Starts at the right edge and runs 100 to the left, covering the same area as the default
    // with left and right swapped.
    StretchDiBits mirrored;
    mirrored.x = 100;
    mirrored.cx = -100;
    // Selects one pixel, column 1 of row 0. The expected green is the top right pixel, so source
    // rows count from the top here.
    StretchDiBits part;
    part.xSrc = 1;
    part.cxSrc = 1;
    part.cySrc = 1;
    StretchDiBits white;
    white.rop = 0x00FF0062;
    const Case cases[] = {
        {"whole bitmap", {}, kRed, kGreen},
        {"source outside the bitmap draws the whole bitmap", outside, kRed, kGreen},
        {"negative width mirrors", mirrored, kGreen, kRed},
        {"a part of the bitmap", part, kGreen, kGreen},
        {"WHITENESS fills", white, 0xffffffff, 0xffffffff},
    };
    for (const auto& c : cases) {
        CanvasFixture f;
        play(*f.canvas, c.rec.bytes(), 81);
        EXPECT_EQ(argbAt(f.image, 25, 25), c.at25x25) << c.name;
        EXPECT_EQ(argbAt(f.image, 75, 25), c.at75x25) << c.name;
    }
}

TEST(MetafileBitmap, DegenerateDestinationsDrawNothing)
{
    const Bytes dib = quadDib();
    const RecordBytes r(dib.data(), dib.size());
    // The header takes 40 bytes. A row of two 24-bit pixels is 6 bytes padded to 8, which makes 16
    // bytes of bits for two rows. The validity check that follows ensures that an empty result
    // below comes from the destination and not from a bad image.
    const juce::Image image = decodeDibBitmap(r, {0, 40, 40, 16});
    ASSERT_TRUE(image.isValid());
    struct Case {
        const char* name;
        juce::AffineTransform world;
        double x1, y1;
    };
    // The first two cases fail through their coordinates. In the third they are ordinary, but the
    // transform shrinks a height of 50 to about 5e-15.
    const Case cases[] = {
        {"zero width", {}, 0, 50},
        {"not finite", {}, INFINITY, 50},
        {"a collapsing page", juce::AffineTransform::scale(1000.0f, 1e-16f), 50, 50},
    };
    for (const auto& c : cases) {
        CanvasFixture f;
        f.canvas->state.worldTransform = c.world;
        f.canvas->drawBitmap(image, 0, 0, c.x1, c.y1, 0, 0, 2, 2, 1.0f);
        EXPECT_FALSE(f.canvas->drewSomething) << c.name;
    }
}

TEST(MetafileBitmap, SetDiBitsToDeviceDrawsOneToOne)
{
    ByteWriter w;
    const Bytes dib = quadDib();
    w.u32(80).u32(0).i32(0).i32(0).i32(0).i32(0);
    w.i32(10).i32(20).i32(0).i32(0).i32(2).i32(2);
    // This layout has no destination size and no raster operation, so the header starts at 76. The
    // last two values are the first scan line and the number of lines supplied, here both rows.
    w.u32(76).u32(40).u32(116).u32(static_cast<std::uint32_t>(dib.size()) - 40).u32(0).u32(0).u32(2);
    w.raw(dib).padTo(4);
    w.put32At(4, static_cast<std::uint32_t>(w.size()));
    CanvasFixture f;
    play(*f.canvas, w.bytes, 80);
    EXPECT_EQ(paintedBounds(f.image), juce::Rectangle<int>(10, 20, 2, 2));
    EXPECT_EQ(argbAt(f.image, 11, 21), kYellow);
}

TEST(MetafileBitmap, AlphaBlend)
{
    // Constant alpha 128 over the whole bitmap.
    Blt constant;
    constant.type = 114;
    // The constant alpha is the third byte of the blend function, hence the shift by 16.
    constant.word = 128u << 16;
    CanvasFixture f;
    play(*f.canvas, constant.bytes(), 114);
    const juce::Colour c(argbAt(f.image, 25, 25));
    EXPECT_NEAR(c.getAlpha(), 128, 1);
    EXPECT_EQ(c.getRed(), 255);

    // Per-pixel alpha from a 32-bit DIB, taken as premultiplied.
    Blt perPixel;
    perPixel.type = 114;
    // Constant alpha 255 leaves the pixels' own alpha unscaled, and the 1 in the top byte turns
    // per-pixel alpha on.
    perPixel.word = (255u << 16) | (1u << 24);
    perPixel.dib = dib32(2, 2, {0x80800000, 0xff00ff00, 0x00000000, 0xffffffff}, true);
    CanvasFixture g;
    play(*g.canvas, perPixel.bytes(), 114);
    const juce::Colour half(argbAt(g.image, 25, 25));
    EXPECT_NEAR(half.getAlpha(), 128, 1);
    // Reading the colour back divides red by alpha, and rounding may cost a little, so the check
    // allows slightly less than 255.
    EXPECT_GT(half.getRed(), 250) << "premultiplied 128 of 128 is full red";
    EXPECT_EQ(argbAt(g.image, 25, 75), 0u) << "alpha 0 leaves the image untouched";
    EXPECT_EQ(argbAt(g.image, 75, 75), 0xffffffffu);
}

TEST(MetafileBitmap, AlphaDibClampsColoursToAlpha)
{
    const Bytes dib = dib32(1, 1, {0x640000c8}, false); // blue 200, alpha 100
    ByteWriter w;
    w.raw(dib);
    const RecordBytes r(w.bytes.data(), w.bytes.size());
    const juce::Image image = decodeAlphaDib(r, {0, 40, 40, 4});
    ASSERT_TRUE(image.isValid());
    // Reads the stored bytes, because getPixelAt would undo the premultiplication. A premultiplied
    // colour cannot exceed its alpha, so blue 200 is cut to 100.
    const juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
    EXPECT_EQ(bits.data[0], 100) << "blue";
    EXPECT_EQ(bits.data[3], 100) << "alpha";

    struct Case {
        const char* name;
        Bytes dib;
        DibRef ref;
    };
    Bytes bits24 = dib24(1, 1, {0});
    Bytes planes = dib;
    // Byte 12 is the low byte of the plane count, which must be 1.
    planes[12] = 2;
    Bytes bitfields = dib;
    bitfields[16] = 3; // BI_BITFIELDS but the masks read past the 40-byte header are zero
    // The record is 44 bytes long, with one 4-byte pixel after the header. The 24-bit row is also
    // padded to 4 bytes, so that case fails on depth and not on length.
    const Case rejected[] = {
        {"24 bits", bits24, {0, 40, 40, 4}},
        {"two planes", planes, {0, 40, 40, 4}},
        {"bit fields without the standard masks", bitfields, {0, 40, 40, 4}},
        {"bits too short for the height", dib, {0, 40, 40, 3}},
        {"header short", dib, {0, 39, 40, 4}},
        {"bits outside the record", dib, {0, 40, 40, 8}},
    };
    for (const auto& c : rejected) {
        const RecordBytes rec(c.dib.data(), c.dib.size());
        EXPECT_FALSE(decodeAlphaDib(rec, c.ref).isValid()) << c.name;
    }
}

TEST(MetafileBitmap, TransparentBltKeysOutOneColour)
{
    Blt t;
    t.type = 116;
    t.word = 0x00FFFFFF; // white
    // The second pixel differs from the key by one step of red and must stay opaque, so the match
    // has to be exact.
    t.dib = dib24(2, 1, {0xffffff, 0xfeffff});
    CanvasFixture f;
    play(*f.canvas, t.bytes(), 116);
    EXPECT_EQ(argbAt(f.image, 25, 50), 0u);
    EXPECT_EQ(argbAt(f.image, 75, 50), 0xfffeffffu);
}

TEST(MetafileBitmap, DecodeDibBitmapLimits)
{
    struct Case {
        const char* name;
        Bytes record;
        DibRef ref;
        bool valid;
    };
    const Bytes good = quadDib();
    Bytes zeroWidth = good;
    // Width is stored from byte 4 with the low byte first. Clearing that byte turns 2 into 0.
    zeroWidth[4] = 0;
    Bytes huge = good;
    ByteWriter hw;
    hw.i32(4001).i32(4000);
    std::copy(hw.bytes.begin(), hw.bytes.end(), huge.begin() + 4); // 16004000 pixels
    Bytes badJpeg = good;
    badJpeg[16] = 4; // BI_JPEG over bits that are no JPEG
    Bytes png = good;
    png[16] = 5; // BI_PNG over bits too short to be one
    // The good record has 56 bytes, so bits of 17 bytes from offset 40 end one byte past it.
    const Case cases[] = {
        {"a good DIB", good, {0, 40, 40, 16}, true},
        {"header below 12 bytes", good, {0, 11, 40, 16}, false},
        {"header above 10 MiB", good, {0, 10485761, 40, 16}, false},
        {"bits past the record", good, {0, 40, 40, 17}, false},
        {"header past the record", good, {50, 40, 40, 16}, false},
        {"width 0", zeroWidth, {0, 40, 40, 16}, false},
        {"more than 16000000 pixels", huge, {0, 40, 40, 16}, false},
        {"JPEG bits that fail the check", badJpeg, {0, 40, 40, 16}, false},
        {"PNG bits too short", png, {0, 40, 40, 16}, false},
    };
    for (const auto& c : cases) {
        const RecordBytes r(c.record.data(), c.record.size());
        EXPECT_EQ(decodeDibBitmap(r, c.ref).isValid(), c.valid) << c.name;
    }
}

TEST(MetafileBitmap, PngCompressedDib)
{
    juce::Image picture(juce::Image::RGB, 3, 2, true, juce::SoftwareImageType());
    picture.setPixelAt(0, 0, juce::Colour(kBlue));
    juce::MemoryOutputStream out;
    ASSERT_TRUE(juce::PNGImageFormat().writeImageToStream(picture, out));
    ByteWriter w;
    // Width and height are those of the picture, but the bit count is 0 because the PNG stream
    // defines its own format. The size field gives the length of that stream.
    w.u32(40).i32(3).i32(2).u16(1).u16(0).u32(5).u32(static_cast<std::uint32_t>(out.getDataSize()));
    w.u32(0).u32(0).u32(0).u32(0);
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    w.raw(Bytes(data, data + out.getDataSize()));
    const RecordBytes r(w.bytes.data(), w.bytes.size());
    const juce::Image image = decodeDibBitmap(r, {0, 40, 40, static_cast<std::uint32_t>(out.getDataSize())});
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getWidth(), 3);
    EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), kBlue);
}

TEST(MetafileBitmap, LocateDib)
{
    struct Case {
        const char* name;
        Bytes header; // written at offset 4 of the record
        std::size_t length;
        bool found;
        std::uint32_t cbBmi;
    };
    // Writes the 40 common header bytes whatever size is claimed. For the 124-byte header, the
    // remainder is the zero fill of the record.
    const auto info = [](std::uint32_t size, std::uint16_t bits, std::uint32_t compression, std::uint32_t used) {
        ByteWriter w;
        w.u32(size).i32(1).i32(1).u16(1).u16(bits).u32(compression).u32(0).u32(0).u32(0).u32(used).u32(0);
        return w.bytes;
    };
    const auto core = [](std::uint16_t bits) {
        ByteWriter w;
        w.u32(12).u16(1).u16(1).u16(1).u16(bits);
        return w.bytes;
    };
    // Core headers use 3 bytes per colour, so 1 bit gives 2 x 3 = 6. Info headers use 4, so 8 bits
    // give 256 x 4 = 1024. Bit fields add three masks (12 bytes) or four (16) to a 40-byte header,
    // while a v5 header already contains them. With the header at offset 4, a full table ends at 4
    // + 40 + 1024 = 1068, which fits exactly and leaves no bits.
    const Case cases[] = {
        {"core header, 1 bit", core(1), 300, true, 12 + 6},
        {"core header, 24 bits", core(24), 300, true, 12},
        {"info header, 8 bits", info(40, 8, 0, 0), 1100, true, 40 + 1024},
        {"info header, 4 bits using 3 colours", info(40, 4, 0, 3), 300, true, 40 + 12},
        {"colours used above the depth are ignored", info(40, 1, 0, 9), 300, true, 40 + 8},
        {"bit fields", info(40, 16, 3, 0), 300, true, 52},
        {"alpha bit fields", info(40, 32, 6, 0), 300, true, 56},
        {"v5 header, 32 bits", info(124, 32, 3, 0), 300, true, 124},
        {"header of 20 bytes", info(20, 24, 0, 0), 300, false, 0},
        {"table past the record", info(40, 8, 0, 0), 1067, false, 0},
        {"table just fits", info(40, 8, 0, 0), 1068, true, 1064},
    };
    for (const auto& c : cases) {
        Bytes record(c.length, 0);
        for (std::size_t i = 0; i < c.header.size(); ++i)
            record[4 + i] = c.header[i];
        const RecordBytes r(record.data(), record.size());
        const auto ref = locateDib(r, 4);
        ASSERT_EQ(ref.has_value(), c.found) << c.name;
        if (!ref)
            continue;
        EXPECT_EQ(ref->offBmi, 4u) << c.name;
        EXPECT_EQ(ref->cbBmi, c.cbBmi) << c.name;
        EXPECT_EQ(ref->offBits, 4 + c.cbBmi) << c.name;
        // The bits are taken to be everything from the end of the colour table or masks to the end
        // of the record.
        EXPECT_EQ(ref->cbBits, c.length - 4 - c.cbBmi) << c.name;
    }
    const Bytes tiny(10, 0);
    EXPECT_FALSE(locateDib(RecordBytes(tiny.data(), tiny.size()), 0).has_value());
}

TEST(MetafileBitmap, AverageColour)
{
    // An image without pixels has no average, so mid grey is returned instead of dividing by zero.
    EXPECT_EQ(averageColour({}).getARGB(), 0xff808080u);
    juce::Image image(juce::Image::ARGB, 2, 1, true, juce::SoftwareImageType());
    image.setPixelAt(0, 0, juce::Colour(0xffff0000));
    image.setPixelAt(1, 0, juce::Colour(0xff0000ff));
    // Red and blue each average 255 / 2, rounded down to 127, or 0x7f.
    EXPECT_EQ(averageColour(image).getARGB(), 0xff7f007fu);
}

TEST(MetafileBitmap, EmfPatternBrushIsItsAverageColour)
{
    const Bytes dib = dib24(2, 1, {0xff0000, 0x0000ff});
    ByteWriter w;
    // Creates object 1. The eight leading fields take 32 bytes, so the header is at 32 and the
    // bits at 72.
    w.u32(94).u32(0).u32(1).u32(0).u32(32).u32(40).u32(72).u32(static_cast<std::uint32_t>(dib.size()) - 40).raw(dib);
    w.put32At(4, static_cast<std::uint32_t>(w.size()));
    CanvasFixture f;
    playEmfPatternBrush(*f.canvas, {w.bytes.data(), w.bytes.size()});
    f.canvas->selectObject(1);
    EXPECT_EQ(f.canvas->state.brushColour.getARGB(), 0xff7f007fu);

    // A broken pattern still makes a brush, grey.
    w.put32At(20, 3);
    playEmfPatternBrush(*f.canvas, {w.bytes.data(), w.bytes.size()});
    f.canvas->selectObject(1);
    EXPECT_EQ(f.canvas->state.brushColour.getARGB(), 0xff808080u);
}

TEST(MetafileBitmap, WmfBitBlockLayouts)
{
    struct Case {
        const char* name;
        std::uint16_t function;
        std::vector<std::int32_t> params; // after the raster operation
        bool withBitmap;
        LogicalRect dest;
        std::int64_t srcX, srcY, srcW, srcH;
        std::uint64_t dibOffset;
    };
    // Parameters are stored last to first: source y before x, height before width, destination y
    // before x. The forms without a bitmap have an extra unused word before the height, and
    // STRETCHDIB starts with a colour usage word. Source sizes come out positive, so -30 and -4
    // give 30 and 4, while the destination keeps its sign: 5 - 30 = -25. The bitmap follows 6
    // header bytes, 4 of raster operation and 2 per parameter, so six parameters put it at 22.
    const Case cases[] = {
        {"DIBBITBLT with bitmap", 0x0940, {1, 2, 30, 40, 5, 6}, true, {6, 5, 46, 35}, 2, 1, 40, 30, 22},
        {"DIBBITBLT without bitmap", 0x0940, {1, 2, 0, -30, 40, 5, 6}, false, {6, 5, 46, -25}, 2, 1, 40, 30, 0},
        {"DIBSTRETCHBLT with bitmap", 0x0B41, {3, 4, 1, 2, 30, 40, 5, 6}, true, {6, 5, 46, 35}, 2, 1, 4, 3, 26},
        {"DIBSTRETCHBLT without bitmap", 0x0B41, {3, 4, 1, 2, 0, 30, 40, 5, 6}, false, {6, 5, 46, 35}, 2, 1, 4, 3, 0},
        {"STRETCHDIB", 0x0F43, {0, 3, -4, 1, 2, 30, 40, 5, 6}, true, {6, 5, 46, 35}, 2, 1, 4, 3, 28},
    };
    for (const auto& c : cases) {
        ByteWriter w;
        w.u32(0x00CC0020);
        for (std::int32_t p : c.params)
            w.i16(p);
        if (c.withBitmap)
            w.raw(quadDib());
        const Bytes rec = wmfRecord(c.function, w.bytes);
        const RecordBytes r(rec.data(), rec.size());
        // WMF record sizes count 16-bit words, hence the division by 2.
        const WmfBlt blt = readWmfBlt(r, c.function, static_cast<std::uint32_t>(rec.size() / 2));
        SCOPED_TRACE(c.name);
        EXPECT_EQ(blt.rop, 0x00CC0020u);
        EXPECT_EQ(blt.dest.left, c.dest.left);
        EXPECT_EQ(blt.dest.top, c.dest.top);
        EXPECT_EQ(blt.dest.right, c.dest.right);
        EXPECT_EQ(blt.dest.bottom, c.dest.bottom);
        EXPECT_EQ(blt.srcX, c.srcX);
        EXPECT_EQ(blt.srcY, c.srcY);
        EXPECT_EQ(blt.srcW, c.srcW);
        EXPECT_EQ(blt.srcH, c.srcH);
        EXPECT_EQ(blt.dibOffset, c.dibOffset);
        if (c.withBitmap) {
            CanvasFixture f;
            playDibBlt(*f.canvas, r, blt);
            EXPECT_TRUE(f.canvas->drewSomething);
        }
    }
}

} // namespace
} // namespace nolvar::media
