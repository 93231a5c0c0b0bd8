/*
 * Checks that an image's format and pixel size can be told from its bytes alone, and that damaged
 * headers are refused. Builder functions make tiny files for each format, with parameters that
 * spoil one field at a time; tables of cases then go through check(), which calls sniffImage and
 * compares type, width and height. Further tests cover the record counts of metafiles, the parsing
 * of SVG lengths, and file names and MIME types. The closing tests cut and flip the bytes of
 * sample files and compare against images written by ImageMagick.
 */
#include "io/MediaSniff.h"

#include <gtest/gtest.h>

#include "testing/ByteWriter.h"
#include "testing/Scratch.h"
#include "testing/Shell.h"
#include <zlib.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace nolvar::io {
namespace {

using ByteList = test::Bytes;
using test::ByteWriter;

// ---- Byte builders ----

ByteList png(std::uint32_t w, std::uint32_t h, unsigned depth = 8, unsigned colour = 6, unsigned compression = 0,
             unsigned filter = 0, unsigned interlace = 0, bool goodCrc = true) {
    // Built separately from the rest because a PNG chunk's checksum covers its type and data but
    // not its length, so "IHDR" must be the first thing in this buffer.
    ByteWriter ihdr;
    ihdr.raw("IHDR").be32(w).be32(h).u8(depth).u8(colour).u8(compression).u8(filter).u8(interlace);
    std::uint32_t crc = static_cast<std::uint32_t>(::crc32(0, ihdr.bytes.data(), static_cast<uInt>(ihdr.bytes.size())));
    // Changing one bit is enough to make the stored checksum disagree with the header.
    if (!goodCrc) crc ^= 1;
    ByteWriter out;
    out.u8(0x89).raw("PNG\r\n\x1A\n").be32(13);
    out.bytes.insert(out.bytes.end(), ihdr.bytes.begin(), ihdr.bytes.end());
    // Goes straight from the header to an empty IEND chunk, whose checksum never changes. There is
    // no pixel data, so the sniffer must decide from the header alone.
    out.be32(crc).be32(0).raw("IEND").be32(0xAE426082);
    return out;
}

// One sampling byte and one table number are used for all components; sampling holds the
// horizontal factor in its high four bits and the vertical one in the low four. lengthDelta makes
// the segment's length disagree with its component count.
struct JpegOptions {
    unsigned marker = 0xC0, precision = 8, components = 3, sampling = 0x11, quant = 0;
    int lengthDelta = 0;
};
ByteWriter& jpegFrame(ByteWriter& j, unsigned w, unsigned h, const JpegOptions& o = {}) {
    // The length counts itself: 2 bytes for it, 1 for precision, 4 for the sides, 1 for the count
    // and 3 per component, so 17 for three components. Height comes before width.
    j.u8(0xFF).u8(o.marker).be16(8 + 3 * o.components + o.lengthDelta).u8(o.precision).be16(h).be16(w).u8(o.components);
    for (unsigned i = 0; i < o.components; ++i) j.u8(i + 1).u8(o.sampling).u8(o.quant);
    return j;
}
// Puts an application segment, extra fill bytes and a table in front of the frame, so the sniffer
// has to walk the segments by their lengths rather than look at a fixed offset.
ByteList jpeg(unsigned w, unsigned h, const JpegOptions& o = {}) {
    ByteWriter j;
    j.u8(0xFF).u8(0xD8);
    j.u8(0xFF).u8(0xE0).be16(16).raw("JFIF").u8(0).fill(9, 1); // APP0
    j.u8(0xFF).u8(0xFF);                                        // fill bytes
    // Marker 0xC4 lies in the same range as the frame markers but opens a Huffman table. Taking it
    // for a frame would read the wrong bytes as the size.
    j.u8(0xFF).u8(0xC4).be16(5).u8(0).u8(0).u8(0);              // a table first
    jpegFrame(j, w, h, o);
    j.u8(0xFF).u8(0xDA).be16(8).fill(6).u8(0xFF).u8(0xD9);
    return j;
}

// 13 bytes are the 6 of the signature and the 7 of the screen descriptor. A larger size pads with
// zeros to stand in for the colour table; a smaller one cuts the header.
ByteList gif(unsigned w, unsigned h, unsigned flags = 0, std::size_t size = 13, const char* version = "GIF89a") {
    ByteWriter g;
    g.raw(version).u16(w).u16(h).u8(flags).u8(0).u8(0);
    g.bytes.resize(size, 0);
    return g;
}

// The RIFF size is the chunk plus 12: 4 bytes for "WEBP" and 8 for the chunk header. Chunk data
// starts at byte 20 with a 3-byte frame tag, the 3-byte start code and the two sides. In the tag's
// first byte, bit 0 clear means a key frame, bits 1 to 3 hold the version and bit 4 says the frame
// is shown, hence the default of 0x10.
ByteList webpVp8(unsigned w, unsigned h, unsigned tag = 0x10, unsigned chunk = 10) {
    ByteWriter b;
    b.raw("RIFF").u32(chunk + 12).raw("WEBP").raw("VP8 ").u32(chunk).u8(tag).u8(0).u8(0)
        .u8(0x9D).u8(0x01).u8(0x2A).u16(w).u16(h);
    b.bytes.resize(20 + chunk, 0);
    return b;
}
// Both sides are stored minus one in 14 bits each, packed into one number, so 16384 is the largest
// side that fits. Passing 0 would wrap around.
ByteList webpLossless(unsigned w, unsigned h, unsigned signature = 0x2F) {
    ByteWriter b;
    b.raw("RIFF").u32(26).raw("WEBP").raw("VP8L").u32(14).u8(signature)
        .u32((w - 1) | ((h - 1) << 14)).fill(9);
    return b;
}
// The canvas sides are stored minus one in 3 bytes each, after a flags byte and 3 reserved bytes;
// together that fills the 10-byte chunk.
ByteList webpExtended(unsigned w, unsigned h, unsigned chunk = 10) {
    ByteWriter b;
    b.raw("RIFF").u32(chunk + 12).raw("WEBP").raw("VP8X").u32(chunk).u8(0).fill(3).u24(w - 1).u24(h - 1);
    b.bytes.resize(20 + chunk, 0);
    return b;
}

ByteList bmpInfo(std::int32_t w, std::int32_t h, unsigned bits = 24, unsigned compression = 0,
                 std::uint32_t headerSize = 40, unsigned planes = 1) {
    // Always writes 40 bytes of header, whatever headerSize claims. The 124-byte case is therefore
    // a 54-byte file, and it must still be recognised from the fields it has.
    ByteWriter b;
    b.raw("BM").u32(0).u32(0).u32(14 + headerSize).u32(headerSize).u32(static_cast<std::uint32_t>(w))
        .u32(static_cast<std::uint32_t>(h)).u16(planes).u16(bits).u32(compression).fill(20);
    return b;
}
// The old 12-byte header with 16-bit sides; pixel data would begin at byte 26, which is 14 + 12.
ByteList bmpCore(unsigned w, unsigned h, unsigned bits = 8) {
    ByteWriter b;
    b.raw("BM").u32(0).u32(0).u32(26).u32(12).u16(w).u16(h).u16(1).u16(bits);
    return b;
}

// The defaults make the source of the size visible: the frame, in hundredths of a millimetre, is
// 25.4 mm or 96px on each side, while the bounds, which include both corners, give 100 by 50.
struct EmfHeader {
    std::int32_t bounds[4] = {0, 0, 99, 49};
    std::int32_t frame[4] = {0, 0, 2540, 2540};
    std::int32_t devicePixels[2] = {0, 0};
    std::int32_t deviceMillimetres[2] = {0, 0};
    std::uint32_t size = 88;
};
ByteWriter emf(const EmfHeader& h) {
    ByteWriter b;
    b.u32(1).u32(h.size);
    for (std::int32_t v : h.bounds) b.u32(static_cast<std::uint32_t>(v));
    for (std::int32_t v : h.frame) b.u32(static_cast<std::uint32_t>(v));
    // The first number is the signature, which reads " EMF" as bytes in little-endian order.
    b.u32(0x464D4520).u32(0x10000).u32(0).u32(0).u16(0).u16(0).u32(0).u32(0).u32(0);
    b.u32(static_cast<std::uint32_t>(h.devicePixels[0])).u32(static_cast<std::uint32_t>(h.devicePixels[1]));
    b.u32(static_cast<std::uint32_t>(h.deviceMillimetres[0])).u32(static_cast<std::uint32_t>(h.deviceMillimetres[1]));
    // The fields above add up to 88 bytes; a larger declared size is filled with zeros so that the
    // record is really as long as it says.
    b.bytes.resize(h.size, 0);
    return b;
}
// The size includes the 8 bytes of type and size, so it must be at least 8 or the subtraction
// wraps around.
ByteWriter& emfRecord(ByteWriter& b, std::uint32_t type, std::uint32_t size = 8) {
    b.u32(type).u32(size).fill(size - 8);
    return b;
}

// The 18-byte header alone; its second field gives its own length as 9 words of 2 bytes.
ByteWriter wmfPlain() {
    ByteWriter b;
    b.u16(1).u16(9).u16(0x0300).u32(0).u16(0).u32(0).u16(0);
    return b;
}
// A 22-byte placeable header followed by the plain one, 40 bytes in all. The checksum field stays
// 0, so cases that expect a size also show that it is not checked.
ByteWriter wmfPlaceable(std::int16_t l, std::int16_t t, std::int16_t r, std::int16_t bottom, unsigned inch) {
    ByteWriter b;
    b.u32(0x9AC6CDD7).u16(0).u16(static_cast<std::uint16_t>(l)).u16(static_cast<std::uint16_t>(t))
        .u16(static_cast<std::uint16_t>(r)).u16(static_cast<std::uint16_t>(bottom)).u16(inch).u32(0).u16(0);
    ByteWriter plain = wmfPlain();
    b.bytes.insert(b.bytes.end(), plain.bytes.begin(), plain.bytes.end());
    return b;
}
ByteWriter& wmfRecord(ByteWriter& b, unsigned function, std::vector<std::int16_t> params = {}) {
    // WMF record sizes count 2-byte words: two for the size, one for the function and one for each
    // parameter.
    b.u32(static_cast<std::uint32_t>(3 + params.size())).u16(function);
    for (std::int16_t p : params) b.u16(static_cast<std::uint16_t>(p));
    return b;
}

ByteList bytesOf(std::string_view s) { return ByteList(s.begin(), s.end()); }
ByteList cut(ByteList b, std::size_t n) {
    b.resize(n);
    return b;
}

struct Expect {
    const char* what;
    ByteList bytes;
    // For such a case the width and height are left at 0 and not compared.
    const char* mime; // nullptr: not recognised
    int width = 0, height = 0;
};

// A refused file must give no value at all. For the others the type and both sides have to match
// exactly.
void check(const std::vector<Expect>& cases) {
    for (const Expect& c : cases) {
        SCOPED_TRACE(c.what);
        const auto info = sniffImage(c.bytes);
        if (c.mime == nullptr) {
            // The message reads info only when the expectation fails, which is just when it holds
            // a value.
            EXPECT_FALSE(info.has_value()) << info->mime;
            continue;
        }
        // Leaves check() on failure, so the remaining cases of that table are not run; the later
        // lines could not read an empty result.
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->mime, c.mime);
        EXPECT_EQ(info->width, c.width);
        EXPECT_EQ(info->height, c.height);
    }
}

