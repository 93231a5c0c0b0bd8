/*
 * Decodes PNG bytes into a JUCE image, filling a PngInfo on the way. decodePng first walks the
 * chunks, checks their CRCs and gathers header, palette, transparency and the joined image data,
 * and only then inflates. ScanlineInflater yields one filtered line at a time, unfilter restores
 * it with the help of the line above, and PngInfo::pixelRgba turns its samples into output pixels.
 * Data that can't be decoded gives a null image, but a zlib set-up failure throws std::bad_alloc.
 */
#include "media/PngDecoder.h"

#include "core/ByteOrder.h"
#include "media/DecodedImage.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <span>
#include <vector>

namespace nolvar::media {
namespace {

constexpr std::uint8_t pngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Pixel k of line l in a pass belongs at x = xStart + k * xStep and y = yStart + l * yStep.
struct Pass {
    std::uint32_t xStart, yStart, xStep, yStep;
};
// The order is that of the passes in the data stream, and together they cover each pixel once.
constexpr Pass adam7Passes[7] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                 {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};
// Lets an image without interlacing run through the same loops as an interlaced one.
constexpr Pass singlePass[1] = {{0, 0, 1, 1}};

// Built at compile time. Each entry is the result of eight bit steps for one byte value, so crc32
// can take a whole byte at a time.
struct CrcTable {
    std::uint32_t entries[256];
    constexpr CrcTable() : entries()
    {
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            entries[n] = c;
        }
    }
};
constexpr CrcTable crcTable;

// The caller passes a chunk's type and body together, since the stored CRC covers both but not the
// length field.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) noexcept
{
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i)
        c = crcTable.entries[(c ^ p[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

bool isChunk(const std::uint8_t* type, const char* name) noexcept { return std::memcmp(type, name, 4) == 0; }

// Ancillary chunks have a lower-case first letter (bit 5 set).
bool isAncillary(const std::uint8_t* type) noexcept { return (type[0] & 0x20) != 0; }

// Later arithmetic rests on this check: depths below 8 occur only with one channel a pixel, which
// is what the bit addressing in PngInfo::sample assumes.
bool validDepth(int colorType, int depth) noexcept
{
    switch (colorType) {
    case 0: return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case 2:
    case 4:
    case 6: return depth == 8 || depth == 16;
    case 3: return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    default: return false;
    }
}

std::uint32_t passExtent(std::uint32_t size, std::uint32_t start, std::uint32_t step) noexcept
{
    // Rounds up, so a partly filled step still counts: size 5 with start 4 and step 8 gives (1 +
    // 7) / 8 = 1. The comparison also keeps the unsigned subtraction from wrapping, so size 4
    // gives 0.
    return start < size ? (size - start + step - 1) / step : 0;
}

std::uint64_t rowBytes(std::uint32_t passWidth, int channels, int depth) noexcept
{
    // Packed pixels are rounded up to whole bytes: 10 pixels of one bit take (10 + 7) / 8 = 2. The
    // filter byte is not counted.
    return (std::uint64_t(passWidth) * std::uint64_t(channels) * std::uint64_t(depth) + 7) / 8;
}

std::uint8_t paeth(int a, int b, int c) noexcept
{
    const int p = a + b - c;
    const int pa = p > a ? p - a : a - p;
    const int pb = p > b ? p - b : b - p;
    const int pc = p > c ? p - c : c - p;
    // Ties go to a, then b, then c, and the order matters because the encoder predicted with the
    // same rule. For a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is
    // chosen.
    if (pa <= pb && pa <= pc)
        return static_cast<std::uint8_t>(a);
    if (pb <= pc)
        return static_cast<std::uint8_t>(b);
    return static_cast<std::uint8_t>(c);
}

// Undoes one scanline's filter in place; prev is null on the first line of a pass.
bool unfilter(int type, std::uint8_t* row, const std::uint8_t* prev, std::size_t n, std::size_t bpp) noexcept
{
    // Bytes are restored from left to right because row[i - bpp] has to be final already, just as
    // prev has to be a restored line. Sums wrap modulo 256. `bpp` is the distance to the matching
    // byte of the pixel on the left, or 1 for packed pixels.
    switch (type) {
    case 0: return true;
    case 1:
        // The first pixel has nothing to its left, which counts as zero, so its bytes stay as they
        // are.
        for (std::size_t i = bpp; i < n; ++i)
            row[i] = static_cast<std::uint8_t>(row[i] + row[i - bpp]);
        return true;
    case 2:
        if (prev != nullptr)
            for (std::size_t i = 0; i < n; ++i)
                row[i] = static_cast<std::uint8_t>(row[i] + prev[i]);
        return true;
    case 3:
        for (std::size_t i = 0; i < n; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int up = prev != nullptr ? prev[i] : 0;
            // The sum is taken as int and keeps its ninth bit: left 201 and up 100 give 150, where
            // 8-bit addition would give 22.
            row[i] = static_cast<std::uint8_t>(row[i] + ((left + up) >> 1));
        }
        return true;
    case 4:
        for (std::size_t i = 0; i < n; ++i) {
            const int left = i >= bpp ? row[i - bpp] : 0;
            const int up = prev != nullptr ? prev[i] : 0;
            const int upLeft = (i >= bpp && prev != nullptr) ? prev[i - bpp] : 0;
            row[i] = static_cast<std::uint8_t>(row[i] + paeth(left, up, upLeft));
        }
        return true;
    default: return false;
    }
}

// Deflate cannot expand data by more than 1032 to 1, so a stream that could never reach the
// expected size is refused before the buffer for it is allocated.
bool inflatable(std::uint64_t compressed, std::uint64_t expected) noexcept
{
    // The 64 bytes are slack for short streams: 1,032,000 expected bytes need at least 936
    // compressed ones.
    return expected / 1032 <= compressed + 64;
}

// The image data's zlib stream, inflated a scanline at a time into the caller's buffer, so the
// whole filtered image is never held. Input goes in 32 KiB slices and every error ends the
// stream: the first `expected` bytes come out exactly as one inflation of the whole would give
// them, and a stream that breaks or ends before them fails.
class ScanlineInflater {
public:
    // Only a reference is kept and zlib points into the vector, so it has to outlive the inflater
    // and stay unchanged meanwhile.
    explicit ScanlineInflater(const std::vector<std::uint8_t>& compressed) : compressed_(compressed)
    {
        // Zeroed fields select zlib's default allocator and leave avail_in at 0, so the first read
        // fetches a slice.
        std::memset(&z_, 0, sizeof z_);
        ok_ = inflateInit2(&z_, MAX_WBITS) == Z_OK;
        if (!ok_)
            throw std::bad_alloc();
    }
    ~ScanlineInflater() { inflateEnd(&z_); }
    ScanlineInflater(const ScanlineInflater&) = delete;
    ScanlineInflater& operator=(const ScanlineInflater&) = delete;

    // Fills out[0..n) or answers false.
    bool read(std::uint8_t* out, std::size_t n)
    {
        constexpr std::size_t kInputSlice = 32768;
        z_.next_out = out;
        z_.avail_out = static_cast<uInt>(n);
        // ok_ stays false once an error has set it, so every later read fails at once.
        while (ok_ && z_.avail_out > 0) {
            if (z_.avail_in == 0) {
                // All input has been handed over and used, yet output is still wanted: the stream
                // is cut short.
                if (offered_ == compressed_.size()) {
                    ok_ = false;
                    break;
                }
                const std::size_t slice = std::min(kInputSlice, compressed_.size() - offered_);
                // The cast only suits zlib's pointer type; inflate does not write to its input.
                z_.next_in = const_cast<Bytef*>(compressed_.data() + offered_);
                z_.avail_in = static_cast<uInt>(slice);
                // Counts bytes handed to zlib, not bytes it has used. The next slice is taken only
                // when avail_in is 0, so no input is skipped.
                offered_ += slice;
            }
            const int rc = inflate(&z_, Z_PARTIAL_FLUSH);
            if (rc == Z_STREAM_END) {
                // An end that exactly fills the request is a success. If more is wanted, in this
                // read or a later one, the data is shorter than the image.
                ok_ = z_.avail_out == 0;
            } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && z_.avail_in == 0)) {
                // Z_BUF_ERROR with no input left only asks for the next slice and does not get
                // here. Other codes, such as Z_DATA_ERROR, end the stream.
                ok_ = false;
            }
        }
        return ok_;
    }

private:
    const std::vector<std::uint8_t>& compressed_;
    z_stream z_;
    std::size_t offered_ = 0;
    bool ok_ = false;
};

} // namespace

// Samples stored per pixel, so a palette image has one, its index. The 0 for unknown types can't
// arise in decodePng after validDepth has passed.
int PngInfo::channels() const noexcept
{
    switch (colorType) {
    case 0: return 1;
    case 2: return 3;
    case 3: return 1;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

std::uint32_t PngInfo::sample(const std::uint8_t* line, std::uint32_t p, int c) const noexcept
{
    // `line` starts after the filter byte, and `p` counts pixels within the pass's line, not image
    // columns. The result is the raw sample, not scaled to 8 bits.
    const std::size_t index = std::size_t(p) * std::size_t(channels()) + std::size_t(c);
    if (bitDepth == 8)
        return line[index];
    if (bitDepth == 16)
        return core::readBe16(line + index * 2);
    const std::size_t bit = std::size_t(p) * std::size_t(bitDepth);
    // The leftmost pixel sits in the highest bits. At depth 2, pixel 5 starts at bit 10, which is
    // byte 1 with a shift of 8 - 2 - 2 = 4.
    const int shift = 8 - bitDepth - static_cast<int>(bit & 7);
    return (line[bit >> 3] >> shift) & ((1u << bitDepth) - 1);
}

void PngInfo::pixelRgba(const std::uint8_t* line, std::uint32_t p, std::uint8_t rgba[4]) const noexcept
{
    const auto to8 = [this](std::uint32_t v) -> std::uint8_t {
        if (bitDepth == 16)
            return static_cast<std::uint8_t>(v >> 8);
        if (bitDepth == 8)
            return static_cast<std::uint8_t>(v);
        // Scales so that the largest sample becomes 255: depth 2 gives 0, 85, 170 and 255.
        return static_cast<std::uint8_t>(v * 255 / ((1u << bitDepth) - 1));
    };
    switch (colorType) {
    case 0: {
        const std::uint32_t grey = sample(line, p, 0);
        rgba[0] = rgba[1] = rgba[2] = to8(grey);
        // The key is compared with the raw sample. After scaling, 0x1234 and 0x12FF would both be
        // 0x12 and both turn transparent.
        rgba[3] = (hasTransparency && grey == transparentRed) ? 0 : 255;
        return;
    }
    case 2: {
        const std::uint32_t r = sample(line, p, 0), g = sample(line, p, 1), b = sample(line, p, 2);
        rgba[0] = to8(r);
        rgba[1] = to8(g);
        rgba[2] = to8(b);
        const bool key = hasTransparency && r == transparentRed && g == transparentGreen && b == transparentBlue;
        rgba[3] = key ? 0 : 255;
        return;
    }
    case 3: {
        const std::uint32_t index = sample(line, p, 0);
        // An index beyond the palette does not fail the image; the pixel becomes opaque black.
        if (index < static_cast<std::uint32_t>(paletteCount)) {
            rgba[0] = palette[index][0];
            rgba[1] = palette[index][1];
            rgba[2] = palette[index][2];
            rgba[3] = paletteAlpha[index];
        } else {
            rgba[0] = rgba[1] = rgba[2] = 0;
            rgba[3] = 255;
        }
        return;
    }
    case 4:
        rgba[0] = rgba[1] = rgba[2] = to8(sample(line, p, 0));
        rgba[3] = to8(sample(line, p, 1));
        return;
    case 6:
        for (int c = 0; c < 4; ++c)
            rgba[c] = to8(sample(line, p, c));
        return;
    default: rgba[0] = rgba[1] = rgba[2] = 0; rgba[3] = 255;
    }
}

// `info` should come in its initial state: paletteCount and hasTransparency are set when their
// chunks turn up but are not reset here. After a failure it may be partly filled.
juce::Image decodePng(PngInfo& info, const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 8 || std::memcmp(data, pngSignature, 8) != 0)
        return {};
    // A tRNS chunk may cover fewer entries than the palette has; the others stay opaque.
    info.paletteAlpha.fill(255);
    if (size <= 19)
        return {};

    bool haveHeader = false;
    bool seenData = false;
    std::vector<std::uint8_t> compressed;
    std::size_t pos = 8;
    // 12 bytes are the length, type and CRC of an empty chunk. pos never passes size, so the
    // subtraction can't wrap. Data that ends without IEND just leaves the loop, and what was
    // gathered is still decoded.
    while (size - pos >= 12) {
        const std::uint32_t length = core::readBe32(data + pos);
        // The sum is made in 64 bits so that adding 12 can't wrap. Past this check, body and CRC
        // lie inside the data.
        if ((length & 0x80000000u) != 0 || std::uint64_t(length) + 12 > size - pos)
            return {};
        const std::uint8_t* type = data + pos + 4;
        const std::uint8_t* body = type + 4;
        const bool crcGood = crc32(type, std::size_t(length) + 4) == core::readBe32(body + length);
        // Advanced before the branches below, so each `continue` goes on with the next chunk.
        pos += std::size_t(length) + 12;
        if (!crcGood) {
            // A damaged optional chunk is passed over as if absent, so a bad tRNS costs only the
            // transparency. Damage in a required one ends the decoding.
            if (isAncillary(type))
                continue;
            return {};
        }
        if (isChunk(type, "IHDR")) {
            if (haveHeader || length != 13)
                return {};
            info.width = core::readBe32(body);
            info.height = core::readBe32(body + 4);
            info.bitDepth = body[8];
            info.colorType = body[9];
            if (body[10] != 0 || body[11] != 0 || body[12] > 1)
                return {};
            info.interlaced = body[12] == 1;
            // Checked before any size, shift or buffer is computed from these fields.
            if (!imageSizeAllowed(info.width, info.height) || !validDepth(info.colorType, info.bitDepth))
                return {};
            haveHeader = true;
            continue;
        }
        // The branches below rely on the colour type and depth, so no other intact chunk may come
        // before the header.
        if (!haveHeader)
            return {};
        if (isChunk(type, "PLTE")) {
            // 768 bytes are 256 entries of three, as many as an 8-bit index can reach.
            if (seenData || length == 0 || length % 3 != 0 || length > 768)
                return {};
            info.paletteCount = static_cast<int>(length / 3);
            for (int i = 0; i < info.paletteCount; ++i)
                std::memcpy(info.palette[std::size_t(i)].data(), body + i * 3, 3);
        } else if (isChunk(type, "tRNS")) {
            // Keeps just the bits a sample can have, or the key could never match: at depth 8 a
            // stored 0x01FF becomes 0xFF.
            const auto mask = info.bitDepth == 16 ? 0xFFFFu : (1u << info.bitDepth) - 1;
            if (info.colorType == 0 && length >= 2) {
                info.hasTransparency = true;
                info.transparentRed = core::readBe16(body) & mask;
            } else if (info.colorType == 2 && length >= 6) {
                info.hasTransparency = true;
                info.transparentRed = core::readBe16(body) & mask;
                info.transparentGreen = core::readBe16(body + 2) & mask;
                info.transparentBlue = core::readBe16(body + 4) & mask;
            } else if (info.colorType == 3) {
                const std::size_t n = std::min<std::size_t>(length, 256);
                std::memcpy(info.paletteAlpha.data(), body, n);
                if (n > 0)
                    info.hasTransparency = true;
            }
        } else if (isChunk(type, "IDAT")) {
            if (info.colorType == 3 && info.paletteCount == 0)
                return {};
            // The chunks form one zlib stream that may be split at any byte, so the bodies are
            // joined before inflating.
            compressed.insert(compressed.end(), body, body + length);
            seenData = true;
        } else if (isChunk(type, "IEND")) {
            break;
        } else if (!isAncillary(type)) {
            // An unknown required chunk may change how the image is to be read, so the image is
            // refused.
            return {};
        }
    }
    if (!haveHeader || !seenData)
        return {};

    const int channels = info.channels();
    const std::span<const Pass> passes = info.interlaced ? std::span<const Pass>(adam7Passes)
                                                         : std::span<const Pass>(singlePass);
    // Counts one filter byte for each line and nothing for empty passes: an interlaced 1 by 1
    // image of 8-bit RGB has only its first pass, 1 * (3 + 1) = 4 bytes.
    std::uint64_t expected = 0;
    for (const Pass& pass : passes) {
        const std::uint32_t pw = passExtent(info.width, pass.xStart, pass.xStep);
        const std::uint32_t ph = passExtent(info.height, pass.yStart, pass.yStep);
        if (pw != 0 && ph != 0)
            expected += std::uint64_t(ph) * (rowBytes(pw, channels, info.bitDepth) + 1);
    }
    if (!inflatable(compressed.size(), expected))
        return {};

    const bool alpha = info.colorType == 4 || info.colorType == 6 || info.hasTransparency;
    const int width = static_cast<int>(info.width);
    const int height = static_cast<int>(info.height);
    // Every pixel is written by the one pass or by the seven interlace passes together.
    DecodedImage out(alpha, width, height, false);
    // Packed depths would give 0, and the filters would then take a byte as its own left
    // neighbour. 16-bit RGB gives 6.
    const std::size_t bpp = std::max<std::size_t>(1, std::size_t(channels) * std::size_t(info.bitDepth) / 8);
    // No pass is wider than the image, so lines of this size serve all of them.
    const std::size_t widest = static_cast<std::size_t>(rowBytes(info.width, channels, info.bitDepth)) + 1;
    // Two scanlines with their filter bytes: the one being read and the one above it.
    std::vector<std::uint8_t> lines(2 * widest);
    std::uint8_t* current = lines.data();
    std::uint8_t* above = lines.data() + widest;
    ScanlineInflater inflater(compressed);
    for (const Pass& pass : passes) {
        const std::uint32_t pw = passExtent(info.width, pass.xStart, pass.xStep);
        const std::uint32_t ph = passExtent(info.height, pass.yStart, pass.yStep);
        if (pw == 0 || ph == 0)
            continue;
        const std::size_t n = rowBytes(pw, channels, info.bitDepth);
        // Filters don't reach across passes: the first line of each has none above it, whatever
        // the buffer still holds.
        const std::uint8_t* prev = nullptr;
        for (std::uint32_t line = 0; line < ph; ++line) {
            if (!inflater.read(current, n + 1))
                return {};
            std::uint8_t* row = current + 1;
            if (!unfilter(current[0], row, prev, n, bpp))
                return {};
            const int y = static_cast<int>(pass.yStart + line * pass.yStep);
            // An image with alpha needs four bytes a pixel and can't take this path. The last
            // interlace pass can, as it also covers whole rows.
            if (!alpha && info.colorType == 2 && info.bitDepth == 8 && pass.xStep == 1 && pass.xStart == 0) {
                // The common photograph: whole rows of 8-bit RGB go straight into the image's
                // B, G, R order.
                std::uint8_t* dst = out.line(y);
                for (std::uint32_t k = 0; k < pw; ++k, dst += 3) {
                    dst[0] = row[3 * k + 2];
                    dst[1] = row[3 * k + 1];
                    dst[2] = row[3 * k];
                }
            } else {
                for (std::uint32_t k = 0; k < pw; ++k) {
                    std::uint8_t rgba[4];
                    info.pixelRgba(row, k, rgba);
                    out.put(static_cast<int>(pass.xStart + k * pass.xStep), y, rgba[0], rgba[1], rgba[2], rgba[3]);
                }
            }
            // prev keeps pointing at the restored line while the swap gives the next read the
            // other buffer. Without the swap, that read would overwrite the line its filter needs.
            prev = row;
            std::swap(current, above);
        }
    }
    return out.release();
}

juce::Image decodePngData(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return {};
    // Value-initialised, which gives decodePng the fresh state it needs; the info is dropped
    // afterwards.
    PngInfo info{};
    return decodePng(info, data, size);
}

} // namespace nolvar::media
