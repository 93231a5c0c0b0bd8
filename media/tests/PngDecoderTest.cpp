/*
 * Builds PNG files in memory, chunk by chunk, and checks which ones the decoder accepts and what
 * pixels come out. The helpers stack: ihdr and pngChunk frame chunks, deflate makes the zlib
 * stream for IDAT, png puts the signature in front, and decode hands the bytes to decodePngData.
 * Two tests instead run a Python script that fills a scratch folder with pictures, so they need
 * python3 and the NOLVAR_TEST_DATA folder. A refused file shows up as an invalid juce::Image.
 */
#include "media/ImageDecode.h"
#include "media/PngDecoder.h"

#include "ImageSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <sstream>

namespace nolvar::media {
namespace {

using test::Bytes;
using test::pngChunk;

// The body follows the IHDR field order, where interlace comes last, but the parameters take
// interlace before compression and filter. So ihdr(1, 1, 8, 0, 0, 1) sets compression to 1, not
// interlace.
Bytes ihdrBody(std::uint32_t w, std::uint32_t h, int depth, int type, int interlace = 0, int compression = 0, int filter = 0)
{
    test::ByteWriter body;
    body.be32(w).be32(h).u8(static_cast<std::uint32_t>(depth)).u8(static_cast<std::uint32_t>(type));
    body.u8(static_cast<std::uint32_t>(compression)).u8(static_cast<std::uint32_t>(filter)).u8(static_cast<std::uint32_t>(interlace));
    return body.bytes;
}

// Leaves pngChunk's last argument at its default for an intact chunk. The wrong-CRC row calls
// ihdrBody itself because it must pass false there.
Bytes ihdr(std::uint32_t w, std::uint32_t h, int depth, int type, int interlace = 0, int compression = 0, int filter = 0)
{
    return pngChunk("IHDR", ihdrBody(w, h, depth, type, interlace, compression, filter));
}

Bytes deflate(const Bytes& raw)
{
    // compressBound is the worst case for this input, so compress2 cannot run out of room. It
    // writes the real length back into size, and the buffer is trimmed to that.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(size);
    // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions returning
    // void.
    EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
    out.resize(size);
    return out;
}

Bytes png(std::initializer_list<Bytes> chunks)
{
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (const Bytes& c : chunks)
        out.insert(out.end(), c.begin(), c.end());
    return out;
}

juce::Image decode(const Bytes& bytes) { return decodePngData(bytes.data(), bytes.size()); }

// A 2x2 8-bit RGB picture whose scanlines use filter 0.
const Bytes rgbRows = {0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 255, 255, 255};
// Two entries of three bytes each.
const Bytes rgbPlte = {10, 20, 30, 40, 50, 60};

TEST(PngDecoder, MatchesReferenceDecoderForEveryColourTypeDepthAndInterlace)
{
    test::ScratchFolder dir;
    const std::string script = std::string(NOLVAR_TEST_DATA) + "/make_png.py";
    const std::string list = (dir / "list.txt").string();
    // The script prints one file name per line; the redirect keeps that list for the loop below.
    ASSERT_TRUE(test::runShell("python3 " + test::shellQuote(script) + " " + test::shellQuote(dir.path()) + " > "
                             + test::shellQuote(list)));
    const Bytes listed = test::readBytes(list);
    std::istringstream names(std::string(listed.begin(), listed.end()));
    int files = 0;
    for (std::string name; std::getline(names, name);) {
        ++files;
        SCOPED_TRACE(name);
        const Bytes bytes = test::readBytes(dir / name);
        const juce::Image image = decodeImageBytes(bytes.data(), bytes.size());
        // A picture that does not decode ends the whole test here; the trace above names the file.
        ASSERT_TRUE(image.isValid());
        // Grey + alpha (c4), RGBA (c6) and pictures with tRNS have an alpha channel.
        const bool alpha = name.rfind("c4", 0) == 0 || name.rfind("c6", 0) == 0 || name.find("trns") != std::string::npos;
        EXPECT_EQ(image.getFormat(), alpha ? juce::Image::ARGB : juce::Image::RGB);
        EXPECT_EQ(test::hadAlpha(image), alpha);
        EXPECT_EQ(test::comparePixels(image, test::referenceDecode(dir / name)), "");
    }
    // Without this, a script that succeeds but lists nothing would leave the loop empty and the
    // test green.
    EXPECT_GE(files, 30);
}

// Each row is a complete file and whether it must decode. The rows are built so that one rule
// decides the outcome, with the rest of the file kept well formed.
TEST(PngDecoder, ChunkRules)
{
    // Kept apart from the framed chunk because the "cut short" row needs the first 8 bytes of the
    // bare stream.
    const Bytes compressed = deflate(rgbRows);
    const Bytes idat = pngChunk("IDAT", compressed);
    const Bytes iend = pngChunk("IEND", {});
    struct Case {
        const char* name;
        Bytes file;
        bool decodes;
    };
    // Some sizes are chosen to hit a single rule. 771 palette bytes are 257 entries, still a
    // multiple of 3, so only the entry limit is broken. The overlong IDAT states 256 bytes where 4
    // follow. The palette picture without PLTE has the full 2 x (1 + 2) bytes of scanlines. In the
    // last row the header asks for one scanline and the data holds two; the surplus is tolerated.
    const Case cases[] = {
        {"plain", png({ihdr(2, 2, 8, 2), idat, iend}), true},
        {"ancillary chunk with a wrong CRC is skipped",
         png({ihdr(2, 2, 8, 2), pngChunk("tEXt", {'a', 0, 'b'}, false), idat, iend}), true},
        {"IDAT with a wrong CRC", png({ihdr(2, 2, 8, 2), pngChunk("IDAT", deflate(rgbRows), false), iend}), false},
        {"PLTE with a wrong CRC", png({ihdr(2, 2, 8, 2), pngChunk("PLTE", rgbPlte, false), idat, iend}), false},
        {"IHDR with a wrong CRC", png({pngChunk("IHDR", ihdrBody(2, 2, 8, 2), false), idat, iend}), false},
        {"unknown ancillary chunk", png({ihdr(2, 2, 8, 2), pngChunk("abCd", {1, 2}), idat, iend}), true},
        {"unknown critical chunk", png({ihdr(2, 2, 8, 2), pngChunk("ABCD", {1, 2}), idat, iend}), false},
        {"chunk before IHDR", png({pngChunk("tEXt", {'a', 0, 'b'}), ihdr(2, 2, 8, 2), idat, iend}), false},
        {"second IHDR", png({ihdr(2, 2, 8, 2), ihdr(2, 2, 8, 2), idat, iend}), false},
        {"no IHDR", png({idat, iend}), false},
        {"no IDAT", png({ihdr(2, 2, 8, 2), iend}), false},
        {"no IEND, data ends after the last IDAT", png({ihdr(2, 2, 8, 2), idat}), true},
        {"PLTE in an RGB picture", png({ihdr(2, 2, 8, 2), pngChunk("PLTE", rgbPlte), idat, iend}), true},
        {"PLTE after IDAT", png({ihdr(2, 2, 8, 2), idat, pngChunk("PLTE", rgbPlte), iend}), false},
        {"empty PLTE", png({ihdr(2, 2, 8, 2), pngChunk("PLTE", {}), idat, iend}), false},
        {"PLTE not a multiple of 3", png({ihdr(2, 2, 8, 2), pngChunk("PLTE", {1, 2, 3, 4}), idat, iend}), false},
        {"PLTE above 256 entries", png({ihdr(2, 2, 8, 2), pngChunk("PLTE", Bytes(771, 7)), idat, iend}), false},
        {"palette picture without PLTE", png({ihdr(2, 2, 8, 3), pngChunk("IDAT", deflate({0, 0, 0, 0, 0, 0})), iend}), false},
        {"chunk length with the top bit set", png({ihdr(2, 2, 8, 2), Bytes{0x80, 0, 0, 0, 'a', 'b', 'c', 'd', 0, 0, 0, 0}, idat, iend}), false},
        {"chunk longer than the file", png({ihdr(2, 2, 8, 2), Bytes{0, 0, 1, 0, 'I', 'D', 'A', 'T', 0, 0, 0, 0}}), false},
        {"compressed data cut short", png({ihdr(2, 2, 8, 2), pngChunk("IDAT", Bytes(compressed.begin(), compressed.begin() + 8)), iend}), false},
        {"scanline filter 5", png({ihdr(2, 2, 8, 2), pngChunk("IDAT", deflate({5, 1, 2, 3, 4, 5, 6, 0, 1, 2, 3, 4, 5, 6})), iend}), false},
        {"data for a larger picture than stated", png({ihdr(2, 1, 8, 2), idat, iend}), true},
    };
    for (const Case& c : cases) {
        const juce::Image image = decode(c.file);
        // EXPECT lets the remaining rows run after a failure, and the streamed name tells which
        // row it was.
        EXPECT_EQ(image.isValid(), c.decodes) << c.name;
    }
}

// Checks header fields one row at a time. Each picture gets enough scanline data for its header,
// so a refusal comes from the header and not from missing data.
TEST(PngDecoder, HeaderRules)
{
    struct Case {
        const char* name;
        Bytes header;
        bool valid;
    };
    // Width 16384 passes with one row but not with 6104, which makes 100007936 pixels. The 14-byte
    // IHDR starts with 13 bytes that would form a valid 1 x 1 grey header, so only its length is
    // wrong.
    const Case cases[] = {
        {"grey 16", ihdr(1, 1, 16, 0), true},       {"grey 3", ihdr(1, 1, 3, 0), false},
        {"RGB 4", ihdr(1, 1, 4, 2), false},         {"palette 16", ihdr(1, 1, 16, 3), false},
        {"grey+alpha 1", ihdr(1, 1, 1, 4), false},  {"RGBA 16", ihdr(1, 1, 16, 6), true},
        {"colour type 5", ihdr(1, 1, 8, 5), false}, {"compression 1", ihdr(1, 1, 8, 0, 0, 1), false},
        {"filter method 1", ihdr(1, 1, 8, 0, 0, 0, 1), false}, {"interlace 2", ihdr(1, 1, 8, 0, 2), false},
        {"width 0", ihdr(0, 1, 8, 0), false},       {"height 0", ihdr(1, 0, 8, 0), false},
        {"width 16385", ihdr(16385, 1, 8, 0), false}, {"16384 x 6104", ihdr(16384, 6104, 8, 0), false},
        {"width 16384", ihdr(16384, 1, 8, 0), true},
        {"IHDR of 14 bytes", pngChunk("IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0, 0}), false},
    };
    for (const Case& c : cases) {
        // A grey 8-bit picture of 1 row fits every valid header here once inflated: make the
        // data exactly as large as the header asks for.
        PngInfo probe{};
        const Bytes file = png({c.header, pngChunk("IEND", {})});
        // The result is ignored: this file has no IDAT, and the call is made only for the header
        // fields it leaves in probe.
        decodePng(probe, file.data(), file.size());
        // Zero channels or zero height count as 1 here, so the buffer is never empty even if the
        // header left nothing usable in probe.
        const int channels = probe.channels() == 0 ? 1 : probe.channels();
        // Rounds bits up to whole bytes: one 16-bit grey pixel gives (16 + 7) / 8 = 2.
        const std::size_t rowBytes = (std::size_t(probe.width) * std::size_t(channels) * std::size_t(probe.bitDepth) + 7) / 8;
        // The extra byte per row is the scanline's filter type. With everything zero, each row
        // uses filter 0.
        const Bytes raw(std::size_t(probe.height == 0 ? 1 : probe.height) * (rowBytes + 1), 0);
        const juce::Image image = decode(png({c.header, pngChunk("IDAT", deflate(raw)), pngChunk("IEND", {})}));
        EXPECT_EQ(image.isValid(), c.valid) << c.name;
    }
}

// Decodes tiny pictures and compares exact pixels, written as 0xAARRGGBB with colour already
// multiplied by alpha.
TEST(PngDecoder, PixelConversions)
{
    const Bytes iend = pngChunk("IEND", {});
    // Grey 2-bit: 0, 1, 2, 3 become 0, 85, 170, 255.
    {
        // The first data byte is the filter type. The second packs four samples, leftmost pixel in
        // the highest bits: 00, 01, 10, 11.
        const juce::Image image = decode(png({ihdr(4, 1, 2, 0), pngChunk("IDAT", deflate({0, 0b00011011})), iend}));
        ASSERT_TRUE(image.isValid());
        const std::uint32_t want[] = {0xFF000000, 0xFF555555, 0xFFAAAAAA, 0xFFFFFFFF};
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(test::pixelAt(image, x, 0), want[x]) << x;
    }
    // A palette index beyond the palette is opaque black.
    {
        // One palette entry but indices 0 and 1, so the second pixel points past the end.
        const juce::Image image = decode(png({ihdr(2, 1, 8, 3), pngChunk("PLTE", {10, 20, 30}), pngChunk("IDAT", deflate({0, 0, 1})), iend}));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getFormat(), juce::Image::RGB);
        EXPECT_EQ(test::pixelAt(image, 0, 0), 0xFF0A141Eu);
        EXPECT_EQ(test::pixelAt(image, 1, 0), 0xFF000000u);
    }
    // A half-transparent red pixel is stored premultiplied: (255 * 128 + 127) >> 8 = 127.
    {
        const juce::Image image = decode(png({ihdr(1, 1, 8, 6), pngChunk("IDAT", deflate({0, 255, 0, 0, 128})), iend}));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(test::pixelAt(image, 0, 0), 0x807F0000u);
        EXPECT_TRUE(test::hadAlpha(image));
    }
    // 16-bit RGB with tRNS: the key is compared on the full 16-bit samples.
    {
        const Bytes key = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC};
        // The two pixels differ only in the lowest byte of blue, BC against BD. A comparison on
        // 8-bit values would make both transparent.
        const Bytes rows = {0, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBD};
        const juce::Image image = decode(png({ihdr(2, 1, 16, 2), pngChunk("tRNS", key), pngChunk("IDAT", deflate(rows)), iend}));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getFormat(), juce::Image::ARGB);
        EXPECT_EQ(test::pixelAt(image, 0, 0), 0u);
        // Each 16-bit sample comes out as its high byte: 1234, 5678, 9ABD give 12, 56, 9A.
        EXPECT_EQ(test::pixelAt(image, 1, 0), 0xFF12569Au);
    }
    // tRNS after IDAT still counts; a grey key is masked to the bit depth.
    {
        // The key 0xFF07 masked to 8 bits is 7, so grey 7 turns transparent and grey 8 stays
        // opaque.
        const juce::Image image = decode(png({ihdr(2, 1, 8, 0), pngChunk("IDAT", deflate({0, 7, 8})), pngChunk("tRNS", {0xFF, 0x07}), iend}));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(test::pixelAt(image, 0, 0), 0u);
        EXPECT_EQ(test::pixelAt(image, 1, 0), 0xFF080808u);
    }
    // A palette tRNS longer than the palette is cut at 256 entries and decodes.
    {
        const juce::Image image = decode(png({ihdr(1, 1, 8, 3), pngChunk("PLTE", {1, 2, 3}), pngChunk("tRNS", Bytes(300, 0)),
                                              pngChunk("IDAT", deflate({0, 0})), iend}));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(test::pixelAt(image, 0, 0), 0u);
    }
}

// A pass that holds no pixel of the picture adds no bytes, not even a filter byte. That is why the
// 1 x 1 stream is 2 bytes long and the 3 x 1 stream 6.
TEST(PngDecoder, Adam7PassesOfTinyPictures)
{
    const Bytes iend = pngChunk("IEND", {});
    // 1 x 1: only the first pass holds the pixel.
    const juce::Image one = decode(png({ihdr(1, 1, 8, 0, 1), pngChunk("IDAT", deflate({0, 77})), iend}));
    ASSERT_TRUE(one.isValid());
    EXPECT_EQ(test::pixelAt(one, 0, 0), 0xFF4D4D4Du);
    // 3 x 1: passes 1 (x 0), 4 (x 2) and 6 (x 1), one scanline each.
    const juce::Image three = decode(png({ihdr(3, 1, 8, 0, 1), pngChunk("IDAT", deflate({0, 10, 0, 30, 0, 20})), iend}));
    ASSERT_TRUE(three.isValid());
    EXPECT_EQ(test::pixelAt(three, 0, 0), 0xFF0A0A0Au);
    EXPECT_EQ(test::pixelAt(three, 1, 0), 0xFF141414u);
    EXPECT_EQ(test::pixelAt(three, 2, 0), 0xFF1E1E1Eu);
    // One byte of data missing: nothing is returned.
    EXPECT_FALSE(decode(png({ihdr(3, 1, 8, 0, 1), pngChunk("IDAT", deflate({0, 10, 0, 30, 0})), iend})).isValid());
}

TEST(PngDecoder, TruncatedFilesNeverDecode)
{
    test::ScratchFolder dir;
    const std::string script = std::string(NOLVAR_TEST_DATA) + "/make_png.py";
    // The printed list is dropped because the file names below are fixed.
    ASSERT_TRUE(test::runShell("python3 " + test::shellQuote(script) + " " + test::shellQuote(dir.path()) + " > /dev/null"));
    for (const char* name : {"c6_d16_adam7.png", "c3_d4_trns.png", "c0_d1_plain.png"}) {
        const Bytes bytes = test::readBytes(dir / name);
        // Every cut inside the chunks before IEND loses data or the end of a chunk.
        for (std::size_t cut = 0; cut + 12 < bytes.size(); ++cut)
            EXPECT_FALSE(decodePngData(bytes.data(), cut).isValid()) << name << " cut at " << cut;
        // IEND is 12 bytes: length, type and CRC with no data. The loop stops at size - 13, one
        // byte short of the last chunk before it, while this cut removes exactly IEND and must
        // still decode.
        EXPECT_TRUE(decodePngData(bytes.data(), bytes.size() - 12).isValid()) << name << " without IEND";
    }
}

TEST(PngDecoder, NullPointerAndSignature)
{
    // The length is not zero, so the pointer itself has to be checked.
    EXPECT_FALSE(decodePngData(nullptr, 100).isValid());
    Bytes file = png({ihdr(2, 2, 8, 2), pngChunk("IDAT", deflate(rgbRows)), pngChunk("IEND", {})});
    // Changes only the last signature byte; the chunks stay intact, so nothing else can cause the
    // refusal.
    file[7] = 0x0B;
    EXPECT_FALSE(decode(file).isValid());
}

} // namespace
} // namespace nolvar::media
