#include "media/BmpDecoder.h"

#include "core/ByteOrder.h"
#include "media/DecodedImage.h"

#include <array>
#include <cstring>

namespace nolvar::media {
namespace {

struct BmpMask {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    // False when the set bits are not one contiguous run.
    bool set(std::uint32_t m) noexcept
    {
        mask = m;
        shift = 0;
        max = 0;
        if (m == 0)
            return true;
        while (((m >> shift) & 1) == 0)
            ++shift;
        max = m >> shift;
        return (max & (max + 1)) == 0;
    }

    std::uint8_t channel(std::uint32_t v) const noexcept
    {
        if (mask == 0)
            return 0;
        return static_cast<std::uint8_t>((std::uint64_t((v & mask) >> shift) * 255 + max / 2) / max);
    }
};

} // namespace

juce::Image decodeBmp(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr || size < 26 || data[0] != 'B' || data[1] != 'M')
        return {};
    const std::uint64_t pixelOffset = core::readLe32(data + 10);
    const std::uint32_t headerSize = core::readLe32(data + 14);

    std::int64_t width = 0, height = 0;
    std::uint32_t bits = 0, compression = 0, coloursUsed = 0;
    bool topDown = false;
    std::size_t paletteEntry = 4;
    if (headerSize == 12) {
        width = core::readLe16(data + 18);
        height = core::readLe16(data + 20);
        if (core::readLe16(data + 22) != 1)
            return {};
        bits = core::readLe16(data + 24);
        paletteEntry = 3;
    } else {
        if (headerSize < 40 || headerSize > 124 || size < 14 + std::size_t(headerSize))
            return {};
        width = static_cast<std::int32_t>(core::readLe32(data + 18));
        height = static_cast<std::int32_t>(core::readLe32(data + 22));
        if (core::readLe16(data + 26) != 1)
            return {};
        bits = core::readLe16(data + 28);
        compression = core::readLe32(data + 30);
        coloursUsed = core::readLe32(data + 46);
        if (height < 0) {
            topDown = true;
            height = -height;
        }
    }
    std::uint64_t headersEnd = 14 + std::uint64_t(headerSize);
    if (!imageSizeAllowed(width, height))
        return {};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return {};
    const bool bitFields = compression == 3 || compression == 6;
    if (compression != 0 && !(bitFields && (bits == 16 || bits == 32)))
        return {};

    BmpMask red, green, blue, alpha;
    if (bitFields) {
        if (headerSize == 40) {
            const std::uint64_t masks = compression == 6 ? 4 : 3;
            if (headersEnd + masks * 4 > size)
                return {};
            headersEnd += masks * 4;
        } else if (headerSize < (compression == 6 ? 56u : 52u)) {
            return {};
        }
        const bool withAlpha = compression == 6 || headerSize >= 56;
        if (!red.set(core::readLe32(data + 54)) || !green.set(core::readLe32(data + 58)) || !blue.set(core::readLe32(data + 62))
            || !alpha.set(withAlpha ? core::readLe32(data + 66) : 0))
            return {};
        if (red.mask == 0 || green.mask == 0 || blue.mask == 0)
            return {};
    } else if (bits == 16) {
        red.set(0x7C00);
        green.set(0x03E0);
        blue.set(0x001F);
    } else if (bits == 32) {
        red.set(0xFF0000);
        green.set(0xFF00);
        blue.set(0xFF);
    }
    if (bits == 16) {
        for (const BmpMask* m : {&red, &green, &blue, &alpha})
            if (m->mask > 0xFFFF)
                return {};
    }

    std::array<std::uint32_t, 256> palette{};
    std::uint32_t paletteCount = 0;
    if (bits <= 8) {
        const std::uint32_t full = 1u << bits;
        paletteCount = coloursUsed != 0 ? coloursUsed : full;
        if (paletteCount > full || headersEnd + std::uint64_t(paletteCount) * paletteEntry > size)
            return {};
        for (std::uint32_t i = 0; i < paletteCount; ++i) {
            const std::uint8_t* e = data + headersEnd + i * paletteEntry;
            palette[i] = 0xFF000000u | (std::uint32_t(e[2]) << 16) | (std::uint32_t(e[1]) << 8) | e[0];
        }
    }

    const std::uint64_t stride = ((std::uint64_t(bits) * std::uint64_t(width) + 31) / 32) * 4;
    const std::uint64_t lastRow = (std::uint64_t(bits) * std::uint64_t(width) + 7) / 8;
    if (pixelOffset < headersEnd || pixelOffset > size)
        return {};
    if (size - pixelOffset < lastRow + std::uint64_t(height - 1) * stride)
        return {};

    const bool hasAlpha = alpha.mask != 0;
    DecodedImage out(hasAlpha, static_cast<int>(width), static_cast<int>(height), hasAlpha);
    const int w = static_cast<int>(width);
    for (std::int64_t r = 0; r < height; ++r) {
        const std::uint8_t* row = data + pixelOffset + std::uint64_t(r) * stride;
        const int y = static_cast<int>(topDown ? r : height - 1 - r);
        switch (bits) {
        case 1:
        case 4:
        case 8: {
            const std::uint32_t valueMask = (1u << bits) - 1;
            for (int x = 0; x < w; ++x) {
                const std::size_t bit = std::size_t(x) * bits;
                const std::uint32_t index = (row[bit >> 3] >> (8 - bits - (bit & 7))) & valueMask;
                out.putArgb(x, y, index < paletteCount ? palette[index] : 0xFF000000u);
            }
            break;
        }
        case 24:
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p = row + std::size_t(x) * 3;
                out.putArgb(x, y, 0xFF000000u | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[1]) << 8) | p[0]);
            }
            break;
        default:
            for (int x = 0; x < w; ++x) {
                const std::uint32_t v = bits == 16 ? core::readLe16(row + std::size_t(x) * 2) : core::readLe32(row + std::size_t(x) * 4);
                out.put(x, y, red.channel(v), green.channel(v), blue.channel(v),
                        hasAlpha ? alpha.channel(v) : std::uint8_t(255));
            }
        }
    }
    return out.release();
}

juce::Image decodeDib(const std::uint8_t* data, std::size_t size)
{
    if (data == nullptr)
        return {};
    return decodeBmp(data, size);
}

} // namespace nolvar::media