// Each side must be from 1 to 65535 and the area at most 2^30 pixels. 32768 by 32768 is exactly
// that limit and passes, while one more row does not. For 2^40 by 2^40 the product would wrap to 0
// in 64 bits, so the sides must be checked before they are multiplied.
TEST(MediaSniffSize, MakeImageInfoRule) {
    struct Case { std::uint64_t w, h; bool ok; };
    for (const Case& c : std::vector<Case>{{1, 1, true},           {65535, 16384, true},  {32768, 32768, true},
                                           {32768, 32769, false},  {0, 5, false},         {5, 0, false},
                                           {65536, 1, false},      {1, 65536, false},     {40000, 40000, false},
                                           {1ull << 40, 1ull << 40, false}}) {
        auto info = makeImageInfo("image/png", "png", c.w, c.h);
        EXPECT_EQ(info.has_value(), c.ok) << c.w << "x" << c.h;
        if (info) {
            EXPECT_EQ(info->width, static_cast<std::int32_t>(c.w));
            EXPECT_EQ(info->ext, "png");
        }
    }
}

TEST(MediaSniffPng, HeaderRules) {
    // Bit depth and colour type are judged as a pair: 16 bits go with grey but not with a palette,
    // and 4 bits do not go with RGB. The cut to 32 bytes removes just the last byte of the
    // header's checksum, which ends at byte 33.
    check({
        {"rgba", png(3, 2), "image/png", 3, 2},
        {"grey 16", png(10, 20, 16, 0), "image/png", 10, 20},
        {"palette 1 bit, interlaced", png(7, 7, 1, 3, 0, 0, 1), "image/png", 7, 7},
        {"grey alpha 8", png(1, 1, 8, 4), "image/png", 1, 1},
        {"crc mismatch", png(3, 2, 8, 6, 0, 0, 0, false), nullptr},
        {"rgb with 4 bits", png(3, 2, 4, 2), nullptr},
        {"palette with 16 bits", png(3, 2, 16, 3), nullptr},
        {"colour type 5", png(3, 2, 8, 5), nullptr},
        {"compression 1", png(3, 2, 8, 6, 1), nullptr},
        {"filter 1", png(3, 2, 8, 6, 0, 1), nullptr},
        {"interlace 2", png(3, 2, 8, 6, 0, 0, 2), nullptr},
        {"70000 wide", png(70000, 1), nullptr},
        {"zero high", png(5, 0), nullptr},
        {"above 2^30 pixels", png(40000, 40000), nullptr},
        {"cut to 32 bytes", cut(png(3, 2), 32), nullptr},
    });
    ByteList longChunk = png(3, 2);
    // Byte 11 is the lowest byte of the big-endian length. The checksum does not cover it and
    // stays correct, so only the length rule can refuse this file.
    longChunk[11] = 14; // IHDR length must be 13
    EXPECT_FALSE(sniffPng(longChunk));
}

