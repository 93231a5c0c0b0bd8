/*
 * Tests the JPEG path in two stages: checkJpeg, which judges the structure of a stream, and the
 * decoding behind it. Small builders put streams together segment by segment, so a case can break
 * a chosen rule, while ImageMagick and libjpeg supply real pictures. Where a decode is expected to
 * fail inside libjpeg, the test first asserts that checkJpeg accepts the bytes, since a refusal
 * there would give the same null image. The last tests feed long scan sequences and damaged files.
 */
#include "media/ImageDecode.h"
#include "media/JpegDecoder.h"
#include "media/WebPImageFormat.h"

#include "ImageSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace nolvar::media {
namespace {

using test::Bytes;

// The length field counts its own two bytes but not the marker: a quantization payload of 65 bytes
// gets 67, stored high byte first as 00 43.
Bytes segment(std::uint8_t marker, const Bytes& payload)
{
    const auto length = static_cast<std::uint32_t>(payload.size() + 2);
    test::ByteWriter out;
    out.u8(0xFF).u8(marker).u8(length >> 8).u8(length).raw(payload);
    return out.bytes;
}

// One component entry of a frame header. The fields are plain ints so that cases can hold values
// JPEG forbids, such as a sampling factor of 5 or a table selector of 4.
struct Component {
    int id, h, v, quant;
};

// Builds a frame header, whose kind is set by the marker. Height comes before width, both high
// byte first, and the payload is 6 bytes plus 3 for each component. No value is checked, so a
// caller can ask for width 0 or 12-bit samples.
Bytes frame(std::uint8_t marker, int width, int height, const std::vector<Component>& comps, int precision = 8)
{
    Bytes p = {static_cast<std::uint8_t>(precision), static_cast<std::uint8_t>(height >> 8), static_cast<std::uint8_t>(height),
               static_cast<std::uint8_t>(width >> 8), static_cast<std::uint8_t>(width), static_cast<std::uint8_t>(comps.size())};
    for (const Component& c : comps) {
        p.push_back(static_cast<std::uint8_t>(c.id));
        // Both sampling factors share a byte, horizontal in the high half: 2 and 2 give 0x22.
        p.push_back(static_cast<std::uint8_t>(c.h << 4 | c.v));
        p.push_back(static_cast<std::uint8_t>(c.quant));
    }
    return segment(marker, p);
}

Bytes quantTable(int id)
{
    // The high half of this byte is the entry size; ids below 16 leave it 0, meaning one byte an
    // entry. Entries of 1 make dequantization change nothing.
    Bytes p = {static_cast<std::uint8_t>(id)};
    p.insert(p.end(), 64, 1);
    return segment(0xDB, p);
}

// One code of length 1 for the single symbol: DC difference 0, or AC end of block.
Bytes huffmanTable(int tableClass, int id, std::uint8_t symbol = 0)
{
    // Class 0 is DC and 1 is AC. Sixteen counts follow, one for each code length, then the
    // symbols; here only length 1 has a code, the single bit 0.
    Bytes p = {static_cast<std::uint8_t>(tableClass << 4 | id), 1};
    p.insert(p.end(), 15, 0);
    p.push_back(symbol);
    return segment(0xC4, p);
}

// Each pair is a component id and its table byte, with the DC table in the high half and the AC
// table in the low half: 0x30 means DC table 3 and AC table 0. The defaults describe a sequential
// scan: coefficients 0 to 63 with no successive approximation.
Bytes scan(const std::vector<std::pair<int, int>>& comps, int ss = 0, int se = 63, int ah = 0, int al = 0)
{
    Bytes p = {static_cast<std::uint8_t>(comps.size())};
    for (auto [id, tables] : comps) {
        p.push_back(static_cast<std::uint8_t>(id));
        p.push_back(static_cast<std::uint8_t>(tables));
    }
    p.push_back(static_cast<std::uint8_t>(ss));
    p.push_back(static_cast<std::uint8_t>(se));
    // Ah and Al share a byte: 2 and 1 give 0x21.
    p.push_back(static_cast<std::uint8_t>(ah << 4 | al));
    return segment(0xDA, p);
}

Bytes join(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

const Bytes soi = {0xFF, 0xD8};
const Bytes eoi = {0xFF, 0xD9};
// Table 0 of each kind, enough for any frame and scan that use selector 0.
const Bytes tables = join({quantTable(0), huffmanTable(0, 0), huffmanTable(1, 0)});
// Every block is "DC difference 0, end of block": two zero bits; padding bits are ones.
const Bytes flatData(16, 0x00);

// A whole one-component file. The entropy data is the same 16 bytes at any size, enough for 64
// blocks of two bits, so large sizes suit tests of the check and not of decoding.
Bytes greyJpeg(int width, int height, std::uint8_t sof = 0xC0)
{
    return join({soi, tables, frame(sof, width, height, {{1, 1, 1, 0}}), scan({{1, 0x00}}), flatData, eoi});
}

TEST(CheckJpeg, StructureRules)
{
    // A 16 x 16 MCU holding 4 + 1 + 1 = 6 blocks, within the ten that an interleaved scan may
    // have.
    const std::vector<Component> yuv = {{1, 2, 2, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}};
    const Bytes yuvFrame = frame(0xC0, 16, 16, yuv);
    const Bytes greyFile = greyJpeg(8, 8);
    // Drops the two SOI bytes so that the case below can put segments between its own SOI and the
    // rest; a second SOI would be refused.
    const Bytes greyWithoutSoi(greyFile.begin() + 2, greyFile.end());
    struct Case {
        const char* name;
        Bytes file;
        bool accepted;
    };
    // Some refusals rest on counts. The frame payload has 10 bytes where one component needs 6 + 3
    // = 9. Three components of 2 x 2 make 12 blocks. Three codes of length 1 cannot exist, as one
    // bit has two values. A 16-bit quantization table needs 128 bytes of entries and gets 64.
    // Accepted oddities matter as much: a baseline frame ignores odd scan values, a missing EOI
    // passes, and 0xF0 is a legal AC symbol although DC symbols end at 15.
    const Case cases[] = {
        {"baseline grey", greyJpeg(8, 8), true},
        {"extended grey", greyJpeg(8, 8, 0xC1), true},
        {"no scan", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}}), eoi}), false},
        {"scan data to the end without EOI", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0}}), flatData}), true},
        {"too short", Bytes{0xFF, 0xD8, 0xFF}, false},
        {"no start of image", Bytes{0xFF, 0xD9, 0xFF, 0xD9}, false},
        {"garbage between segments", join({soi, Bytes{0x00}, tables}), false},
        {"second start of image", join({soi, soi, greyJpeg(8, 8)}), false},
        {"three components", join({soi, tables, yuvFrame, scan({{1, 0}, {2, 0}, {3, 0}}), flatData, eoi}), true},
        {"four components (CMYK or YCCK)", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}}), scan({{1, 0}}), eoi}), true},
        {"five components", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}, {4, 1, 1, 0}, {5, 1, 1, 0}}), scan({{1, 0}}), eoi}), false},
        {"12-bit samples", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}}, 12), scan({{1, 0}}), eoi}), false},
        {"arithmetic-coded frame", join({soi, tables, frame(0xC9, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0}}), eoi}), false},
        {"arithmetic conditioning table", join({soi, segment(0xCC, {0, 0}), greyJpeg(8, 8)}), false},
        {"two frame headers", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}}), frame(0xC0, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0}}), eoi}), false},
        {"16384 x 6103", greyJpeg(16384, 6103), true},
        {"16384 x 6104", greyJpeg(16384, 6104), false},
        {"width 0", greyJpeg(0, 8), false},
        {"sampling factor 5", join({soi, tables, frame(0xC0, 8, 8, {{1, 5, 1, 0}}), scan({{1, 0}}), eoi}), false},
        {"quantization selector 4", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 4}}), scan({{1, 0}}), eoi}), false},
        {"repeated component id", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}, {1, 1, 1, 0}, {3, 1, 1, 0}}), scan({{1, 0}}), eoi}), false},
        {"frame payload too long", join({soi, tables, segment(0xC0, {8, 0, 8, 0, 8, 1, 1, 0x11, 0, 0}), scan({{1, 0}}), eoi}), false},
        {"scan before the frame", join({soi, tables, scan({{1, 0}}), frame(0xC0, 8, 8, {{1, 1, 1, 0}}), eoi}), false},
        {"scan of an unknown component", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}}), scan({{2, 0}}), eoi}), false},
        {"scan without its quantization table", join({soi, huffmanTable(0, 0), huffmanTable(1, 0), frame(0xC0, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0}}), eoi}), false},
        {"scan without its AC table", join({soi, quantTable(0), huffmanTable(0, 0), frame(0xC0, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0}}), eoi}), false},
        {"scan with a table selector 4", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0x04}}), eoi}), false},
        {"more than 10 blocks per MCU", join({soi, tables, frame(0xC0, 16, 16, {{1, 2, 2, 0}, {2, 2, 2, 0}, {3, 2, 2, 0}}), scan({{1, 0}, {2, 0}, {3, 0}}), eoi}), false},
        {"extended frame with a partial spectrum", join({soi, tables, frame(0xC1, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0}}, 0, 5), eoi}), false},
        {"baseline frame with odd scan values", join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0}}, 1, 5, 2, 1), flatData, eoi}), true},
        {"Huffman code space overfull", join({soi, quantTable(0), segment(0xC4, [] { Bytes p = {0x00, 3}; p.insert(p.end(), 15, 0); p.insert(p.end(), {0, 1, 2}); return p; }()), eoi}), false},
        {"DC symbol above 15", join({soi, quantTable(0), huffmanTable(0, 0, 16), eoi}), false},
        {"AC symbol above 15", join({soi, quantTable(0), huffmanTable(1, 0, 0xF0), huffmanTable(0, 0), frame(0xC0, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0}}), flatData, eoi}), true},
        {"Huffman table class 2", join({soi, quantTable(0), huffmanTable(2, 0), eoi}), false},
        {"Huffman payload with a short remainder", join({soi, segment(0xC4, [] { Bytes p = {0x00, 1}; p.insert(p.end(), 15, 0); p.insert(p.end(), {0, 9, 9}); return p; }()), eoi}), false},
        {"quantization table id 4", join({soi, segment(0xDB, [] { Bytes p = {4}; p.insert(p.end(), 64, 1); return p; }()), eoi}), false},
        {"16-bit quantization table cut", join({soi, segment(0xDB, [] { Bytes p = {0x10}; p.insert(p.end(), 64, 1); return p; }()), eoi}), false},
        {"restart interval of 3 bytes", join({soi, segment(0xDD, {0, 1, 2}), greyJpeg(8, 8)}), false},
        {"restart interval and restart markers", join({soi, segment(0xDD, {0, 1}), tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0}}), Bytes{0, 0xFF, 0xD0, 0, 0xFF, 0x00, 0}, eoi}), true},
        {"segment length 1", join({soi, Bytes{0xFF, 0xE0, 0x00, 0x01}, greyJpeg(8, 8)}), false},
        {"comments, application data and DNL skipped", join({soi, segment(0xFE, {'h', 'i'}), segment(0xE1, {1}), segment(0xDC, {0, 8}), greyWithoutSoi}), true},
        {"segment running past the end after a scan", join({greyJpeg(8, 8), Bytes{0xFF, 0xE0, 0x10, 0x00}}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(checkJpeg(c.file.data(), c.file.size()), c.accepted) << c.name;
    // A null pointer must be refused even when the length claims there are bytes.
    EXPECT_FALSE(checkJpeg(nullptr, 10));
}

TEST(CheckJpeg, ProgressiveScanRules)
{
    const std::vector<Component> comps = {{1, 1, 1, 0}, {2, 1, 1, 0}, {3, 1, 1, 0}};
    // SOI, tables and a progressive frame shared by the cases, so only the scan header differs
    // between them.
    const Bytes head = join({soi, tables, frame(0xC2, 8, 8, comps)});
    struct Case {
        const char* name;
        Bytes scanHeader;
        bool accepted;
    };
    // Table 3 is never defined, so a selector of 3 shows which tables a scan needs: a DC first
    // scan fails only without its DC table, an AC scan passes without one. A refinement must lower
    // the bit position by exactly one, so Ah 2 with Al 1 passes and Ah 3 with Al 1 does not. The
    // accepted AC and refinement scans stand alone in their files, so the check does not ask for
    // earlier scans.
    const Case cases[] = {
        {"DC first scan of all components", scan({{1, 0}, {2, 0}, {3, 0}}, 0, 0, 0, 1), true},
        {"DC scan with Se not 0", scan({{1, 0}}, 0, 5), false},
        {"AC scan of one component", scan({{1, 0}}, 1, 63, 0, 0), true},
        {"AC scan of two components", scan({{1, 0}, {2, 0}}, 1, 63), false},
        {"AC scan with Se below Ss", scan({{1, 0}}, 5, 4), false},
        {"AC scan with Se 64", scan({{1, 0}}, 1, 64), false},
        {"refinement with Ah = Al + 1", scan({{1, 0}}, 1, 63, 2, 1), true},
        {"refinement with Ah = Al + 2", scan({{1, 0}}, 1, 63, 3, 1), false},
        {"Al 14", scan({{1, 0}}, 1, 63, 0, 14), false},
        {"AC scan without a DC table", scan({{1, 0x30}}, 1, 63), true},
        {"DC scan without an AC table", scan({{1, 0x03}}, 0, 0), true},
        {"DC scan without a DC table", scan({{1, 0x30}}, 0, 0), false},
    };
    for (const Case& c : cases) {
        const Bytes file = join({head, c.scanHeader, flatData, eoi});
        EXPECT_EQ(checkJpeg(file.data(), file.size()), c.accepted) << c.name;
    }
}

TEST(JpegDecoder, MatchesReferenceDecoder)
{
    test::ScratchFolder dir;
    // Neither 37 nor 21 is a multiple of 8, so the right and bottom blocks are only partly used
    // and the cropping is tested as well.
    test::writePam(dir / "src.pam", test::testPattern(37, 21, false), false);
    const std::string src = test::shellQuote(dir / "src.pam");
    // The options cover a baseline, a progressive, a grey and a 2x2-subsampled file. Each pass
    // overwrites the same picture.
    for (const char* options : {"-quality 90", "-quality 75 -interlace JPEG", "-colorspace Gray -quality 80",
                                "-quality 85 -sampling-factor 2x2"}) {
        SCOPED_TRACE(options);
        const auto file = dir / "picture.jpg";
        ASSERT_TRUE(test::runShell("/usr/bin/convert " + src + " " + options + " " + test::shellQuote(file)));
        const Bytes bytes = test::readBytes(file);
        ASSERT_TRUE(checkJpeg(bytes.data(), bytes.size()));
        const juce::Image image = decodeImageBytes(bytes.data(), bytes.size());
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getFormat(), juce::Image::RGB);
        // Looked up directly because the flag must be present and false; hadAlpha would give false
        // for a missing one too.
        const juce::var* had = image.getProperties()->getVarPointer("originalImageHadAlpha");
        ASSERT_NE(had, nullptr);
        EXPECT_FALSE(static_cast<bool>(*had));
        // The default tolerance of 0 applies: every pixel must equal ImageMagick's, and an empty
        // string means that it does.
        EXPECT_EQ(test::comparePixels(image, test::referenceDecode(file)), "");
    }
}

