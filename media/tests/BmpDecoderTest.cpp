#include "media/BmpDecoder.h"
#include "media/ImageDecode.h"

#include "ImageSupport.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace nolvar::media {
namespace {

using test::Bytes;

struct BmpSpec {
    std::int32_t width = 2;
    std::int32_t height = 2;
    int bits = 24;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t headerSize = 40;
    int planes = 1;
    std::vector<std::uint32_t> masks;  // after a 40-byte header, or inside a larger one
    std::vector<std::uint32_t> palette; // 0x00RRGGBB, stored as 4-byte entries
    Bytes pixels;                      // stored rows, padding included
    int offsetDelta = 0;               // added to the correct pixel data offset
};

Bytes makeBmp(const BmpSpec& s)
{
    test::ByteWriter info;
    info.u32(s.headerSize).i32(s.width).i32(s.height).u16(static_cast<std::uint32_t>(s.planes));
    info.u16(static_cast<std::uint32_t>(s.bits)).u32(s.compression).u32(static_cast<std::uint32_t>(s.pixels.size()));
    info.u32(2835).u32(2835).u32(s.coloursUsed).u32(0);
    for (std::uint32_t m : s.masks)
        info.u32(m);
    while (info.size() < s.headerSize)
        info.u8(0);
    for (std::uint32_t c : s.palette)
        info.u32(c);
    test::ByteWriter out;
    out.raw("BM").u32(static_cast<std::uint32_t>(14 + info.size() + s.pixels.size())).u32(0);
    out.u32(static_cast<std::uint32_t>(14 + static_cast<int>(info.size()) + s.offsetDelta));
    out.raw(info.bytes).raw(s.pixels);
    return out.bytes;
}

juce::Image decode(const Bytes& b) { return decodeBmp(b.data(), b.size()); }

TEST(BmpDecoder, MatchesReferenceDecoderForImageMagickBitmaps)
{
    test::ScratchFolder dir;
    const test::Rgba pattern = test::testPattern(13, 11, true);
    test::writePam(dir / "src.pam", pattern, true);
    const std::string src = test::shellQuote(dir / "src.pam");
    struct Case {
        const char* name;
        const char* options;
        bool alpha;
        int tolerance; // ImageMagick widens 5- and 6-bit channels by bit replication
    };
    const Case cases[] = {
        {"p1.bmp", "-alpha off -colors 2 -type Palette -compress None bmp3:", false, 0},
        {"p4.bmp", "-alpha off -colors 16 -type Palette -compress None bmp3:", false, 0},
        {"p8.bmp", "-alpha off -colors 200 -type Palette -compress None bmp3:", false, 0},
        {"t24.bmp", "-alpha off -type TrueColor bmp3:", false, 0},
        {"t32.bmp", "bmp:", true, 0},
        {"s565.bmp", "-alpha off -define bmp:subtype=RGB565 bmp:", false, 1},
        {"core24.bmp", "-alpha off -type TrueColor bmp2:", false, 0},
        {"core4.bmp", "-alpha off -colors 16 -type Palette bmp2:", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        ASSERT_TRUE(test::runShell("/usr/bin/convert " + src + " " + c.options + file.string()));
        const Bytes bytes = test::readBytes(file);
        const juce::Image image = decodeImageBytes(bytes.data(), bytes.size());
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getFormat(), c.alpha ? juce::Image::ARGB : juce::Image::RGB);
        EXPECT_EQ(test::hadAlpha(image), c.alpha);
        EXPECT_EQ(test::comparePixels(image, test::referenceDecode(file), c.tolerance), "");
    }

    // The same 24-bit picture stored top-down (negative height) decodes to the same pixels.
    Bytes bottomUp = test::readBytes(dir / "t24.bmp");
    const std::uint32_t offset = bottomUp[10] | (bottomUp[11] << 8);
    const std::size_t stride = ((24 * 13 + 31) / 32) * 4;
    Bytes topDown(bottomUp.begin(), bottomUp.begin() + offset);
    for (int r = 10; r >= 0; --r)
        topDown.insert(topDown.end(), bottomUp.begin() + offset + r * stride, bottomUp.begin() + offset + (r + 1) * stride);
    const std::int32_t negative = -11;
    std::memcpy(topDown.data() + 22, &negative, 4);
    EXPECT_EQ(test::comparePixels(decode(topDown), test::referenceDecode(dir / "t24.bmp")), "");

    // Run-length compressed bitmaps are refused.
    for (const char* options : {"-alpha off -colors 200 -type Palette -compress RLE bmp3:",
                                "-alpha off -colors 16 -type Palette -compress RLE bmp3:"}) {
        const auto file = dir / "rle.bmp";
        ASSERT_TRUE(test::runShell("/usr/bin/convert " + src + " " + options + file.string()));
        const Bytes bytes = test::readBytes(file);
        ASSERT_NE(bytes[30], 0) << "ImageMagick wrote no compression";
        EXPECT_FALSE(decode(bytes).isValid()) << options;
    }
}

TEST(BmpDecoder, HeaderRules)
{
    const Bytes rows24 = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    const auto with = [&](auto change) {
        BmpSpec s;
        s.pixels = rows24;
        change(s);
        return makeBmp(s);
    };
    struct Case {
        const char* name;
        Bytes file;
        bool decodes;
    };
    const Case cases[] = {
        {"plain 24-bit", with([](BmpSpec&) {}), true},
        {"width 0", with([](BmpSpec& s) { s.width = 0; }), false},
        {"height 0", with([](BmpSpec& s) { s.height = 0; }), false},
        {"most negative height", with([](BmpSpec& s) { s.height = INT32_MIN; }), false},
        {"16384 x 6104", with([](BmpSpec& s) { s.width = 16384; s.height = 6104; }), false},
        {"planes 2", with([](BmpSpec& s) { s.planes = 2; }), false},
        {"2 bits per pixel", with([](BmpSpec& s) { s.bits = 2; }), false},
        {"header size 39", with([](BmpSpec& s) { s.headerSize = 39; }), false},
        {"header size 125", with([](BmpSpec& s) { s.headerSize = 125; }), false},
        {"header size 124", with([](BmpSpec& s) { s.headerSize = 124; }), true},
        {"bit fields with 24 bits", with([](BmpSpec& s) { s.compression = 3; s.masks = {0xFF0000, 0xFF00, 0xFF}; }), false},
        {"JPEG compression", with([](BmpSpec& s) { s.compression = 4; }), false},
        {"pixel data offset inside the header", with([](BmpSpec& s) { s.offsetDelta = -1; }), false},
        {"pixel data offset past the end", with([](BmpSpec& s) { s.offsetDelta = 1000; }), false},
        {"last row without its padding", with([](BmpSpec& s) { s.pixels.resize(14); }), true},
        {"last row one byte short", with([](BmpSpec& s) { s.pixels.resize(13); }), false},
        {"too few bytes for the header", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 26, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0}, false},
        {"8-bit, 300 colours used", with([](BmpSpec& s) { s.bits = 8; s.coloursUsed = 300; s.palette.assign(300, 0); }), false},
        {"8-bit, palette cut off", with([](BmpSpec& s) { s.bits = 8; s.coloursUsed = 200; s.pixels.clear(); }), false},
        {"non-contiguous mask", with([](BmpSpec& s) { s.bits = 16; s.compression = 3; s.masks = {0x0F0F, 0x00F0, 0xF000}; }), false},
        {"zero green mask", with([](BmpSpec& s) { s.bits = 32; s.compression = 3; s.masks = {0xFF0000, 0, 0xFF}; s.pixels.assign(16, 0); }), false},
        {"16-bit mask above 0xFFFF", with([](BmpSpec& s) { s.bits = 16; s.compression = 3; s.masks = {0x1F0000, 0x07E0, 0x001F}; }), false},
        {"bit fields in a 48-byte header", with([](BmpSpec& s) { s.bits = 16; s.compression = 3; s.headerSize = 48; s.masks = {0xF800, 0x07E0, 0x001F}; }), false},
        {"bit fields cut off after the header", [] { Bytes b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 62, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 16, 0, 3, 0, 0, 0}; b.resize(60, 0); return b; }(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.file).isValid(), c.decodes) << c.name;
}