TEST(MediaSniffJpeg, SegmentWalkAndFrameHeader) {
    // A good frame follows the scan, and the sniffer must not go on to find it: a frame header has
    // to come before the first scan.
    ByteWriter scanFirst;
    scanFirst.u8(0xFF).u8(0xD8).u8(0xFF).u8(0xDA).be16(8).fill(6);
    jpegFrame(scanFirst, 10, 10);
    // Markers 0xD0 and 0x01 have no length field. Reading the bytes 0x00 0x12 after them as a
    // length of 18 would jump over the frame's marker; instead they are passed over until the next
    // 0xFF.
    ByteWriter restartMarkers;
    restartMarkers.u8(0xFF).u8(0xD8).u8(0xFF).u8(0xD0).u8(0xFF).u8(0x01).u8(0x00).u8(0x12);
    jpegFrame(restartMarkers, 9, 4);
    ByteWriter endFirst;
    endFirst.u8(0xFF).u8(0xD8).u8(0xFF).u8(0xD9).fill(20);
    // A segment's length includes its own two bytes, so 1 is impossible.
    ByteWriter shortSegment;
    shortSegment.u8(0xFF).u8(0xD8).u8(0xFF).u8(0xE1).be16(1).fill(20);
    // Claims 500 bytes where about 20 follow, so the step to the next segment would leave the
    // data.
    ByteWriter longSegment;
    longSegment.u8(0xFF).u8(0xD8).u8(0xFF).u8(0xE1).be16(500).fill(20);

    // Sampling factors run from 1 to 4 and table numbers from 0 to 3, so 0x51, 0x10 and table 4
    // each lie just outside. A lengthDelta of 3 declares 20 bytes for three components that need
    // 17.
    check({
        {"frame after APP, fill and DHT", jpeg(640, 480), "image/jpeg", 640, 480},
        {"progressive", jpeg(3, 5, {.marker = 0xC2}), "image/jpeg", 3, 5},
        {"grey, 12 bits", jpeg(8, 8, {.precision = 12, .components = 1}), "image/jpeg", 8, 8},
        {"cmyk 4:2:0", jpeg(8, 8, {.components = 4, .sampling = 0x22, .quant = 3}), "image/jpeg", 8, 8},
        {"restart and TEM markers skipped", restartMarkers, "image/jpeg", 9, 4},
        {"scan before frame", scanFirst, nullptr},
        {"end before frame", endFirst, nullptr},
        {"segment length below 2", shortSegment, nullptr},
        {"segment past the end", longSegment, nullptr},
        {"precision 1", jpeg(8, 8, {.precision = 1}), nullptr},
        {"precision 17", jpeg(8, 8, {.precision = 17}), nullptr},
        {"two components", jpeg(8, 8, {.components = 2}), nullptr},
        {"length disagrees with components", jpeg(8, 8, {.lengthDelta = 3}), nullptr},
        {"sampling 5", jpeg(8, 8, {.sampling = 0x51}), nullptr},
        {"sampling 0", jpeg(8, 8, {.sampling = 0x10}), nullptr},
        {"quantisation table 4", jpeg(8, 8, {.quant = 4}), nullptr},
        {"zero height", jpeg(8, 0), nullptr},
        {"no frame at all", bytesOf("\xFF\xD8\xFF\xFE\x00\x04xy"), nullptr},
        {"only SOI", bytesOf("\xFF\xD8\xFF\xC0"), nullptr},
    });
}