TEST(JpegDecoder, CraftedStreams)
{
    // The flat stream decodes to mid grey.
    const Bytes grey = greyJpeg(8, 8);
    const juce::Image image = decodeImageBytes(grey.data(), grey.size());
    ASSERT_TRUE(image.isValid());
    // All coefficients are 0, and JPEG's level shift adds 128, so each sample is 0x80.
    EXPECT_EQ(test::pixelAt(image, 3, 5), 0xFF808080u);

    // Sampling factors libjpeg cannot upsample pass the check but make libjpeg stop with an
    // error: the error handler must leave libjpeg and give a null image.
    const Bytes fractional = join({soi, tables, frame(0xC0, 24, 8, {{1, 3, 1, 0}, {2, 2, 1, 0}, {3, 1, 1, 0}}),
                                   scan({{1, 0}}), flatData, scan({{2, 0}}), flatData, scan({{3, 0}}), flatData, eoi});
    // The widest horizontal factor is 3 and the second component has 2, a ratio of 3/2 that is not
    // whole. Without this assertion, a refusal by the check would also give a null image and the
    // error handler would go untested.
    ASSERT_TRUE(checkJpeg(fractional.data(), fractional.size()));
    EXPECT_FALSE(decodeImageBytes(fractional.data(), fractional.size()).isValid());

    // Bytes the check refuses are never handed to libjpeg.
    Bytes twelveBit = join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}}, 12), scan({{1, 0}}), flatData, eoi});
    EXPECT_FALSE(decodeImageBytes(twelveBit.data(), twelveBit.size()).isValid());
}

