#include "media/MetafileBitmaps.h"

#include "media/BmpDecoder.h"
#include "media/JpegDecoder.h"
#include "media/PngDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace nolvar::media {

namespace {

constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiJpeg = 4;
constexpr std::uint32_t kBiPng = 5;
constexpr std::uint32_t kBiAlphaBitfields = 6;

RecordBytes slice(const RecordBytes& record, std::uint32_t offset, std::uint32_t length)
{
    return {record.data() + offset, length};
}

// Byte by byte through the record's checked reader, not core::readBe32: a value cut off by the
// record's end reads its missing bytes as 0.
std::uint32_t bigEndian32(const RecordBytes& bytes, std::uint64_t offset)
{
    return (std::uint32_t(bytes.u8(offset)) << 24) | (std::uint32_t(bytes.u8(offset + 1)) << 16)
        | (std::uint32_t(bytes.u8(offset + 2)) << 8) | std::uint32_t(bytes.u8(offset + 3));
}

bool rangesInside(const RecordBytes& record, const DibRef& ref)
{
    return record.has(ref.offBmi, ref.cbBmi) && record.has(ref.offBits, ref.cbBits);
}

std::int64_t magnitude(std::int32_t v)
{
    // |INT32_MIN| cannot be represented as a 32-bit count: it is taken as the largest one.
    return std::min<std::int64_t>(std::llabs(static_cast<std::int64_t>(v)), 2147483647);
}

juce::Image keyedTransparent(juce::Image image, juce::Colour key)
{
    if (!image.hasAlphaChannel())
        image = image.convertedToFormat(juce::Image::ARGB);
    image.duplicateIfShared();
    juce::Image::BitmapData bits(image, juce::Image::BitmapData::readWrite);
    for (int y = 0; y < bits.height; ++y) {
        for (int x = 0; x < bits.width; ++x) {
            const juce::Colour c = bits.getPixelColour(x, y);
            if (c.getRed() == key.getRed() && c.getGreen() == key.getGreen() && c.getBlue() == key.getBlue())
                bits.setPixelColour(x, y, juce::Colours::transparentBlack);
        }
    }
    return image;
}

} // namespace

DibRef readDibRef(const RecordBytes& record, std::uint64_t offset)
{
    return {record.u32(offset), record.u32(offset + 4), record.u32(offset + 8), record.u32(offset + 12)};
}

std::optional<DibRef> locateDib(const RecordBytes& record, std::uint64_t offset)
{
    if (!record.has(offset, 12))
        return std::nullopt;
    const std::uint32_t header = record.u32(offset);
    std::uint64_t table = 0;
    if (header == 12) {
        const std::uint32_t bitCount = record.u16(offset + 10);
        if (bitCount <= 8)
            table = 3ull << bitCount;
    } else if (header >= 40 && header <= 124) {
        const std::uint32_t bitCount = record.u16(offset + 14);
        const std::uint32_t compression = record.u32(offset + 16);
        const std::uint32_t used = record.u32(offset + 32);
        if (bitCount <= 8) {
            std::uint64_t entries = 1ull << bitCount;
            if (used != 0 && used <= entries)
                entries = used;
            table = 4 * entries;
        } else if (header == 40 && compression == kBiBitfields) {
            table = 12;
        } else if (header == 40 && compression == kBiAlphaBitfields) {
            table = 16;
        }
    } else {
        return std::nullopt;
    }
    const std::uint64_t cbBmi = header + table;
    if (!record.has(offset, cbBmi))
        return std::nullopt;
    DibRef ref;
    ref.offBmi = static_cast<std::uint32_t>(offset);
    ref.cbBmi = static_cast<std::uint32_t>(cbBmi);
    ref.offBits = static_cast<std::uint32_t>(offset + cbBmi);
    ref.cbBits = static_cast<std::uint32_t>(record.size() - (offset + cbBmi));
    return ref;
}

std::optional<std::pair<std::int64_t, std::int64_t>> dibSize(const RecordBytes& header)
{
    if (header.size() < 12)
        return std::nullopt;
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (header.u32(0) == 12) {
        width = header.u16(4);
        height = header.u16(6);
    } else {
        width = header.i32(4);
        height = header.i32(8);
    }
    if (width <= 0 || height == 0)
        return std::nullopt;
    return std::make_pair(width, std::llabs(height));
}