TEST(MediaSniffGif, ColourTableMustFit) {
    // Flag 0x80 announces a colour table and the low three bits its size. 0x80 means 2 entries of
    // 3 bytes, so 13 + 6 = 19 bytes are needed; 0x87 means 256 entries, so 13 + 768. In both cases
    // one byte less is refused.
    check({
        {"1x1 with two-entry table", gif(1, 1, 0x80, 19), "image/gif", 1, 1},
        {"one byte short of the table", gif(1, 1, 0x80, 18), nullptr},
        {"256-entry table", gif(4, 3, 0x87, 13 + 768), "image/gif", 4, 3},
        {"256-entry table short", gif(4, 3, 0x87, 13 + 767), nullptr},
        {"no table", gif(300, 200), "image/gif", 300, 200},
        {"87a", gif(2, 2, 0, 13, "GIF87a"), "image/gif", 2, 2},
        {"zero width", gif(0, 5), nullptr},
        {"unknown version", gif(2, 2, 0, 13, "GIF88a"), nullptr},
        {"12 bytes", gif(2, 2, 0, 12), nullptr},
    });
}

TEST(MediaSniffWebp, ThreeChunkKinds) {
    // The correct RIFF size here is 22, so 21 is one below the smallest accepted.
    ByteList riffTooSmall = webpVp8(5, 5);
    riffTooSmall[4] = 21;
    riffTooSmall[5] = riffTooSmall[6] = riffTooSmall[7] = 0;
    // Setting one byte is enough because the true size, 22, fits in it. The data itself is
    // complete; only the declared container is too short for its chunk.
    ByteList chunkPastRiff = webpVp8(5, 5);
    chunkPastRiff[4] = 10; // RIFF size 10 < chunk end
    ByteList chunkPastData = webpVp8(5, 5);
    chunkPastData.resize(chunkPastData.size() - 1);
    ByteList unknownChunk = webpVp8(5, 5);
    // Byte 12 is where the name of the first chunk stands.
    std::copy_n("ALPH", 4, unknownChunk.begin() + 12);
    ByteList badStartCode = webpVp8(5, 5);
    // The start code fills bytes 23 to 25, so this spoils its middle byte.
    badStartCode[24] = 0x02;
    ByteList hugeLossless = webpLossless(5, 5);
    hugeLossless[24] = 0x20; // v ≥ 0x20000000
    // The top two bits of each lossy side hold a scale and must be masked off: 0xC000 | 320 still
    // means 320. A 9-byte lossy chunk ends at byte 29, one short of the end of the height.
    check({
        {"lossy", webpVp8(320, 240), "image/webp", 320, 240},
        {"lossy, scale bits masked", webpVp8(0xC000 | 320, 0x4000 | 240), "image/webp", 320, 240},
        {"lossy, not a key frame", webpVp8(5, 5, 0x11), nullptr},
        {"lossy, version 4", webpVp8(5, 5, 0x18), nullptr},
        {"lossy, not shown", webpVp8(5, 5, 0x00), nullptr},
        {"lossy, chunk end below 30", webpVp8(5, 5, 0x10, 9), nullptr},
        {"lossy, bad start code", badStartCode, nullptr},
        {"lossless", webpLossless(16384, 2), "image/webp", 16384, 2},
        {"lossless, bad signature", webpLossless(5, 5, 0x2E), nullptr},
        {"lossless, v out of range", hugeLossless, nullptr},
        {"extended", webpExtended(65535, 3), "image/webp", 65535, 3},
        {"extended, chunk 9", webpExtended(5, 5, 9), nullptr},
        {"extended, too large", webpExtended(1u << 24, 1u << 24), nullptr},
        {"RIFF size below 22", riffTooSmall, nullptr},
        {"chunk past the RIFF size", chunkPastRiff, nullptr},
        {"chunk past the data", chunkPastData, nullptr},
        {"unknown first chunk", unknownChunk, nullptr},
    });
}

TEST(MediaSniffBmp, HeaderAndCompressionRules) {
    // The compression field fills bytes 30 to 33, so 33 bytes cut off its last one.
    ByteList shortInfo = bmpInfo(5, 5);
    shortInfo.resize(33);
    // A negative height means the rows run from top to bottom; the size is reported as positive,
    // but run-length compression (1 and 2) is refused in that order. Each compression also
    // requires its own bit counts: 8 for type 1, 4 for type 2, and not 24 for the bit fields of
    // type 3. INT_MIN is refused as a height, for it has no positive counterpart in 32 bits.
    check({
        {"bottom-up", bmpInfo(10, 20), "image/bmp", 10, 20},
        {"top-down reports the same height", bmpInfo(10, -20), "image/bmp", 10, 20},
        {"core header", bmpCore(5, 7, 1), "image/bmp", 5, 7},
        {"core header, 16 bits", bmpCore(5, 7, 16), nullptr},
        {"v5 header", bmpInfo(3, 3, 32, 3, 124), "image/bmp", 3, 3},
        {"header 125", bmpInfo(3, 3, 24, 0, 125), nullptr},
        {"header 39", bmpInfo(3, 3, 24, 0, 39), nullptr},
        {"RLE8 bottom-up", bmpInfo(3, 3, 8, 1), "image/bmp", 3, 3},
        {"RLE8 top-down", bmpInfo(3, -3, 8, 1), nullptr},
        {"RLE4 top-down", bmpInfo(3, -3, 4, 2), nullptr},
        {"RLE8 with 4 bits", bmpInfo(3, 3, 4, 1), nullptr},
        {"RLE4 with 8 bits", bmpInfo(3, 3, 8, 2), nullptr},
        {"bitfields with 24 bits", bmpInfo(3, 3, 24, 3), nullptr},
        {"alpha bitfields with 16 bits", bmpInfo(3, 3, 16, 6), "image/bmp", 3, 3},
        {"embedded PNG", bmpInfo(3, 3, 24, 5), "image/bmp", 3, 3},
        {"compression 7", bmpInfo(3, 3, 24, 7), nullptr},
        {"bit count 2", bmpInfo(3, 3, 2), nullptr},
        {"two planes", bmpInfo(3, 3, 24, 0, 40, 2), nullptr},
        {"zero width", bmpInfo(0, 3), nullptr},
        {"negative width", bmpInfo(-3, 3), nullptr},
        {"most negative height", bmpInfo(3, INT_MIN), nullptr},
        {"40000 by 40000", bmpInfo(40000, 40000), nullptr},
        {"33 bytes", shortInfo, nullptr},
    });
}