// A four-colour JPEG written by libjpeg itself, which marks CMYK and YCCK streams with Adobe's
// segment: the inks given are stored as they are, so the caller passes them inverted, as
// Adobe's encoders store them.
Bytes fourColourJpeg(const std::vector<std::uint8_t>& invertedCmyk, int width, int height, J_COLOR_SPACE stored)
{
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // errors. The standard one ends the process on a fatal error.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory itself and grows it as needed.
    // Pointer and size are final only after jpeg_finish_compress.
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    cinfo.in_color_space = JCS_CMYK;
    // The defaults depend on in_color_space, so that is set first. They also choose a stored
    // colour space, so jpeg_set_colorspace has to come after them to have its say.
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, stored);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg takes a non-const row but only reads it. jpeg_write_scanlines advances
        // next_scanline, which both moves the row pointer and ends the loop.
        JSAMPROW row = const_cast<std::uint8_t*>(invertedCmyk.data()) + cinfo.next_scanline * static_cast<std::size_t>(width) * 4;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    // jpeg_destroy_compress does not release the memory destination's buffer, so it is freed here,
    // after the copy into out.
    std::free(buffer);
    return out;
}

TEST(JpegDecoder, FourColourStreamsDecodeToRgb)
{
    // Four 8 x 8 blocks of flat ink (C, M, Y, K in 0..255 of ink): red, green, blue and a grey.
    struct Ink {
        std::uint8_t c, m, y, k;
        std::uint32_t rgb;
    };
    // With red = (255 - C) * (255 - K) / 255 and likewise for the others, K = 128 alone gives 127,
    // or 0x7F, in each channel.
    const Ink inks[] = {{0, 255, 255, 0, 0xFF0000}, {255, 0, 255, 0, 0x00FF00}, {255, 255, 0, 0, 0x0000FF},
                        {0, 0, 0, 128, 0x7F7F7F}};
    std::vector<std::uint8_t> pixels(32 * 8 * 4);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 32; ++x) {
            const Ink& ink = inks[x / 8];
            std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(x)) * 4];
            // Inverted as fourColourJpeg expects: full ink is stored as 0 and no ink as 255.
            p[0] = 255 - ink.c;
            p[1] = 255 - ink.m;
            p[2] = 255 - ink.y;
            p[3] = 255 - ink.k;
        }
    // The same inks are stored once directly and once through libjpeg's YCCK conversion; both must
    // give the same colours.
    for (const J_COLOR_SPACE stored : {JCS_CMYK, JCS_YCCK}) {
        SCOPED_TRACE(stored == JCS_CMYK ? "CMYK" : "YCCK");
        const Bytes file = fourColourJpeg(pixels, 32, 8, stored);
        ASSERT_TRUE(checkJpeg(file.data(), file.size()));
        const juce::Image image = decodeImageBytes(file.data(), file.size());
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getFormat(), juce::Image::RGB);
        EXPECT_FALSE(test::hadAlpha(image));
        for (int i = 0; i < 4; ++i) {
            // Samples x = 4, 12, 20 and 28, the middle of each block, away from the borders where
            // neighbouring inks can mix. The tolerance of 3 leaves room for rounding in the colour
            // conversion and the lossy coding.
            const juce::Colour got(test::pixelAt(image, i * 8 + 4, 4));
            const juce::Colour want(0xFF000000u | inks[i].rgb);
            EXPECT_NEAR(got.getRed(), want.getRed(), 3) << i;
            EXPECT_NEAR(got.getGreen(), want.getGreen(), 3) << i;
            EXPECT_NEAR(got.getBlue(), want.getBlue(), 3) << i;
        }
    }
}

