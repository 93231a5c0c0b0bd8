/*
 * Builds EMF and WMF byte streams and DIBs in memory for tests, and measures what playback paints.
 * The record builders write a placeholder size and fill it in once the body is padded; the file
 * builders put such records behind a header and add an end record unless told not to.
 * CanvasFixture pairs a transparent image with a canvas drawing into it, and the pixel readers
 * then count, bound or compare the result.
 */
#include "MetafileSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

namespace nolvar::test {

namespace fs = std::filesystem;

namespace {

// JUCE's font and typeface caches are deleted at shutdown; doing it here keeps Debug runs free
// of leak reports.
class JuceShutdown : public ::testing::Environment {
public:
    void TearDown() override { juce::DeletedAtShutdown::deleteAll(); }
};

// GoogleTest takes ownership of the environment, so nothing deletes it here. The constant exists
// only to make the call run during static initialisation, before the tests start.
const auto* const registered = ::testing::AddGlobalTestEnvironment(new JuceShutdown);

} // namespace

Bytes emfRecord(std::uint32_t type, const Bytes& body)
{
    ByteWriter w;
    w.u32(type).u32(0).raw(body).padTo(4);
    // The size covers the 8-byte prefix and the padding, so it is written last: a 5-byte body
    // makes 13 bytes, padded and stored as 16.
    w.put32At(4, static_cast<std::uint32_t>(w.size()));
    return w.bytes;
}

Bytes emfRecord(std::uint32_t type, std::initializer_list<std::int32_t> fields)
{
    ByteWriter w;
    for (std::int32_t f : fields)
        w.i32(f);
    return emfRecord(type, w.bytes);
}

Bytes EmfFile::bytes() const
{
    ByteWriter w;
    w.u32(1).u32(88);
    for (std::int32_t v : bounds)
        w.i32(v);
    for (std::int32_t v : frame)
        w.i32(v);
    w.u32(0x464D4520).u32(0x10000).u32(0).u32(0).u16(handles).u16(0).u32(0).u32(0).u32(0);
    w.i32(device[0]).i32(device[1]).i32(millimetres[0]).i32(millimetres[1]);
    // The header is itself a record and is counted.
    std::uint32_t count = 1;
    for (const Bytes& r : records) {
        w.raw(r);
        ++count;
    }
    if (eof) {
        // EOF ends with its own size: 8 bytes of type and size plus three 4-byte fields make 20.
        w.raw(emfRecord(14, {0, 0, 20}));
        ++count;
    }
    w.put32At(48, static_cast<std::uint32_t>(w.size()));
    w.put32At(52, count);
    return w.bytes;
}

Bytes wmfRecord(std::uint16_t function, const Bytes& paramBytes)
{
    ByteWriter w;
    w.u32(0).u16(function).raw(paramBytes).padTo(2);
    // WMF sizes count 16-bit words and include the size and function fields: a record without
    // parameters is 6 bytes, stored as 3.
    w.put32At(0, static_cast<std::uint32_t>(w.size() / 2));
    return w.bytes;
}

Bytes wmfRecord(std::uint16_t function, std::initializer_list<std::int32_t> params)
{
    ByteWriter w;
    for (std::int32_t p : params)
        w.i16(p);
    return wmfRecord(function, w.bytes);
}

Bytes WmfFile::bytes() const
{
    ByteWriter w;
    if (placeable) {
        w.u32(0x9AC6CDD7).u16(0);
        for (std::int16_t v : box)
            w.i16(v);
        w.u16(inch).u32(0).u16(0);
    }
    // The total size and the largest record size stay 0, as does the checksum of the placeable
    // header, so these files suit only readers that accept that.
    w.u16(1).u16(9).u16(0x0300).u32(0).u16(objects).u32(0).u16(0);
    for (const Bytes& r : records)
        w.raw(r);
    if (eof)
        w.raw(wmfRecord(0, {}));
    return w.bytes;
}

Bytes dib24(int width, int height, const std::vector<std::uint32_t>& rgb)
{
    ByteWriter w;
    // Rows are rounded up to 4 bytes: 3 pixels take 9 bytes, so the stride is 12.
    const int stride = (width * 3 + 3) & ~3;
    w.u32(40).i32(width).i32(height).u16(1).u16(24).u32(0).u32(static_cast<std::uint32_t>(stride * height));
    w.u32(0).u32(0).u32(0).u32(0);
    for (int y = height - 1; y >= 0; --y) {
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = rgb[static_cast<std::size_t>(y * width + x)];
            w.u8(c & 0xFF).u8((c >> 8) & 0xFF).u8((c >> 16) & 0xFF);
        }
        // This pads the whole buffer, which ends each row at its stride only because the 40-byte
        // header is a multiple of 4.
        w.padTo(4);
    }
    return w.bytes;
}