juce::Image decodeDibBitmap(const RecordBytes& record, const DibRef& ref)
{
    if (ref.cbBmi < 12 || ref.cbBmi > kMaxDibBytes || ref.cbBits > kMaxDibBytes || !rangesInside(record, ref))
        return {};
    const RecordBytes header = slice(record, ref.offBmi, ref.cbBmi);
    const RecordBytes bits = slice(record, ref.offBits, ref.cbBits);
    const auto size = dibSize(header);
    if (!size || size->first * size->second > kMaxDibPixels)
        return {};

    const std::uint32_t headerSize = header.u32(0);
    const std::uint32_t compression = headerSize >= 40 && ref.cbBmi >= 20 ? header.u32(16) : 0;
    if (compression == kBiPng) {
        if (ref.cbBits <= 23)
            return {};
        const std::uint64_t w = bigEndian32(bits, 16);
        const std::uint64_t h = bigEndian32(bits, 20);
        if (w == 0 || h == 0 || w * h > static_cast<std::uint64_t>(kMaxDibPixels))
            return {};
        return decodePngData(bits.data(), bits.size());
    }
    if (compression == kBiJpeg) {
        if (!checkJpeg(bits.data(), bits.size()))
            return {};
        return decodeJpeg(bits.data(), bits.size());
    }

    // Everything else goes to the BMP decoder behind a file header of our own.
    const std::uint64_t fileSize = 14ull + ref.cbBmi + ref.cbBits;
    std::vector<std::uint8_t> file;
    file.reserve(static_cast<std::size_t>(fileSize));
    const auto put32 = [&](std::uint64_t v) {
        for (int i = 0; i < 4; ++i)
            file.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    file.push_back('B');
    file.push_back('M');
    put32(fileSize);
    put32(0);
    put32(14ull + ref.cbBmi);
    file.insert(file.end(), header.data(), header.data() + header.size());
    if (bits.size() > 0)
        file.insert(file.end(), bits.data(), bits.data() + bits.size());
    return decodeDib(file.data(), file.size());
}

juce::Image decodeAlphaDib(const RecordBytes& record, const DibRef& ref)
{
    if (ref.cbBmi < 40 || !rangesInside(record, ref))
        return {};
    const RecordBytes header = slice(record, ref.offBmi, ref.cbBmi);
    const RecordBytes bits = slice(record, ref.offBits, ref.cbBits);
    const std::uint32_t headerSize = header.u32(0);
    if (headerSize < 40 || headerSize > 124 || header.u16(12) != 1 || header.u16(14) != 32)
        return {};
    const std::uint32_t compression = header.u32(16);
    if (compression == kBiBitfields || compression == kBiAlphaBitfields) {
        if (header.u32(40) != 0xFF0000 || header.u32(44) != 0xFF00 || header.u32(48) != 0xFF)
            return {};
    } else if (compression != kBiRgb) {
        return {};
    }
    const auto size = dibSize(header);
    if (!size)
        return {};
    const std::int64_t width = size->first;
    const std::int64_t height = size->second;
    if (width * height > kMaxDibPixels || width > 16384 || height > 16384
        || static_cast<std::int64_t>(ref.cbBits / 4) / width < height)
        return {};
    const bool topDown = header.i32(8) < 0;

    juce::Image image(juce::Image::ARGB, static_cast<int>(width), static_cast<int>(height), false,
                      juce::SoftwareImageType());
    juce::Image::BitmapData out(image, juce::Image::BitmapData::writeOnly);
    if (out.data == nullptr)
        return {};
    for (std::int64_t i = 0; i < height; ++i) {
        const std::int64_t row = topDown ? i : height - 1 - i;
        const std::uint8_t* src = bits.data() + row * width * 4;
        std::uint8_t* dst = out.getLinePointer(static_cast<int>(i));
        for (std::int64_t x = 0; x < width; ++x) {
            const std::uint8_t a = src[4 * x + 3];
            std::uint8_t* p = dst + x * out.pixelStride;
            p[0] = std::min(src[4 * x], a);
            p[1] = std::min(src[4 * x + 1], a);
            p[2] = std::min(src[4 * x + 2], a);
            p[3] = a;
        }
    }
    image.getProperties()->set("originalImageHadAlpha", true);
    return image;
}

juce::Colour averageColour(const juce::Image& image)
{
    const juce::Colour grey(0xff808080);
    if (!image.isValid())
        return grey;
    const int w = image.getWidth();
    const int h = image.getHeight();
    const int stepX = std::max(1, w / 64);
    const int stepY = std::max(1, h / 64);
    std::uint64_t r = 0, g = 0, b = 0, n = 0;
    const juce::Image::BitmapData bits(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < h; y += stepY) {
        for (int x = 0; x < w; x += stepX) {
            const juce::Colour c = bits.getPixelColour(x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
            ++n;
        }
    }
    if (n == 0)
        return grey;
    return juce::Colour(static_cast<std::uint8_t>(r / n), static_cast<std::uint8_t>(g / n),
                        static_cast<std::uint8_t>(b / n));
}

void MetafileCanvas::drawBitmap(const juce::Image& image, double x0, double y0, double x1, double y1,
                                std::int64_t srcX, std::int64_t srcY, std::int64_t srcW, std::int64_t srcH,
                                float opacity)
{
    if (!image.isValid())
        return;
    const std::int64_t iw = image.getWidth();
    const std::int64_t ih = image.getHeight();
    std::int64_t left = std::max<std::int64_t>(srcX, 0);
    std::int64_t top = std::max<std::int64_t>(srcY, 0);
    std::int64_t right = std::min<std::int64_t>(srcX + srcW, iw);
    std::int64_t bottom = std::min<std::int64_t>(srcY + srcH, ih);
    if (right <= left || bottom <= top) {
        left = top = 0;
        right = iw;
        bottom = ih;
    }
    const juce::Rectangle<int> area(static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                                    static_cast<int>(bottom - top));
    const juce::Image part = area == image.getBounds() ? image : image.getClippedImage(area);
    const double pw = part.getWidth();
    const double ph = part.getHeight();

    const double dw = x1 - x0;
    const double dh = y1 - y0;
    if (!std::isfinite(dw) || !std::isfinite(dh) || dw == 0 || dh == 0)
        return;
    const juce::AffineTransform transform = juce::AffineTransform::scale(static_cast<float>(dw / pw), static_cast<float>(dh / ph))
                                                .translated(static_cast<float>(x0), static_cast<float>(y0))
                                                .followedBy(fullTransform());
    // A (nearly) singular transform draws nothing visible, and the renderer would invert it.
    const double det = double(transform.mat00) * double(transform.mat11) - double(transform.mat01) * double(transform.mat10);
    if (!std::isfinite(det) || std::fabs(det) < 1e-9)
        return;
    juce::Path outline;
    outline.addRectangle(0.0f, 0.0f, static_cast<float>(pw), static_cast<float>(ph));
    outline.applyTransform(transform);
    if (!isSaneBounds(outline))
        return;
    const auto bounds = outline.getBounds();
    if (!chargeArea(bounds, 64.0))
        return;
    const auto covered = bounds.getIntersection(imageBounds);
    const double coveredArea = covered.isEmpty() ? 0.0 : double(covered.getWidth()) * double(covered.getHeight());
    const double enlargement = coveredArea / std::max(1.0, pw * ph);

    graphics->saveState();
    if (applyClip()) {
        if (enlargement > 4)
            graphics->setImageResamplingQuality(juce::Graphics::lowResamplingQuality);
        graphics->setOpacity(std::clamp(opacity, 0.0f, 1.0f));
        graphics->drawImageTransformed(part, transform);
        drewSomething = true;
    }
    graphics->restoreState();
}

void playBlt(MetafileCanvas& canvas, const RecordBytes& record, std::uint32_t type)
{
    constexpr std::uint32_t kBitBlt = 76, kStretchBlt = 77, kAlphaBlend = 114, kTransparentBlt = 116;
    if (record.size() < 100)
        return;
    const double xDest = record.i32(24);
    const double yDest = record.i32(28);
    const std::int32_t cxDest = record.i32(32);
    const std::int32_t cyDest = record.i32(36);
    const LogicalRect dest{xDest, yDest, xDest + cxDest, yDest + cyDest};
    const std::uint32_t word = record.u32(40);
    const std::int32_t xSrc = record.i32(44);
    const std::int32_t ySrc = record.i32(48);
    const DibRef ref = readDibRef(record, 84);

    std::int32_t cxSrc = cxDest;
    std::int32_t cySrc = cyDest;
    if (type != kBitBlt && record.size() >= 108) {
        cxSrc = record.i32(100);
        cySrc = record.i32(104);
    }

    if (type == kBitBlt || type == kStretchBlt) {
        if (word == kRopBlackness) {
            canvas.fillRect(dest, {juce::Colour(0xff000000), true});
            return;
        }
        if (word == kRopWhiteness) {
            canvas.fillRect(dest, {juce::Colour(0xffffffff), true});
            return;
        }
        if (word == kRopPatCopy) {
            canvas.fillRect(dest, {});
            return;
        }
    }
    if (ref.cbBits == 0)
        return;

    float opacity = 1.0f;
    juce::Image image;
    if (type == kAlphaBlend) {
        opacity = static_cast<float>(record.u8(42)) / 255.0f;
        if (record.u8(43) & 1)
            image = decodeAlphaDib(record, ref);
    }
    if (!image.isValid())
        image = decodeDibBitmap(record, ref);
    if (!image.isValid())
        return;
    if (type == kTransparentBlt)
        image = keyedTransparent(image, record.colorRef(40));
    canvas.drawBitmap(image, dest.left, dest.top, dest.right, dest.bottom, xSrc, ySrc, magnitude(cxSrc),
                      magnitude(cySrc), opacity);
}

void playSetDiBitsToDevice(MetafileCanvas& canvas, const RecordBytes& record)
{
    if (record.size() < 76)
        return;
    const double xDest = record.i32(24);
    const double yDest = record.i32(28);
    const std::int64_t w = magnitude(record.i32(40));
    const std::int64_t h = magnitude(record.i32(44));
    const juce::Image image = decodeDibBitmap(record, readDibRef(record, 48));
    canvas.drawBitmap(image, xDest, yDest, xDest + double(w), yDest + double(h), record.i32(32), record.i32(36), w,
                      h, 1.0f);
}

void playStretchDiBits(MetafileCanvas& canvas, const RecordBytes& record)
{
    if (record.size() < 80)
        return;
    const double xDest = record.i32(24);
    const double yDest = record.i32(28);
    const LogicalRect dest{xDest, yDest, xDest + record.i32(72), yDest + record.i32(76)};
    const std::uint32_t rop = record.u32(68);
    if (rop == kRopBlackness) {
        canvas.fillRect(dest, {juce::Colour(0xff000000), true});
        return;
    }
    if (rop == kRopWhiteness) {
        canvas.fillRect(dest, {juce::Colour(0xffffffff), true});
        return;
    }
    if (rop == kRopPatCopy) {
        canvas.fillRect(dest, {});
        return;
    }
    const juce::Image image = decodeDibBitmap(record, readDibRef(record, 48));
    canvas.drawBitmap(image, dest.left, dest.top, dest.right, dest.bottom, record.i32(32), record.i32(36),
                      magnitude(record.i32(40)), magnitude(record.i32(44)), 1.0f);
}

void playEmfPatternBrush(MetafileCanvas& canvas, const RecordBytes& record)
{
    if (record.size() < 32)
        return;
    const juce::Image image = decodeDibBitmap(record, readDibRef(record, 16));
    canvas.createObjectAt(record.u32(8), MetafileBrush{false, averageColour(image)});
}

WmfBlt readWmfBlt(const RecordBytes& record, std::uint16_t function, std::uint32_t sizeWords)
{
    constexpr std::uint16_t kDibBitBlt = 0x0940, kDibStretchBlt = 0x0B41;
    const bool noBitmap = function != 0x0F43 && sizeWords == static_cast<std::uint32_t>(function >> 8) + 3;
    const auto p = [&](std::uint64_t offset) { return static_cast<std::int64_t>(record.i16(offset)); };
    WmfBlt blt;
    blt.rop = record.u32(6);
    std::int64_t xDest = 0, yDest = 0, destW = 0, destH = 0;
    if (function == kDibBitBlt) {
        blt.srcY = p(10);
        blt.srcX = p(12);
        const std::uint64_t o = noBitmap ? 16 : 14;
        destH = p(o);
        destW = p(o + 2);
        yDest = p(o + 4);
        xDest = p(o + 6);
        blt.srcW = std::llabs(destW);
        blt.srcH = std::llabs(destH);
        blt.dibOffset = noBitmap ? 0 : 22;
    } else {
        const std::uint64_t base = function == kDibStretchBlt ? 10 : 12;
        blt.srcH = std::llabs(p(base));
        blt.srcW = std::llabs(p(base + 2));
        blt.srcY = p(base + 4);
        blt.srcX = p(base + 6);
        const std::uint64_t o = base + 8 + (noBitmap ? 2 : 0);
        destH = p(o);
        destW = p(o + 2);
        yDest = p(o + 4);
        xDest = p(o + 6);
        blt.dibOffset = noBitmap ? 0 : o + 8;
    }
    blt.dest = {double(xDest), double(yDest), double(xDest + destW), double(yDest + destH)};
    return blt;
}

void playDibBlt(MetafileCanvas& canvas, const RecordBytes& record, const WmfBlt& blt)
{
    if (blt.rop == kRopBlackness) {
        canvas.fillRect(blt.dest, {juce::Colour(0xff000000), true});
        return;
    }
    if (blt.rop == kRopWhiteness) {
        canvas.fillRect(blt.dest, {juce::Colour(0xffffffff), true});
        return;
    }
    if (blt.rop == kRopPatCopy || blt.dibOffset == 0) {
        canvas.fillRect(blt.dest, {});
        return;
    }
    const auto ref = locateDib(record, blt.dibOffset);
    if (!ref)
        return;
    const juce::Image image = decodeDibBitmap(record, *ref);
    canvas.drawBitmap(image, blt.dest.left, blt.dest.top, blt.dest.right, blt.dest.bottom, blt.srcX, blt.srcY,
                      blt.srcW, blt.srcH, 1.0f);
}

} // namespace nolvar::media
