/*
 * Checks that raw bytes become the right picture or a null image, and that the size rule holds at
 * its edges. Tiny PNG, GIF and BMP files built by hand go through decodeImageBytes, which chooses
 * by the leading bytes, and through decodeMediaImage, which must reach the same verdict on them.
 * WebP pictures come from the program's own writer and must decode through decodeMediaImage only.
 * The cases sit in tables, and a failure prints the name of its case.
 */
#include "media/ImageDecode.h"
#include "media/WebPImageFormat.h"

#include "ImageSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

namespace nolvar::media {
namespace {

using test::Bytes;

void addChunk(Bytes& out, const std::string& type, const Bytes& body)
{
    const Bytes chunk = test::pngChunk(type, body);
    out.insert(out.end(), chunk.begin(), chunk.end());
}

// A 1 x 1 grey PNG of value 200.
Bytes tinyPng()
{
    Bytes out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    addChunk(out, "IHDR", {0, 0, 0, 1, 0, 0, 0, 1, 8, 0, 0, 0, 0});
    const Bytes raw = {0, 200};
    // On entry to compress, size is the room in z; on return it is the length written. The resize
    // must follow, or IDAT would carry unused zero bytes.
    uLongf size = 64;
    Bytes z(size);
    compress(z.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    z.resize(size);
    addChunk(out, "IDAT", z);
    addChunk(out, "IEND", {});
    return out;
}

// A 1 x 1 GIF whose only pixel has palette colour 1.
const Bytes tinyGif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0, 0, 0, 9, 8, 7, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0,
                       2, 2, 0x4C, 0x01, 0, ';'};

// A 1 x 1 24-bit BMP.
const Bytes tinyBmp = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 24, 0,
                       0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 2, 1, 0};

TEST(ImageSizeLimits, SidesAndPixelCount)
{
    struct Case { std::int64_t w, h; bool ok; };
    // 16384 x 6103 = 99,991,552 pixels pass and 16384 x 6104 = 100,007,936 fail although each side
    // is allowed, so the product has a limit of its own.
    const Case cases[] = {{1, 1, true}, {0, 1, false}, {1, 0, false}, {16384, 1, true}, {16385, 1, false},
                          {1, 16385, false}, {16384, 6103, true}, {16384, 6104, false}, {10000, 10000, true},
                          {-1, 5, false}};
    for (const Case& c : cases)
        EXPECT_EQ(imageSizeAllowed(c.w, c.h), c.ok) << c.w << "x" << c.h;
}

TEST(DecodeImageBytes, PicksTheDecoderBySignature)
{
    struct Case {
        const char* name;
        Bytes bytes;
        std::uint32_t pixel; // 0: null image expected
    };
    Bytes notPng = tinyPng();
    notPng[0] = 'x';
    Bytes gifAsBmp = tinyGif;
    // Only the first two bytes change, so the BMP decoder is chosen and then meets GIF data;
    // falling back to GIF would wrongly give a picture.
    gifAsBmp[0] = 'B';
    gifAsBmp[1] = 'M';
    // Expected pixels follow from the bytes: grey 200 is 0xC8 in each channel, GIF palette entry 1
    // is 9, 8, 7, and the BMP stores blue, green, red as 3, 2, 1, hence 0xFF010203.
    const Case cases[] = {
        {"PNG", tinyPng(), 0xFFC8C8C8},
        {"GIF", tinyGif, 0xFF090807},
        {"BMP", tinyBmp, 0xFF010203},
        {"PNG signature without 0x89: no other format is tried", notPng, 0},
        {"GIF bytes behind a BMP signature", gifAsBmp, 0},
        {"JPEG signature with a broken stream", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0, 1, 2}, 0},
        {"three bytes", {0x89, 'P', 'N'}, 0},
        {"empty", {}, 0},
        {"text", test::toBytes("hello, world"), 0},
        {"WebP is not decoded here", test::toBytes(std::string("RIFF\x10\0\0\0WEBPVP8L", 16)), 0},
    };
    for (const Case& c : cases) {
        const juce::Image image = decodeImageBytes(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(image.isValid(), c.pixel != 0) << c.name;
        if (image.isValid()) {
            EXPECT_EQ(image.getPixelAt(0, 0).getARGB(), c.pixel) << c.name;
        }
        EXPECT_EQ(decodeMediaImage(c.bytes).isValid(), c.pixel != 0) << c.name;
    }
    EXPECT_FALSE(decodeImageBytes(nullptr, 100).isValid());
    // Whatever follows, three bytes or fewer are never decoded.
    const Bytes png = tinyPng();
    // The bytes belong to a valid PNG, so the length alone must cause the refusal.
    for (std::size_t n = 0; n <= 3; ++n)
        EXPECT_FALSE(decodeImageBytes(png.data(), n).isValid()) << n;
}

// A picture of one colour encoded by the program's own WebP writer.
Bytes webpOf(juce::Colour colour, bool alpha, bool lossless)
{
    // The pixels start uncleared (last argument false), so the clear below has to cover the whole
    // picture before it is encoded.
    juce::Image image(alpha ? juce::Image::ARGB : juce::Image::RGB, 6, 4, false);
    image.clear(image.getBounds(), colour);
    juce::WebPImageFormat format;
    format.lossless = lossless;
    juce::MemoryOutputStream out;
    EXPECT_TRUE(format.writeImageToStream(image, out));
    const auto* data = static_cast<const std::uint8_t*>(out.getData());
    return Bytes(data, data + out.getDataSize());
}

// The painters draw what decodeMediaImage gives them, so a WebP picture must come out of it
// even though decodeImageBytes leaves WebP alone.
TEST(ImageDecode, MediaImageDecodesWebPPictures)
{
    struct Case {
        const char* name;
        Bytes bytes;
        bool valid;
    };
    Bytes damaged = webpOf(juce::Colours::red, false, false);
    // The front of the file stays as written, so it still announces the full length while half the
    // data is gone.
    damaged.resize(damaged.size() / 2);
    const Case cases[] = {
        {"lossy", webpOf(juce::Colours::red, false, false), true},
        {"lossless", webpOf(juce::Colours::blue, false, true), true},
        {"lossless with alpha", webpOf(juce::Colours::green.withAlpha(0.5f), true, true), true},
        {"cut in half", damaged, false},
        {"header only", test::toBytes(std::string("RIFF\x04\0\0\0WEBP", 12)), false},
    };
    for (const Case& c : cases) {
        const juce::Image image = decodeMediaImage(c.bytes);
        EXPECT_EQ(image.isValid(), c.valid) << c.name;
        if (image.isValid()) {
            EXPECT_EQ(image.getWidth(), 6) << c.name;
            EXPECT_EQ(image.getHeight(), 4) << c.name;
        }
        // Holds for the valid pictures too: WebP must be refused here whatever its state.
        EXPECT_FALSE(decodeImageBytes(c.bytes.data(), c.bytes.size()).isValid()) << c.name;
    }
}

} // namespace
} // namespace nolvar::media
