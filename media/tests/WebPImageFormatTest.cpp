/*
 * Checks juce::WebPImageFormat in both directions. Pictures encoded by the cwebp tool, which must
 * be on the shell's path, are decoded and compared with a reference decode; images the format
 * writes are read back through libwebp or through decodeWebP. The remaining checks cover
 * recognition by leading bytes and file extension, refused images, quality limits and the list
 * from defaultImageFormats.
 */
#include "media/WebPImageFormat.h"

#include "ImageSupport.h"

#include <gtest/gtest.h>
#include <webp/decode.h>

namespace nolvar::media {
namespace {

using test::Bytes;

// The false tells the stream not to copy the data, so bytes must outlive it; here both last for
// the whole call.
juce::Image decodeWebP(const Bytes& bytes)
{
    juce::WebPImageFormat format;
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    return format.decodeImage(in);
}

TEST(WebPImageFormat, DecodesLossyAndLosslessLikeLibwebpsOwnDecoder)
{
    test::ScratchFolder dir;
    // 23 x 17 is odd both ways, so the half-resolution colour of lossy WebP ends in a partial
    // column and row.
    test::writePam(dir / "alpha.pam", test::testPattern(23, 17, true), true);
    test::writePam(dir / "opaque.pam", test::testPattern(23, 17, false), false);
    struct Case {
        const char* name;
        const char* source;
        const char* options;
        bool alpha;
    };
    // With -exact, cwebp keeps the colour under fully transparent pixels instead of changing it to
    // compress better.
    const Case cases[] = {
        {"lossy.webp", "opaque.pam", "-q 80", false},
        {"lossy-alpha.webp", "alpha.pam", "-q 80", true},
        {"lossless.webp", "opaque.pam", "-lossless", false},
        {"lossless-alpha.webp", "alpha.pam", "-lossless -exact", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = dir / c.name;
        ASSERT_TRUE(test::runShell("cwebp -quiet " + std::string(c.options) + " " + test::shellQuote(dir / c.source) + " -o "
                                 + test::shellQuote(file)));
        const juce::Image image = decodeWebP(test::readBytes(file));
        ASSERT_TRUE(image.isValid());
        EXPECT_EQ(image.getFormat(), c.alpha ? juce::Image::ARGB : juce::Image::RGB);
        EXPECT_EQ(test::hadAlpha(image), c.alpha);
        // libwebp premultiplies with its own rounding: allow one step.
        EXPECT_EQ(test::comparePixels(image, test::referenceDecodeWebP(file, dir), c.alpha ? 1 : 0), "");
    }
}

// Recognition and decoding are separate: two rows are recognised, yet none of the four may decode.
TEST(WebPImageFormat, RecognitionAndDamage)
{
    juce::WebPImageFormat format;
    EXPECT_EQ(format.getFormatName(), "WebP");
    // The extension matches regardless of case, and the file need not exist.
    EXPECT_TRUE(format.usesFileExtension(juce::File("/tmp/a.WEBP")));
    EXPECT_FALSE(format.usesFileExtension(juce::File("/tmp/a.png")));
    struct Case {
        const char* name;
        std::string bytes;
        bool understood;
    };
    // The explicit lengths matter, since a plain C string would end at the first \0 of the size
    // field. The damaged row shows that the size bytes, here xxxx, play no part in recognition.
    const Case cases[] = {
        {"header only", std::string("RIFF\x10\0\0\0WEBP", 12), true},
        {"eleven bytes", std::string("RIFF\x10\0\0\0WEB", 11), false},
        {"not WEBP", std::string("RIFF\x10\0\0\0WAVE", 12), false},
        {"damaged body", std::string("RIFFxxxxWEBPVP8 garbage", 23), true},
    };
    for (const Case& c : cases) {
        juce::MemoryInputStream in(c.bytes.data(), c.bytes.size(), false);
        EXPECT_EQ(format.canUnderstand(in), c.understood) << c.name;
        const Bytes bytes(c.bytes.begin(), c.bytes.end());
        // decodeWebP opens its own stream, so the result does not depend on where canUnderstand
        // left the first one.
        EXPECT_FALSE(decodeWebP(bytes).isValid()) << c.name;
    }
}

TEST(WebPImageFormat, WritesStraightAlphaAndRefusesHugeImages)
{
    // A half-transparent pixel, premultiplied 64, 32, 0 with alpha 128, is encoded as 127, 63,
    // 0, 128: decode the lossless result straight with libwebp to see it.
    juce::Image image(juce::Image::ARGB, 2, 1, true);
    {
        // The inner scope destroys the BitmapData before encoding, since pixel access must be
        // finished before the image is read.
        const juce::Image::BitmapData bits(image, juce::Image::BitmapData::writeOnly);
        const std::uint8_t pixel[4] = {0, 32, 64, 128}; // B, G, R, A in memory
        std::memcpy(bits.getPixelPointer(0, 0), pixel, 4);
        const std::uint8_t opaque[4] = {1, 2, 3, 255};
        std::memcpy(bits.getPixelPointer(1, 0), opaque, 4);
    }
    juce::WebPImageFormat format;
    // Lossy coding would shift the values and rule out the exact comparison below.
    format.lossless = true;
    juce::MemoryOutputStream out;
    ASSERT_TRUE(format.writeImageToStream(image, out));
    int w = 0, h = 0;
    std::uint8_t* rgba = WebPDecodeRGBA(static_cast<const std::uint8_t*>(out.getData()), out.getDataSize(), &w, &h);
    ASSERT_NE(rgba, nullptr);
    // The division truncates: 64 * 255 / 128 = 127.5 gives 127, and 32 * 255 / 128 = 63.75 gives
    // 63. The opaque pixel only changes order, from B, G, R to R, G, B.
    EXPECT_EQ((std::vector<int>{rgba[0], rgba[1], rgba[2], rgba[3], rgba[4], rgba[5], rgba[6], rgba[7]}),
              (std::vector<int>{127, 63, 0, 128, 3, 2, 1, 255}));
    // WebPDecodeRGBA allocates the buffer and leaves it to the caller to free.
    WebPFree(rgba);

    // An RGB image round-trips through lossless WebP exactly and decodes as RGB.
    juce::Image rgb(juce::Image::RGB, 3, 2, true);
    // The last pixel of the last row, so a wrong row stride or order would show.
    rgb.setPixelAt(2, 1, juce::Colour(10, 200, 30));
    juce::MemoryOutputStream rgbOut;
    ASSERT_TRUE(format.writeImageToStream(rgb, rgbOut));
    const Bytes rgbBytes(static_cast<const std::uint8_t*>(rgbOut.getData()),
                         static_cast<const std::uint8_t*>(rgbOut.getData()) + rgbOut.getDataSize());
    const juce::Image back = decodeWebP(rgbBytes);
    ASSERT_TRUE(back.isValid());
    EXPECT_EQ(back.getFormat(), juce::Image::RGB);
    EXPECT_EQ(test::pixelAt(back, 2, 1), 0xFF0AC81Eu);

    // Both refusals share one stream, so its zero size proves that neither wrote anything before
    // failing.
    juce::MemoryOutputStream refused;
    EXPECT_FALSE(format.writeImageToStream(juce::Image(), refused));
    // WebP allows at most 16383 pixels a side; this is one more.
    EXPECT_FALSE(format.writeImageToStream(juce::Image(juce::Image::SingleChannel, 16384, 1, true), refused));
    EXPECT_EQ(refused.getDataSize(), 0u);
}

TEST(WebPImageFormat, QualityIsClampedAndTheDefaultListHoldsFourFormats)
{
    // Quality above 1 encodes like 1.0, below 0 like 0.
    juce::Image image(juce::Image::RGB, 32, 32, true);
    // The gradients peak at 31 * 8 = 248, which still fits a byte.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixelAt(x, y, juce::Colour(static_cast<std::uint8_t>(x * 8), static_cast<std::uint8_t>(y * 8), 99));
    const auto encode = [&](float quality) {
        juce::WebPImageFormat format;
        format.quality = quality;
        juce::MemoryOutputStream out;
        EXPECT_TRUE(format.writeImageToStream(image, out));
        return out.getMemoryBlock();
    };
    EXPECT_EQ(encode(1.5f), encode(1.0f));
    EXPECT_EQ(encode(-1.0f), encode(0.0f));
    // Without this, a format that ignored quality altogether would pass the two checks above.
    EXPECT_NE(encode(0.0f), encode(1.0f));

    const auto formats = defaultImageFormats();
    ASSERT_EQ(formats.size(), 4u);
    EXPECT_EQ(formats[0]->getFormatName(), "PNG");
    EXPECT_EQ(formats[1]->getFormatName(), "JPEG");
    EXPECT_EQ(formats[2]->getFormatName(), "GIF");
    EXPECT_EQ(formats[3]->getFormatName(), "WebP");
    // Repeated calls must hand out the same array, not build a new list.
    EXPECT_EQ(defaultImageFormats().data(), formats.data());
    // The cast also confirms the type behind the name, and gives access to the WebP settings.
    auto* webp = dynamic_cast<juce::WebPImageFormat*>(formats[3]);
    ASSERT_NE(webp, nullptr);
    EXPECT_FLOAT_EQ(webp->quality, 0.9f);
    EXPECT_FALSE(webp->lossless);
}

} // namespace
} // namespace nolvar::media