TEST(MediaSniffEmf, FrameThenBoundsInSixtyFourBits) {
    EmfHeader framed;
    EmfHeader empty;
    // A frame of zero width is empty, so the size comes from the bounds. They include both
    // corners, so 0 to 99 is 100 pixels and 0 to 49 is 50.
    empty.frame[2] = 0;
    EmfHeader device = empty;
    device.devicePixels[0] = 1000;
    device.devicePixels[1] = 500;
    device.deviceMillimetres[0] = 254; // 100 units of 0.254 mm = 25.4 mm = 96 px
    device.deviceMillimetres[1] = 254; // 50 units of 0.508 mm = 25.4 mm = 96 px
    // INT_MAX minus INT_MIN is 4294967295. In 64 bits that is a frame some 162 million pixels
    // wide, which is refused; in 32 bits it would wrap to -1 and pass for an empty frame.
    EmfHeader hostile;
    hostile.frame[0] = INT_MIN;
    hostile.frame[2] = INT_MAX;
    hostile.bounds[0] = INT_MIN;
    hostile.bounds[2] = INT_MAX;
    // Starts from the empty frame so that the bounds are used; from 10 to 5 gives 5 - 10 + 1 = -4
    // pixels, which is no size.
    EmfHeader inverted = empty;
    inverted.bounds[0] = 10;
    inverted.bounds[2] = 5;
    EmfHeader oddSize;
    oddSize.size = 90;
    EmfHeader bigHeader;
    bigHeader.size = 108;
    ByteWriter tooLong = emf(framed);
    // Byte 4 is the lowest byte of the header's size. It now says 92, but the data ends at 88.
    tooLong.bytes[4] = 92; // header record runs past the data
    EmfHeader hostileFrameOnly;
    hostileFrameOnly.frame[0] = INT_MAX;
    // In 32 bits this difference would wrap to 1 and look like a tiny but usable frame.
    hostileFrameOnly.frame[2] = INT_MIN; // negative in 64 bits: falls back to the bounds
    check({
        {"frame of 25.4 mm", emf(framed), "image/x-emf", 96, 96},
        {"empty frame falls back to bounds", emf(empty), "image/x-emf", 100, 50},
        {"bounds scaled by the reference device", emf(device), "image/x-emf", 96, 96},
        {"corners at the 32-bit limits", emf(hostile), nullptr},
        {"frame overflowing 32 bits", emf(hostileFrameOnly), "image/x-emf", 100, 50},
        {"inverted bounds", emf(inverted), nullptr},
        {"header size not a multiple of 4", emf(oddSize), nullptr},
        {"larger header record", emf(bigHeader), "image/x-emf", 96, 96},
        {"header record past the data", tooLong, nullptr},
    });
}

TEST(MediaSniffWmf, PlaceableAndPlainSizes) {
    ByteWriter plainNoRecords = wmfPlain();
    ByteWriter mapMode6 = wmfPlain();
    // Without an extent the drawing counts as 96 units each way. In map mode 6 a unit is 1/1440
    // inch, so 96 * 96 / 1440 = 6.4, which rounds to 6.
    wmfRecord(mapMode6, 0x0103, {6});
    ByteWriter extent = wmfPlain();
    wmfRecord(extent, 0x0103, {8});
    // The negative height only turns the axis round; the size reported is 200 by 100.
    wmfRecord(extent, 0x020C, {-100, 200}); // height, width
    ByteWriter lometric = wmfPlain();
    // The extent comes before the map mode, so the size may only be worked out once the walk is
    // over. Mode 2 counts tenths of a millimetre: 508 is 50.8 mm or 192px, and 254 is 96px.
    wmfRecord(lometric, 0x020C, {254, 508});
    wmfRecord(lometric, 0x0103, {2});
    // Function 0 ends the file. If the map mode behind it were read, the result would be 6 instead
    // of 96.
    ByteWriter afterEnd = wmfPlain();
    wmfRecord(afterEnd, 0x0000);
    wmfRecord(afterEnd, 0x0103, {6});
    ByteWriter badRecord = wmfPlain();
    // Declares 2 words, less than the 3 that the size and function take. The walk must stop there,
    // since a size of 0 in the same place would never move it forward.
    badRecord.u32(2).u16(0x0103).u16(6);
    ByteWriter firstWins = wmfPlain();
    wmfRecord(firstWins, 0x0103, {6});
    wmfRecord(firstWins, 0x0103, {1});
    ByteWriter badVersion = wmfPlain();
    // Turns the version from 0x0300 into 0x0302.
    badVersion.bytes[4] = 0x02;
    // The size of a placeable file is its box divided by the units per inch, times 96: 1440 / 1440
    // gives 96 and 720 / 1440 gives 48. Swapped corners give the same size. In the extreme case,
    // 65535 units at 1 to the inch would be over six million pixels.
    check({
        {"placeable 1440 by 720 at 1440", wmfPlaceable(0, 0, 1440, 720, 1440), "image/x-wmf", 96, 48},
        {"placeable, units 0 mean 1440", wmfPlaceable(1440, 720, 0, 0, 0), "image/x-wmf", 96, 48},
        {"placeable, extreme corners", wmfPlaceable(-32768, -32768, 32767, 32767, 1), nullptr},
        {"plain without records", plainNoRecords, "image/x-wmf", 96, 96},
        {"plain, map mode 6", mapMode6, "image/x-wmf", 6, 6},
        {"plain, extent in device units", extent, "image/x-wmf", 200, 100},
        {"plain, low metric", lometric, "image/x-wmf", 192, 96},
        {"walk stops at function 0", afterEnd, "image/x-wmf", 96, 96},
        {"walk stops at a record below 3 words", badRecord, "image/x-wmf", 96, 96},
        {"first map mode wins", firstWins, "image/x-wmf", 6, 6},
        {"bad version", badVersion, nullptr},
    });
    // One byte short of the 18-byte plain header, as the 39 bytes below are one short of the 40 a
    // placeable file needs.
    EXPECT_FALSE(isWmfHeader(ByteList(17, 0)));
    ByteList placeableShort = wmfPlaceable(0, 0, 10, 10, 96);
    placeableShort.resize(39);
    EXPECT_FALSE(isWmfHeader(placeableShort));
}