Bytes dib32(int width, int height, const std::vector<std::uint32_t>& argb, bool topDown)
{
    ByteWriter w;
    // A negative height marks rows stored top to bottom. Rows of 4-byte pixels need no padding.
    w.u32(40).i32(width).i32(topDown ? -height : height).u16(1).u16(32).u32(0).u32(static_cast<std::uint32_t>(width * height * 4));
    w.u32(0).u32(0).u32(0).u32(0);
    for (int row = 0; row < height; ++row) {
        const int y = topDown ? row : height - 1 - row;
        for (int x = 0; x < width; ++x)
            w.u32(argb[static_cast<std::size_t>(y * width + x)]);
    }
    return w.bytes;
}

CanvasFixture::CanvasFixture(int width, int height, double pixelScale, std::uint32_t handles)
    : image(juce::Image::ARGB, width, height, true, juce::SoftwareImageType())
{
    // Both factors are 96 / 25.4, the pixels per millimetre at 96 dpi. The image is declared
    // before the canvas, so it exists when the canvas is built on it.
    canvas = std::make_unique<media::MetafileCanvas>(image, juce::AffineTransform(), 3.7795275590551185, 3.7795275590551185,
                                              1.0, pixelScale, handles);
}

std::uint32_t argbAt(const juce::Image& image, int x, int y) { return image.getPixelAt(x, y).getARGB(); }

int paintedCount(const juce::Image& image)
{
    int n = 0;
    const juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (bits.getPixelColour(x, y).getAlpha() > 0)
                ++n;
    return n;
}

juce::Rectangle<int> paintedBounds(const juce::Image& image)
{
    // The bounds start inverted, so the first painted pixel sets all four, and x1 is still -1 if
    // nothing was painted.
    int x0 = image.getWidth(), y0 = image.getHeight(), x1 = -1, y1 = -1;
    const juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (bits.getPixelColour(x, y).getAlpha() > 0) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
    if (x1 < 0)
        return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

void writePng(const juce::Image& image, const fs::path& path)
{
    juce::File file(path.string());
    // FileOutputStream appends to an existing file, so an older PNG has to go first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat().writeImageToStream(image, out);
}

RegionDifference compareRegion(const juce::Image& ours, const juce::Image& reference, juce::Rectangle<double> region,
                               double drawingWidth, double drawingHeight)
{
    const double kx = ours.getWidth() / drawingWidth;
    const double ky = ours.getHeight() / drawingHeight;
    // Drawing units become pixels, cut to the image: if 400 pixels show 100 units, x from 10 to 20
    // covers columns 40 to 79. The reference is read at the same coordinates, so it must be at
    // least as large.
    const int x0 = std::max(0, static_cast<int>(region.getX() * kx));
    const int y0 = std::max(0, static_cast<int>(region.getY() * ky));
    const int x1 = std::min(ours.getWidth(), static_cast<int>(region.getRight() * kx));
    const int y1 = std::min(ours.getHeight(), static_cast<int>(region.getBottom() * ky));
    RegionDifference d;
    double sum = 0;
    std::int64_t far = 0, n = 0;
    const juce::Image::BitmapData a(ours, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData b(reference, juce::Image::BitmapData::readOnly);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const juce::Colour c = a.getPixelColour(x, y);
            const juce::Colour r = b.getPixelColour(x, y);
            const double alpha = c.getFloatAlpha();
            // Channels are unpremultiplied, so alpha weights them over white: black at alpha 0.5
            // becomes 127.5. The alpha of the reference is not used.
            const double ours3[3] = {c.getRed() * alpha + 255 * (1 - alpha), c.getGreen() * alpha + 255 * (1 - alpha),
                                     c.getBlue() * alpha + 255 * (1 - alpha)};
            const double ref3[3] = {double(r.getRed()), double(r.getGreen()), double(r.getBlue())};
            double largest = 0;
            for (int k = 0; k < 3; ++k) {
                const double diff = std::fabs(ours3[k] - ref3[k]);
                sum += diff;
                largest = std::max(largest, diff);
            }
            if (largest > 64)
                ++far;
            ++n;
        }
    }
    if (n > 0) {
        // The sum has three entries per pixel: one pixel in 10 that is off by 255 in one channel
        // gives 8.5 and a share of 0.1. An empty region leaves both at 0.
        d.meanAbs = sum / (3.0 * double(n));
        d.farShare = double(far) / double(n);
    }
    return d;
}

juce::Image loadPng(const fs::path& path)
{
    return juce::ImageFileFormat::loadFrom(juce::File(path.string()));
}

fs::path fixture(const std::string& name) { return fs::path(NOLVAR_TEST_DATA) / "metafile" / name; }

} // namespace nolvar::test