TEST(BmpDecoder, PixelRules)
{
    const auto spec = [](auto change) {
        BmpSpec s;
        change(s);
        return s;
    };
    struct Pixel {
        int x, y;
        std::uint32_t argb;
    };
    struct Case {
        const char* name;
        BmpSpec spec;
        std::optional<juce::Image::PixelFormat> format;
        std::optional<bool> alpha;
        std::vector<Pixel> pixels;
    };
    const std::uint32_t white = 0xFFFFFFFF, black = 0xFF000000;
    const Case cases[] = {
        // Bottom-up: the first stored row is the bottom one; mid red is 16 * 255 + 15 over 31 = 132.
        {"16-bit bit fields 5-6-5 after a 40-byte header", spec([](BmpSpec& s) {
             s.bits = 16;
             s.compression = 3;
             s.masks = {0xF800, 0x07E0, 0x001F};
             s.pixels = {0xFF, 0xFF, 0xE0, 0x07, 0x1F, 0x00, 0x00, 0x80};
         }), juce::Image::RGB, std::nullopt,
         {{0, 1, 0xFFFFFFFFu}, {1, 1, 0xFF00FF00u}, {0, 0, 0xFF0000FFu}, {1, 0, 0xFF840000u}}},
        {"16-bit without bit fields is 5-5-5", spec([](BmpSpec& s) {
             s.bits = 16;
             s.height = 1;
             s.pixels = {0x00, 0x7C, 0xE0, 0x03};
         }), std::nullopt, std::nullopt, {{0, 0, 0xFFFF0000u}, {1, 0, 0xFF00FF00u}}},
        {"32 bits without bit fields: the fourth byte is not alpha", spec([](BmpSpec& s) {
             s.bits = 32;
             s.height = 1;
             s.pixels = {10, 20, 30, 0, 40, 50, 60, 77};
         }), juce::Image::RGB, false, {{0, 0, 0xFF1E140Au}, {1, 0, 0xFF3C3228u}}},
        {"32 bits, compression 6 with an alpha mask: premultiplied ARGB", spec([](BmpSpec& s) {
             s.bits = 32;
             s.height = -1;
             s.compression = 6;
             s.masks = {0xFF0000, 0xFF00, 0xFF, 0xFF000000};
             s.pixels = {0, 0, 255, 128, 40, 50, 60, 0};
         }), juce::Image::ARGB, true, {{0, 0, 0x807F0000u}, {1, 0, 0u}}},
        {"8-bit with 16 colours used: indices 16 and above are opaque black; top-down rows", spec([](BmpSpec& s) {
             s.bits = 8;
             s.height = -2;
             s.coloursUsed = 16;
             for (std::uint32_t i = 0; i < 16; ++i)
                 s.palette.push_back(i * 0x010101u);
             s.pixels = {15, 16, 0, 0, 255, 3, 0, 0};
         }), std::nullopt, std::nullopt,
         {{0, 0, 0xFF0F0F0Fu}, {1, 0, 0xFF000000u}, {0, 1, 0xFF000000u}, {1, 1, 0xFF030303u}}},
        {"a 1-bit row of 9 pixels spans two bytes, most significant bit first", spec([](BmpSpec& s) {
             s.bits = 1;
             s.width = 9;
             s.height = 1;
             s.palette = {0x000000, 0xFFFFFF};
             s.pixels = {0b10100000, 0b10000000, 0, 0};
         }), std::nullopt, std::nullopt,
         {{0, 0, white}, {1, 0, black}, {2, 0, white}, {3, 0, black}, {4, 0, black}, {5, 0, black}, {6, 0, black},
          {7, 0, black}, {8, 0, white}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const juce::Image image = decode(makeBmp(c.spec));
        ASSERT_TRUE(image.isValid());
        if (c.format) {
            EXPECT_EQ(image.getFormat(), *c.format);
        }
        if (c.alpha) {
            EXPECT_EQ(test::hadAlpha(image), *c.alpha);
        }
        for (const Pixel& p : c.pixels)
            EXPECT_EQ(test::pixelAt(image, p.x, p.y), p.argb) << p.x << "," << p.y;
    }
}

TEST(BmpDecoder, DibEntryAndTruncation)
{
    EXPECT_FALSE(decodeDib(nullptr, 100).isValid());
    BmpSpec s;
    s.bits = 8;
    s.width = 5;
    s.height = 3;
    s.palette.assign(256, 0x123456);
    s.pixels.assign(24, 1);
    const Bytes file = makeBmp(s);
    EXPECT_TRUE(decodeDib(file.data(), file.size()).isValid());
    // Every cut that loses a needed byte (the last row's padding is not needed).
    for (std::size_t cut = 0; cut < file.size() - 3; ++cut)
        EXPECT_FALSE(decodeBmp(file.data(), cut).isValid()) << cut;
}

} // namespace
} // namespace nolvar::media