TEST(MediaSniffMetafile, RecordCounts) {
    ByteWriter emfPlus = emf({});
    ByteWriter comment;
    // A comment record of 20 bytes: type, size, data length, the identifier, which reads "EMF+" in
    // little-endian bytes, and 4 bytes of data. The identifier alone sets hasEmfPlus.
    comment.u32(70).u32(20).u32(8).u32(0x2B464D45).u32(0);
    emfPlus.bytes.insert(emfPlus.bytes.end(), comment.bytes.begin(), comment.bytes.end());
    emfRecord(emfPlus, 14, 20);

    // Seven records are counted: the header, the five after it and the end record. The one behind
    // the end changes neither that total nor the number of drawing records.
    ByteWriter drawing = emf({});
    emfRecord(drawing, 2, 12);   // drawing
    emfRecord(drawing, 54, 8);   // drawing
    emfRecord(drawing, 53, 8);   // unknown
    emfRecord(drawing, 123, 8);  // unknown
    emfRecord(drawing, 70, 16);  // comment, no EMF+ identifier
    emfRecord(drawing, 14, 20);  // end of file
    emfRecord(drawing, 2, 12);   // after the end: not counted

    // Ten bytes is no multiple of 4, so the record is not counted and only the header remains.
    ByteWriter brokenRecord = emf({});
    brokenRecord.u32(2).u32(10).fill(8); // size not a multiple of 4 ends the walk

    // Unlike in an EMF, the header is not a record here, so the total is the ellipse, the map
    // mode, the unknown record and the end.
    ByteWriter wmf = wmfPlaceable(0, 0, 100, 100, 1440);
    wmfRecord(wmf, 0x0418, {1, 2, 3, 4}); // ellipse: drawing
    wmfRecord(wmf, 0x0103, {8});          // known
    wmfRecord(wmf, 0x0999);               // unknown
    wmfRecord(wmf, 0x0000);               // end, counted
    wmfRecord(wmf, 0x0418, {1, 2, 3, 4});

    struct Case {
        const char* name;
        std::optional<MetafileScan> scan;
        std::size_t records, drawingRecords, unknownRecords;
        bool hasEmfPlus;
    };
    const Case cases[] = {
        {"EMF+ comment", scanMetafile(emfPlus), 3, 0, 0, true},
        {"drawing and unknown records, none after the end", scanMetafile(drawing), 7, 2, 2, false},
        {"a record size not a multiple of 4 ends the walk", scanEmf(brokenRecord), 1, 0, 0, false},
        {"WMF", scanMetafile(wmf), 4, 1, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.scan);
        EXPECT_EQ(c.scan->records, c.records);
        EXPECT_EQ(c.scan->drawingRecords, c.drawingRecords);
        EXPECT_EQ(c.scan->unknownRecords, c.unknownRecords);
        EXPECT_EQ(c.scan->hasEmfPlus, c.hasEmfPlus);
    }

    EXPECT_FALSE(scanMetafile(png(2, 2)));
    // Called directly, each scanner must check the signature itself and not walk the other
    // format's records.
    EXPECT_FALSE(scanEmf(wmf));
}

// Both walks stop at 200001 records. The record that passes the cap is counted but not sorted into
// drawing or unknown, so the WMF reports 200000 drawing records, and the EMF one less because its
// header takes a place.
TEST(MediaSniffMetafile, WalksStopAfterTheRecordCap) {
    ByteWriter wmf = wmfPlain();
    for (int i = 0; i < 200005; ++i) wmfRecord(wmf, 0x0418);
    auto scan = scanMetafile(wmf);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->records, 200001u);
    EXPECT_EQ(scan->drawingRecords, 200000u);

    ByteWriter emfMany = emf({});
    for (int i = 0; i < 200005; ++i) emfRecord(emfMany, 54);
    scan = scanMetafile(emfMany);
    ASSERT_TRUE(scan);
    EXPECT_EQ(scan->records, 200001u);
    EXPECT_EQ(scan->drawingRecords, 199999u); // the header is the first record
}

// The attributes go into the root tag behind the namespace; the second argument is placed before
// the root, for a byte order mark, prolog or comment.
ByteList svg(std::string_view attributes, std::string_view before = "") {
    return bytesOf(std::string(before) + "<svg xmlns=\"http://www.w3.org/2000/svg\" " + std::string(attributes) +
                   "><rect width=\"1\" height=\"1\"/></svg>");
}

