// Generated RGB pictures for the benchmarks' documents: every seed gives its own bytes, so no two
// pictures of a document share a file, and every run writes the same ones.
#pragma once

#include <cstdint>
#include <vector>

#include <zlib.h>

namespace nolvar::bench {

// A `width` x `height` 8-bit RGB PNG of colour ramps that depend on `seed`.
inline std::vector<std::uint8_t> pngPicture(std::uint32_t seed, int width = 48, int height = 48) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&](const char* type, const std::vector<std::uint8_t>& data) {
        const auto size = static_cast<std::uint32_t>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(size >> shift));
        std::vector<std::uint8_t> body(type, type + 4);
        body.insert(body.end(), data.begin(), data.end());
        png.insert(png.end(), body.begin(), body.end());
        const auto crc = static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size())));
        for (int shift = 24; shift >= 0; shift -= 8) png.push_back(static_cast<std::uint8_t>(crc >> shift));
    };
    const auto byte = [](auto value, int shift) { return static_cast<std::uint8_t>(static_cast<std::uint32_t>(value) >> shift); };
    chunk("IHDR", {byte(width, 24), byte(width, 16), byte(width, 8), byte(width, 0), byte(height, 24), byte(height, 16),
                   byte(height, 8), byte(height, 0), 8, 2, 0, 0, 0});
    std::vector<std::uint8_t> rows;
    rows.reserve(static_cast<std::size_t>(height) * (1 + 3 * static_cast<std::size_t>(width)));
    for (int y = 0; y < height; ++y) {
        rows.push_back(0);
        for (int x = 0; x < width; ++x) {
            rows.push_back(static_cast<std::uint8_t>(x * 5 + seed * 37));
            rows.push_back(static_cast<std::uint8_t>(y * 5 + seed * 11));
            rows.push_back(static_cast<std::uint8_t>((x ^ y) + seed));
        }
    }
    std::vector<std::uint8_t> packed(compressBound(static_cast<uLong>(rows.size())));
    uLongf packedSize = static_cast<uLongf>(packed.size());
    compress(packed.data(), &packedSize, rows.data(), static_cast<uLong>(rows.size()));
    packed.resize(packedSize);
    chunk("IDAT", packed);
    chunk("IEND", {});
    return png;
}

} // namespace nolvar::bench