TEST(JpegDecoder, FourColourStreamsMatchTheReferenceDecoder)
{
    // ImageMagick writes CMYK JPEGs with Adobe's inverted inks and reads them back the same way.
    test::ScratchFolder dir;
    test::writePam(dir / "src.pam", test::testPattern(37, 21, false), false);
    const auto file = dir / "cmyk.jpg";
    ASSERT_TRUE(test::runShell("/usr/bin/convert " + test::shellQuote(dir / "src.pam") + " -colorspace CMYK -quality 95 " +
                               test::shellQuote(file)));
    const Bytes bytes = test::readBytes(file);
    const juce::Image image = decodeImageBytes(bytes.data(), bytes.size());
    ASSERT_TRUE(image.isValid());
    const auto reference = dir / "reference.png";
    // referenceDecode asks for no colour conversion, so ImageMagick first turns the CMYK file into
    // an sRGB PNG, which adds no compression loss. Both sides convert the inks with their own
    // rounding, hence the tolerance of 2.
    ASSERT_TRUE(test::runShell("/usr/bin/convert " + test::shellQuote(file) + " -colorspace sRGB " + test::shellQuote(reference)));
    EXPECT_EQ(test::comparePixels(image, test::referenceDecode(reference), 2), "");
}

TEST(JpegDecoder, TheDefaultFormatListDecodesThroughTheCheck)
{
    // The JPEG format must be at index 1 of the list. The assertion below stops the test if it is
    // not, or if the entry is null, before it is used.
    juce::ImageFileFormat* jpeg = defaultImageFormats()[1];
    ASSERT_NE(dynamic_cast<juce::JPEGImageFormat*>(jpeg), nullptr);
    const auto decodeWith = [jpeg](const Bytes& bytes) {
        // The stream reads the caller's bytes without copying them (last argument false), so they
        // must outlive the decode, as they do within this lambda.
        juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
        return jpeg->decodeImage(in);
    };
    const juce::Image grey = decodeWith(greyJpeg(8, 8));
    ASSERT_TRUE(grey.isValid());
    EXPECT_EQ(test::pixelAt(grey, 0, 0), 0xFF808080u);
    const Bytes fractional = join({soi, tables, frame(0xC0, 24, 8, {{1, 3, 1, 0}, {2, 2, 1, 0}, {3, 1, 1, 0}}),
                                   scan({{1, 0}}), flatData, scan({{2, 0}}), flatData, scan({{3, 0}}), flatData, eoi});
    // This stream passes the check and fails inside libjpeg, while the 12-bit one below is refused
    // earlier; both must end as a null image through this route too.
    EXPECT_FALSE(decodeWith(fractional).isValid());
    const Bytes twelveBit = join({soi, tables, frame(0xC0, 8, 8, {{1, 1, 1, 0}}, 12), scan({{1, 0}}), flatData, eoi});
    EXPECT_FALSE(decodeWith(twelveBit).isValid());
}