TEST(MediaSniffSvg, SizeFromLengthsAndViewBox) {
    // With both lengths the view box does not matter; with one, the view box's proportions supply
    // the other: height 50pt is 66.67px, so 200 by 100 becomes 133 by 67. One length without a
    // usable view box is refused, yet no length at all gives 300 by 150. 10mm is 37.795px and
    // rounds to 38.
    check({
        {"width in inches only", svg("width=\"2in\""), nullptr},
        {"nothing: 300 by 150", svg(""), "image/svg+xml", 300, 150},
        {"percent counts as absent", svg("width=\"50%\""), "image/svg+xml", 300, 150},
        {"percent with a height", svg("width=\"50%\" height=\"10\""), nullptr},
        {"millimetres and centimetres", svg("width=\"10mm\" height=\"1cm\""), "image/svg+xml", 38, 38},
        {"view box and a width", svg("viewBox=\"0 0 200 100\" width=\"50\""), "image/svg+xml", 50, 25},
        {"view box and a height", svg("viewBox=\"0,0,200,100\" height=\"50pt\""), "image/svg+xml", 133, 67},
        {"view box alone", svg("viewBox=\" 10 10 640.4 480.6 \""), "image/svg+xml", 640, 481},
        {"both lengths beat the view box", svg("viewBox=\"0 0 1 1\" width=\"7\" height=\"8px\""), "image/svg+xml", 7, 8},
        {"bad view box and one length", svg("viewBox=\"0 0 0 10\" width=\"5\""), nullptr},
        {"BOM and whitespace first", svg("width=\"4\" height=\"5\"", "\xEF\xBB\xBF \r\n\t"), "image/svg+xml", 4, 5},
        {"prolog and comment first", svg("width=\"4\" height=\"5\"", "<?xml version=\"1.0\"?><!-- c -->"), "image/svg+xml", 4, 5},
        {"huge length capped then refused", svg("width=\"1e300\" height=\"1\""), nullptr},
        {"document type", svg("width=\"4\" height=\"5\"", "<!DOCTYPE svg>"), nullptr},
        {"no namespace", bytesOf("<svg width=\"4\" height=\"5\"/>"), nullptr},
        {"other root", bytesOf("<svgx xmlns=\"http://www.w3.org/2000/svg\"/><svg"), nullptr},
        {"text before the tag", bytesOf("x<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), nullptr},
        // Only the root's start tag is read: what follows it does not count.
        {"content never read", bytesOf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3\" height=\"2\"><<<"),
         "image/svg+xml", 3, 2},
        {"'>' inside a value", bytesOf("<svg xmlns=\"http://www.w3.org/2000/svg\" id='a>b' width=\"3\" height=\"2\"/>"),
         "image/svg+xml", 3, 2},
        {"start tag never ends", bytesOf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"3"), nullptr},
        {"root tag not well formed", bytesOf("<svg xmlns=\"http://www.w3.org/2000/svg\" width=3>"), nullptr},
        {"comment never ends", bytesOf("<!-- <svg xmlns=\"http://www.w3.org/2000/svg\"/>"), nullptr},
        {"only whitespace", bytesOf(" \n "), nullptr},
        {"three bytes", bytesOf("<sv"), nullptr},
    });
}

TEST(MediaSniffSvg, CssLengthsAndViewBoxes) {
    struct LengthCase { const char* text; double px; }; // px < 0: nothing
    // Only finite lengths above zero count, so "0" and "-5" give nothing, like a percentage or a
    // number that overflows. Units must be in lower case and touch the number. Spaces and tabs
    // around the value are dropped, but a form feed is not.
    const std::vector<LengthCase> lengths = {
        {"12", 12},    {" 12px\t", 12}, {"12pt", 16},  {"1pc", 16},     {"1in", 96},   {"2.54cm", 96},
        {"25.4mm", 96}, {"1e2", 100},   {"+3", 3},     {".5", 0.5},     {"5.", 5},     {"12PX", -1},
        {"12em", -1},  {"50%", -1},     {"0", -1},     {"-5", -1},      {"", -1},      {"px", -1},
        {"1e999", -1}, {"0x10", -1},    {"1.2.3", -1}, {"--1", -1},     {"12 px", -1}, {"\f12", -1},
    };
    for (const LengthCase& c : lengths) {
        const std::string_view text = c.text;
        const auto px = parseCssLength(&text);
        if (c.px < 0) EXPECT_FALSE(px.has_value()) << c.text;
        else if (!px) ADD_FAILURE() << "nothing for " << c.text;
        else EXPECT_NEAR(*px, c.px, 1e-9) << c.text;
    }
    // A null pointer stands for a missing attribute and gives nothing, as bad text does.
    EXPECT_FALSE(parseCssLength(nullptr));

    struct BoxCase { const char* text; double w, h; }; // w < 0: nothing
    // Commas and spaces separate the numbers in any mixture, and text after the fourth number is
    // ignored. Both sides must be above zero. A number that overflows spoils the box even as an
    // offset, while one too small to represent, such as 1e-999, is accepted.
    const std::vector<BoxCase> boxes = {
        {"0 0 200 100", 200, 100}, {",,0,0,,2 3", 2, 3},     {"-5 -5 1e2 .5 trailing", 100, 0.5},
        {"0 0 200", -1, -1},       {"0 0 0 1", -1, -1},     {"0 0 1 -1", -1, -1},  {"0 0 x 1", -1, -1},
        {"0 0 1e999 1", -1, -1},   {"1e999 0 1 1", -1, -1}, {"", -1, -1},         {"0 0 0x10 1", -1, -1},
        {"1e-999 0 4 4", 4, 4},
    };
    for (const BoxCase& c : boxes) {
        const std::string_view text = c.text;
        const auto box = parseViewBox(&text);
        if (c.w < 0) EXPECT_FALSE(box.has_value()) << c.text;
        else if (!box) ADD_FAILURE() << "nothing for " << c.text;
        else EXPECT_EQ(*box, std::make_pair(c.w, c.h)) << c.text;
    }
    EXPECT_FALSE(parseViewBox(nullptr));
}

