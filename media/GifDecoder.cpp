#include "media/GifDecoder.h"

#include "core/ByteOrder.h"
#include "media/DecodedImage.h"

#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace nolvar::media {
namespace {

using Palette = std::array<std::uint32_t, 256>;

constexpr int maxCodes = 4096;

bool readPalette(const std::uint8_t* data, std::size_t size, std::size_t& pos, int sizeBits, Palette& out) noexcept
{
    const std::size_t entries = std::size_t(2) << sizeBits;
    if (size - pos < entries * 3)
        return false;
    for (std::size_t i = 0; i < entries; ++i) {
        const std::uint8_t* e = data + pos + i * 3;
        out[i] = 0xFF000000u | (std::uint32_t(e[0]) << 16) | (std::uint32_t(e[1]) << 8) | e[2];
    }
    pos += entries * 3;
    return true;
}

// The rows in the order the picture stores them: four passes when interlaced.
std::vector<int> rowOrder(int height, bool interlaced)
{
    std::vector<int> rows;
    rows.reserve(std::size_t(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y)
            rows.push_back(y);
        return rows;
    }
    constexpr int starts[4] = {0, 4, 2, 1};
    constexpr int steps[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass])
            rows.push_back(y);
    return rows;
}

// Writes decoded palette indices along the row order and stops after the last pixel.
class PixelSink {
public:
    PixelSink(const DecodedImage& image, const Palette& palette, int width, std::vector<int> rows)
        : image_(image), palette_(palette), width_(width), rows_(std::move(rows))
    {
    }

    bool full() const noexcept { return row_ >= rows_.size(); }

    void put(std::uint8_t index) noexcept
    {
        if (full())
            return;
        image_.putArgb(x_, rows_[row_], palette_[index]);
        if (++x_ == width_) {
            x_ = 0;
            ++row_;
        }
    }

private:
    const DecodedImage& image_;
    const Palette& palette_;
    int width_;
    std::vector<int> rows_;
    int x_ = 0;
    std::size_t row_ = 0;
};

// Codes are read least significant bit first from the joined sub-block data.
class BitReader {
public:
    explicit BitReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}

    bool read(int bits, int& code) noexcept
    {
        if (std::uint64_t(bytes_.size()) * 8 - bitPos_ < std::uint64_t(bits))
            return false;
        int value = 0;
        for (int i = 0; i < bits; ++i, ++bitPos_)
            value |= ((bytes_[bitPos_ >> 3] >> (bitPos_ & 7)) & 1) << i;
        code = value;
        return true;
    }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::uint64_t bitPos_ = 0;
};

void decodeLzw(const std::vector<std::uint8_t>& bytes, int minCodeSize, PixelSink& sink)
{
    const int clear = 1 << minCodeSize;
    const int end = clear + 1;
    std::vector<std::uint16_t> prefix(maxCodes, 0);
    std::vector<std::uint8_t> suffix(maxCodes, 0);
    std::vector<std::uint8_t> stack(maxCodes);
    for (int i = 0; i < clear; ++i)
        suffix[std::size_t(i)] = static_cast<std::uint8_t>(i);

    int nextFree = clear + 2;
    int codeSize = minCodeSize + 1;
    int prev = -1;
    BitReader reader(bytes);
    int code = 0;
    while (!sink.full() && reader.read(codeSize, code)) {
        if (code == clear) {
            nextFree = clear + 2;
            codeSize = minCodeSize + 1;
            prev = -1;
            continue;
        }
        if (code == end)
            return;
        if (prev < 0) {
            if (code >= clear)
                return;
            sink.put(static_cast<std::uint8_t>(code));
            prev = code;
            continue;
        }
        if (code > nextFree)
            return;
        // Unwind the chain onto the stack, last byte first.
        std::size_t depth = 0;
        int c = code == nextFree ? prev : code;
        while (c >= clear) {
            if (c == clear || c == end || depth >= stack.size())
                return;
            stack[depth++] = suffix[std::size_t(c)];
            c = prefix[std::size_t(c)];
        }
        if (depth >= stack.size())
            return;
        stack[depth++] = static_cast<std::uint8_t>(c);
        const std::uint8_t first = static_cast<std::uint8_t>(c);
        if (code == nextFree && depth >= stack.size())
            return;
        while (depth > 0)
            sink.put(stack[--depth]);
        if (code == nextFree)
            sink.put(first);
        if (nextFree < maxCodes) {
            prefix[std::size_t(nextFree)] = static_cast<std::uint16_t>(prev);
            suffix[std::size_t(nextFree)] = first;
            ++nextFree;
            if (nextFree == (1 << codeSize) && codeSize < 12)
                ++codeSize;
        }
        prev = code;
    }
}

} // namespace

juce::Image decodeGif(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size <= 12 || std::memcmp(data, "GIF8", 4) != 0)
        return {};
    Palette global{}, local{};
    std::size_t pos = 13;
    const std::uint8_t screenFlags = data[10];
    if ((screenFlags & 0x80) != 0 && !readPalette(data, size, pos, screenFlags & 7, global))
        return {};

    int transparent = -1; // palette index drawn see-through, or none
    for (;;) {
        if (pos >= size || data[pos] == ';')
            return {};
        if (data[pos] == ',')
            break;
        if (data[pos] != '!' || size - pos < 2)
            return {};
        const std::uint8_t label = data[pos + 1];
        pos += 2;
        bool firstBlock = true;
        for (;;) {
            if (pos >= size)
                return {};
            const std::size_t n = data[pos];
            if (n == 0) {
                ++pos;
                break;
            }
            if (size - pos - 1 < n)
                return {};
            if (label == 0xF9 && firstBlock && n > 3)
                transparent = (data[pos + 1] & 1) != 0 ? data[pos + 4] : -1;
            firstBlock = false;
            pos += 1 + n;
        }
    }

    if (size - pos < 10)
        return {};
    const std::uint8_t* descriptor = data + pos + 1;
    const int width = static_cast<int>(core::readLe16(descriptor + 4));
    const int height = static_cast<int>(core::readLe16(descriptor + 6));
    const std::uint8_t flags = descriptor[8];
    pos += 10;
    if (!imageSizeAllowed(width, height))
        return {};
    Palette* active = &global;
    if ((flags & 0x80) != 0) {
        if (!readPalette(data, size, pos, flags & 7, local))
            return {};
        active = &local;
    }
    if (transparent >= 0)
        (*active)[static_cast<std::size_t>(transparent)] = 0;

    if (pos >= size)
        return {};
    const int minCodeSize = data[pos++];
    if (minCodeSize < 1 || minCodeSize > 8)
        return {};
    std::vector<std::uint8_t> joined;
    while (pos < size) {
        const std::size_t n = data[pos++];
        if (n == 0)
            break;
        const std::size_t take = std::min(n, size - pos);
        joined.insert(joined.end(), data + pos, data + pos + take);
        pos += take;
    }

    DecodedImage out(transparent >= 0, width, height, true);
    PixelSink sink(out, *active, width, rowOrder(height, (flags & 0x40) != 0));
    decodeLzw(joined, minCodeSize, sink);
    return out.release();
}

} // namespace nolvar::media