TEST(JpegDecoder, ProgressiveStreamsWithEndlessScansAreRefused)
{
    // A DC first scan, then many DC refinement scans of one byte each. Up to a thousand scans
    // decode; past that the picture is refused instead of being decoded pass after pass.
    const auto progressive = [](int refinements) {
        // The first scan sends the DC value without its lowest bit (Al 1). The picture has one
        // block, so a single byte is more than enough data for a scan.
        Bytes file = join({soi, tables, frame(0xC2, 8, 8, {{1, 1, 1, 0}}), scan({{1, 0}}, 0, 0, 0, 1), Bytes{0x00}});
        for (int i = 0; i < refinements; ++i) {
            // Ah 1 and Al 0 obey the refinement rule however often the scan is repeated. Each
            // repeat adds only 11 bytes, so 1200 of them take 13,200 bytes yet ask for 1200 more
            // passes.
            const Bytes refine = join({scan({{1, 0}}, 0, 0, 1, 0), Bytes{0x00}});
            file.insert(file.end(), refine.begin(), refine.end());
        }
        file.insert(file.end(), eoi.begin(), eoi.end());
        return file;
    };
    // 991 scans with the first one, just under the limit of a thousand.
    const Bytes few = progressive(990);
    ASSERT_TRUE(checkJpeg(few.data(), few.size()));
    EXPECT_TRUE(decodeImageBytes(few.data(), few.size()).isValid());
    const Bytes many = progressive(1200);
    // The check accepts 1201 scans, so the refusal below comes from the decoding stage and not
    // from the structure rules.
    ASSERT_TRUE(checkJpeg(many.data(), many.size()));
    EXPECT_FALSE(decodeImageBytes(many.data(), many.size()).isValid());
}

