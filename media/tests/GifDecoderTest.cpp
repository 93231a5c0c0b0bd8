#include "media/GifDecoder.h"
#include "media/ImageDecode.h"

#include "ImageSupport.h"

#include <gtest/gtest.h>

#include <map>

namespace nolvar::media {
namespace {

using test::Bytes;

// Packs LZW codes of the given widths least significant bit first.
Bytes packCodes(const std::vector<std::pair<int, int>>& codes)
{
    Bytes out;
    std::uint32_t acc = 0;
    int bits = 0;
    for (auto [code, width] : codes) {
        acc |= static_cast<std::uint32_t>(code) << bits;
        bits += width;
        while (bits >= 8) {
            out.push_back(static_cast<std::uint8_t>(acc));
            acc >>= 8;
            bits -= 8;
        }
    }
    if (bits > 0)
        out.push_back(static_cast<std::uint8_t>(acc));
    return out;
}

struct GifSpec {
    int width = 1;
    int height = 1;
    int globalBits = 2; // table of 2 << bits entries; -1 for none
    Bytes beforeImage;  // extension blocks
    bool interlaced = false;
    int localBits = -1;
    int minCodeSize = 2;
    Bytes data; // LZW bytes, split into sub-blocks
    bool trailer = true;
};

std::uint32_t paletteColour(int i)
{
    return 0xFF000000u | std::uint32_t((i * 40) & 255) << 16 | std::uint32_t((200 - i * 20) & 255) << 8 | std::uint32_t((i * 7) & 255);
}

Bytes makeGif(const GifSpec& s)
{
    Bytes out = {'G', 'I', 'F', '8', '9', 'a'};
    const auto le16 = [&out](int v) {
        out.push_back(static_cast<std::uint8_t>(v));
        out.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    const auto table = [&out](int bits) {
        for (int i = 0; i < (2 << bits); ++i) {
            const std::uint32_t c = paletteColour(i);
            out.push_back(static_cast<std::uint8_t>(c >> 16));
            out.push_back(static_cast<std::uint8_t>(c >> 8));
            out.push_back(static_cast<std::uint8_t>(c));
        }
    };
    le16(s.width);
    le16(s.height);
    out.push_back(static_cast<std::uint8_t>(s.globalBits >= 0 ? 0x80 | s.globalBits : 0));
    out.push_back(0);
    out.push_back(0);
    if (s.globalBits >= 0)
        table(s.globalBits);
    out.insert(out.end(), s.beforeImage.begin(), s.beforeImage.end());
    out.push_back(',');
    le16(0);
    le16(0);
    le16(s.width);
    le16(s.height);
    out.push_back(static_cast<std::uint8_t>((s.localBits >= 0 ? 0x80 | s.localBits : 0) | (s.interlaced ? 0x40 : 0)));
    if (s.localBits >= 0)
        table(s.localBits);
    out.push_back(static_cast<std::uint8_t>(s.minCodeSize));
    for (std::size_t i = 0; i < s.data.size(); i += 255) {
        const std::size_t n = std::min<std::size_t>(255, s.data.size() - i);
        out.push_back(static_cast<std::uint8_t>(n));
        out.insert(out.end(), s.data.begin() + static_cast<std::ptrdiff_t>(i), s.data.begin() + static_cast<std::ptrdiff_t>(i + n));
    }
    out.push_back(0);
    if (s.trailer)
        out.push_back(';');
    return out;
}

Bytes graphicControl(bool transparent, int index) { return {'!', 0xF9, 4, static_cast<std::uint8_t>(transparent ? 1 : 0), 0, 0, static_cast<std::uint8_t>(index), 0}; }

juce::Image decode(const Bytes& b) { return decodeGif(b.data(), b.size()); }

// Min code size 2: clear 4, end 5, codes of 3 bits until the table reaches 8 entries.
const Bytes oneBlackPixel = packCodes({{4, 3}, {0, 3}, {5, 3}});

TEST(GifDecoder, MatchesReferenceDecoderForImageMagickGifs)
{
    test::ScratchFolder dir;
    test::writePam(dir / "src.pam", test::testPattern(13, 11, true), true);
    test::writePam(dir / "second.pam", test::testPattern(13, 11, false), false);
    const std::string src = test::shellQuote(dir / "src.pam");
    struct Case {
        const char* name;
        std::string command;
        bool alpha;
    };
    const Case cases[] = {
        {"plain.gif", src + " -alpha off -colors 64", false},
        {"interlaced.gif", src + " -alpha off -colors 64 -interlace GIF", false},
        {"transparent.gif", src + " -colors 32", true},
        {"animated.gif", src + " -alpha off " + test::shellQuote(dir / "second.pam") + " -loop 0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        ASSERT_TRUE(test::runShell("/usr/bin/convert " + c.command + " " + test::shellQuote("gif:" + file.string())));
        const Bytes bytes = test::readBytes(file);
        const juce::Image image = decodeImageBytes(bytes.data(), bytes.size());
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getFormat(), c.alpha ? juce::Image::ARGB : juce::Image::RGB);
        EXPECT_EQ(test::hadAlpha(image), c.alpha);
        EXPECT_EQ(test::comparePixels(image, test::referenceDecode(file, "[0]")), "");
    }

    // Compressed data that ends early keeps the rows decoded so far; the rest stays black.
    const Bytes whole = test::readBytes(dir / "plain.gif");
    const Bytes cut(whole.begin(), whole.end() - 40);
    const juce::Image partial = decode(cut);
    ASSERT_TRUE(partial.isValid());
    const test::Rgba reference = test::referenceDecode(dir / "plain.gif");
    const std::uint8_t* first = reference.at(0, 0);
    EXPECT_EQ(test::pixelAt(partial, 0, 0), 0xFF000000u | first[0] << 16 | first[1] << 8 | first[2]);
    EXPECT_EQ(test::pixelAt(partial, 12, 10), 0xFF000000u);
}

TEST(GifDecoder, StructureRules)
{
    const auto with = [](auto change) {
        GifSpec s;
        s.data = oneBlackPixel;
        change(s);
        return makeGif(s);
    };
    struct Case {
        const char* name;
        Bytes file;
        bool decodes;
    };
    const Case cases[] = {
        {"one pixel", with([](GifSpec&) {}), true},
        {"no global table", with([](GifSpec& s) { s.globalBits = -1; }), true},
        {"trailer before any image", [] { Bytes b = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}; return b; }(), false},
        {"data ends before an image", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, false},
        {"unknown block", with([](GifSpec& s) { s.beforeImage = {'x'}; }), false},
        {"extension sub-block past the end", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, '!', 0xFE, 9, 'a'}, false},
        {"comment extension", with([](GifSpec& s) { s.beforeImage = {'!', 0xFE, 2, 'h', 'i', 0}; }), true},
        {"global table cut off", Bytes{'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x87, 0, 0, 1, 2, 3}, false},
        {"local table cut off", [&] { Bytes b = with([](GifSpec& s) { s.localBits = 7; }); b.resize(b.size() - 700); return b; }(), false},
        {"descriptor cut off", [&] { Bytes b = with([](GifSpec&) {}); const auto at = 13 + 24; b.resize(at + 5); return b; }(), false},
        {"width 0", with([](GifSpec& s) { s.width = 0; }), false},
        {"16384 x 6104", with([](GifSpec& s) { s.width = 16384; s.height = 6104; }), false},
        {"minimum code size 0", with([](GifSpec& s) { s.minCodeSize = 0; }), false},
        {"minimum code size 9", with([](GifSpec& s) { s.minCodeSize = 9; }), false},
        {"minimum code size 8", with([](GifSpec& s) { s.minCodeSize = 8; }), true},
        {"no trailer", with([](GifSpec& s) { s.trailer = false; }), true},
        {"no data sub-blocks", with([](GifSpec& s) { s.data.clear(); }), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decode(c.file).isValid(), c.decodes) << c.name;
}

TEST(GifDecoder, InterlacedRowsAndTransparency)
{
    // Five rows, one pixel each, decoded in the order 0, 4, 2, 1, 3. Min code size 3: clear 8,
    // end 9, 4-bit codes.
    GifSpec s;
    s.height = 5;
    s.interlaced = true;
    s.minCodeSize = 3;
    s.data = packCodes({{8, 4}, {0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {9, 4}});
    const juce::Image image = decode(makeGif(s));
    ASSERT_TRUE(image.isValid());
    EXPECT_EQ(image.getFormat(), juce::Image::RGB);
    const int indexOfRow[5] = {0, 3, 2, 4, 1};
    for (int y = 0; y < 5; ++y)
        EXPECT_EQ(test::pixelAt(image, 0, y), paletteColour(indexOfRow[y])) << y;

    // A graphic control extension before the image makes its index transparent; a later one
    // replaces it.
    s.beforeImage = graphicControl(true, 1);
    const Bytes later = graphicControl(true, 2);
    s.beforeImage.insert(s.beforeImage.end(), later.begin(), later.end());
    const juce::Image transparent = decode(makeGif(s));
    ASSERT_TRUE(transparent.isValid());
    EXPECT_EQ(transparent.getFormat(), juce::Image::ARGB);
    EXPECT_TRUE(test::hadAlpha(transparent));
    EXPECT_EQ(test::pixelAt(transparent, 0, 2), 0u);
    EXPECT_EQ(test::pixelAt(transparent, 0, 4), paletteColour(1));

    // Without its flag bit the extension names no transparent index.
    s.beforeImage = graphicControl(false, 1);
    EXPECT_EQ(decode(makeGif(s)).getFormat(), juce::Image::RGB);
}

TEST(GifDecoder, LzwEdgeCases)
{
    GifSpec s;
    s.width = 4;
    s.minCodeSize = 2; // clear 4, end 5, first free 6
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> codes;
        std::vector<int> pixels; // palette index per pixel, -1 for never written
    };
    const Case cases[] = {
        {"code equal to the next free one repeats the previous string", {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, {1, 1, 1, -1}},
        {"first code after clear that is not a literal stops", {{4, 3}, {6, 3}, {0, 3}}, {-1, -1, -1, -1}},
        {"code above the next free one stops", {{4, 3}, {2, 3}, {7, 3}, {0, 3}}, {2, -1, -1, -1}},
        {"end code stops", {{4, 3}, {3, 3}, {5, 3}, {3, 3}}, {3, -1, -1, -1}},
        {"clear resets the table", {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {6, 3}}, {1, 2, -1, -1}},
        {"pixels beyond the picture are dropped", {{4, 3}, {0, 3}, {1, 3}, {6, 3}, {7, 3}, {8, 4}}, {0, 1, 0, 1}},
        {"data ends mid-code", {{4, 3}, {3, 3}, {1, 2}}, {3, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        s.data = packCodes(c.codes);
        const juce::Image image = decode(makeGif(s));
        ASSERT_TRUE(image.isValid()) << c.name;
        for (int x = 0; x < 4; ++x) {
            const std::uint32_t want = c.pixels[std::size_t(x)] < 0 ? 0xFF000000u : paletteColour(c.pixels[std::size_t(x)]);
            EXPECT_EQ(test::pixelAt(image, x, 0), want) << c.name << " pixel " << x;
        }
    }
}

// A plain LZW encoder as GIF writers have it, without clear codes: once the table is full it
// keeps emitting 12-bit codes and adds no entries.
Bytes lzwEncode(const std::vector<int>& indices, int minCodeSize)
{
    const int clear = 1 << minCodeSize, end = clear + 1;
    std::map<std::pair<int, int>, int> table;
    int encNext = clear + 2, decNext = clear + 2, codeSize = minCodeSize + 1;
    bool first = true;
    std::vector<std::pair<int, int>> codes = {{clear, codeSize}};
    const auto emit = [&](int code) {
        codes.push_back({code, codeSize});
        if (!first && decNext < 4096 && ++decNext == (1 << codeSize) && codeSize < 12)
            ++codeSize;
        first = false;
    };
    int prefix = indices[0];
    for (std::size_t i = 1; i < indices.size(); ++i) {
        const auto found = table.find({prefix, indices[i]});
        if (found != table.end()) {
            prefix = found->second;
            continue;
        }
        emit(prefix);
        if (encNext < 4096)
            table[{prefix, indices[i]}] = encNext++;
        prefix = indices[i];
    }
    emit(prefix);
    codes.push_back({end, codeSize});
    return packCodes(codes);
}

TEST(GifDecoder, CodeWidthGrowsToTwelveBitsAndTheTableFills)
{
    const int width = 160, height = 120;
    std::vector<int> indices(std::size_t(width) * height);
    std::uint32_t state = 12345;
    for (int& v : indices) {
        state = state * 1103515245u + 12345u;
        v = static_cast<int>((state >> 16) % 7 == 0 ? 3 : (state >> 8) & 255);
    }
    GifSpec s;
    s.width = width;
    s.height = height;
    s.globalBits = 7;
    s.minCodeSize = 8;
    s.data = lzwEncode(indices, 8);
    const juce::Image image = decode(makeGif(s));
    ASSERT_TRUE(image.isValid());
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            wrong += test::pixelAt(image, x, y) != paletteColour(indices[std::size_t(y) * width + std::size_t(x)]);
    EXPECT_EQ(wrong, 0);
}

} // namespace
} // namespace nolvar::media