TEST(MediaSniffNames, RoundPixelsFileNamesAndMimeTypes) {
    struct RoundCase { double in; std::uint64_t out; };
    // What is not a positive finite number gives 0, which makeImageInfo then refuses. A positive
    // value gives at least 1, so 0.2 does not vanish, and the result stops at 1000000000, which is
    // still far above the largest side allowed.
    for (const RoundCase& c : std::vector<RoundCase>{{std::nan(""), 0}, {INFINITY, 0}, {-1, 0}, {0, 0},
                                                     {0.2, 1}, {0.5, 1}, {1.5, 2}, {2.4999, 2}, {37.795, 38},
                                                     {1e12, 1000000000}})
        EXPECT_EQ(roundPixels(c.in), c.out) << c.in;

    const ByteList abc = bytesOf("abc");
    // The name is 16 hex digits taken from the bytes, a dot and the extension in lower case
    // without its leading dots. An empty extension leaves the dot in place.
    EXPECT_EQ(mediaFileName(abc, "png"), "ec56ac5ddf8b1126.png");
    EXPECT_EQ(mediaFileName(abc, "..JPG"), "ec56ac5ddf8b1126.jpg");
    EXPECT_EQ(mediaFileName(abc, ""), "ec56ac5ddf8b1126.");
    const std::string empty = mediaFileName({}, "gif");
    EXPECT_EQ(empty.size(), 20u);
    // Built with a count so that the zero byte is kept; a plain literal would convert to an empty
    // view and compare the empty input with itself.
    EXPECT_NE(empty, mediaFileName(bytesOf(std::string(1, '\0')), "gif")); // the length is mixed in

    struct MimeCase { const char* ext; const char* mime; };
    // Case and leading dots are ignored, but a dot at the end is not, and an unknown extension
    // gives an empty string rather than a guess.
    for (const MimeCase& c : std::vector<MimeCase>{{"png", "image/png"},     {"JPEG", "image/jpeg"},
                                                   {"jpg", "image/jpeg"},    {".svg", "image/svg+xml"},
                                                   {"..Gif", "image/gif"},   {"webp", "image/webp"},
                                                   {"BMP", "image/bmp"},     {"emf", "image/x-emf"},
                                                   {"wmf", "image/x-wmf"},   {"tiff", ""},
                                                   {"", ""},                 {"png.", ""}})
        EXPECT_EQ(mimeForExtension(c.ext), c.mime) << c.ext;
}

TEST(MediaSniffRobustness, EveryPrefixOfEveryFixtureIsSafe) {
    ByteWriter wmf = wmfPlain();
    wmfRecord(wmf, 0x0103, {6});
    wmfRecord(wmf, 0x020C, {10, 10});
    ByteWriter emfFile = emf({});
    emfRecord(emfFile, 2, 12);
    emfRecord(emfFile, 14, 20);
    const std::vector<ByteList> fixtures = {
        png(3, 2), jpeg(5, 5), gif(1, 1, 0x80, 19), webpVp8(3, 3), webpLossless(3, 3), webpExtended(3, 3),
        bmpInfo(3, 3), bmpCore(3, 3), emfFile, wmf, wmfPlaceable(0, 0, 10, 10, 96),
        svg("width=\"4\" height=\"5\""),
    };
    for (const ByteList& f : fixtures) {
        // The whole file must be recognised first, otherwise its prefixes and flipped copies would
        // exercise only the refusals.
        ASSERT_TRUE(sniffImage(f).has_value());
        for (std::size_t n = 0; n < f.size(); ++n) {
            // Copied into a vector of its own, so a read past the prefix leaves that vector
            // instead of quietly hitting the rest of the fixture. The results are ignored, as a
            // short file may be either accepted or refused; the calls only have to return.
            const ByteList prefix(f.begin(), f.begin() + static_cast<std::ptrdiff_t>(n));
            (void)sniffImage(prefix);
            (void)scanMetafile(prefix);
        }
        // Every byte flipped, one at a time.
        for (std::size_t i = 0; i < f.size(); ++i) {
            ByteList flipped = f;
            flipped[i] ^= 0xFF;
            // A flipped byte may leave a file that is still acceptable, for instance with another
            // width, so success is allowed as long as the size keeps to the limits.
            if (auto info = sniffImage(flipped)) {
                EXPECT_GE(info->width, 1);
                // Multiplied in 64 bits, so that a size breaking the limit cannot wrap round and
                // appear to keep it.
                EXPECT_LE(std::int64_t(info->width) * info->height, std::int64_t(kMaxSniffedImagePixels));
            }
            (void)scanMetafile(flipped);
        }
    }
}

// ---- Files written by an independent encoder ----

TEST(MediaSniffInterop, ImagesMadeByImageMagick) {
    // Skips the test rather than failing it on a machine without the tool.
    if (!test::haveTool("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    const test::ScratchFolder dir;
    // The options are pasted unquoted into a shell command, so one string can hold several
    // arguments; the type is the one expected from the file's content.
    struct Case { const char* file; const char* options; const char* mime; };
    const std::vector<Case> cases = {
        {"a.png", "", "image/png"},
        {"b.png", "-interlace PNG -depth 16", "image/png"},
        {"c.jpg", "", "image/jpeg"},
        {"d.jpg", "-interlace JPEG -colorspace Gray", "image/jpeg"},
        {"e.gif", "", "image/gif"},
        {"f.bmp", "", "image/bmp"},
        {"g.bmp", "-define bmp:format=bmp2", "image/bmp"},
        {"h.webp", "", "image/webp"},
        {"i.webp", "-define webp:lossless=true", "image/webp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto path = dir / c.file;
        // 37 by 23 shows swapped sides at once, and neither is a multiple of 8, so a size rounded
        // up to whole blocks would be noticed too.
        const std::string command = std::string("convert -size 37x23 gradient:red-blue ") + c.options + " '" +
                                    path.string() + "' >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) {
            // Reports a format that the installed ImageMagick cannot write as a failure, then goes
            // on to the others.
            ADD_FAILURE() << "convert failed: " << command;
            continue;
        }
        const ByteList bytes = test::readBytes(path);
        const auto info = sniffImage(bytes);
        // Unlike the conversion failure above, this ends the whole test at the first file that is
        // not recognised.
        ASSERT_TRUE(info.has_value());
        EXPECT_EQ(info->mime, c.mime);
        EXPECT_EQ(info->width, 37);
        EXPECT_EQ(info->height, 23);
    }
}

} // namespace
} // namespace nolvar::io