TEST(JpegDecoder, DamagedFilesNeverCrash)
{
    test::ScratchFolder dir;
    test::writePam(dir / "src.pam", test::testPattern(40, 24, false), false);
    const auto file = dir / "p.jpg";
    ASSERT_TRUE(test::runShell("/usr/bin/convert " + test::shellQuote(dir / "src.pam") + " -quality 80 -interlace JPEG " + test::shellQuote(file)));
    const Bytes bytes = test::readBytes(file);
    // Truncations and byte flips: whatever the check lets through must decode or be null,
    // and a decoded image always has the picture's size.
    for (std::size_t cut = 4; cut < bytes.size(); cut += 7) {
        const juce::Image image = decodeImageBytes(bytes.data(), cut);
        if (image.isValid()) {
            EXPECT_EQ(image.getWidth(), 40);
            EXPECT_EQ(image.getHeight(), 24);
        }
    }
    for (std::size_t at = 2; at < bytes.size(); at += 5) {
        // A fresh copy each time keeps the damage to one byte. Starting at 2 leaves the SOI
        // intact, so the stream is still taken for a JPEG.
        Bytes damaged = bytes;
        damaged[at] ^= 0x5A;
        const juce::Image image = decodeImageBytes(damaged.data(), damaged.size());
        if (image.isValid()) {
            // The size is not compared here because a flipped byte may lie in the frame header's
            // width or height.
            EXPECT_EQ(image.getFormat(), juce::Image::RGB);
        }
    }
}

} // namespace
} // namespace nolvar::media
