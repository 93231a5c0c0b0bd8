// Fixed-width integers read from bytes in little-endian or big-endian order. The readers do
// not check bounds: each caller checks the length before the read it protects (the media
// probes and decoders keep those checks beside their reads; MetafileRecord wraps them in its
// own bounds-checked accessors).
#pragma once

#include <cstdint>

namespace nolvar::core {

constexpr std::uint32_t readLe16(const std::uint8_t* p) noexcept {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8);
}
constexpr std::uint32_t readLe24(const std::uint8_t* p) noexcept {
    return readLe16(p) | (std::uint32_t(p[2]) << 16);
}
constexpr std::uint32_t readLe32(const std::uint8_t* p) noexcept {
    return readLe24(p) | (std::uint32_t(p[3]) << 24);
}
constexpr std::uint32_t readBe16(const std::uint8_t* p) noexcept {
    return (std::uint32_t(p[0]) << 8) | std::uint32_t(p[1]);
}
constexpr std::uint32_t readBe32(const std::uint8_t* p) noexcept {
    return (readBe16(p) << 16) | readBe16(p + 2);
}

} // namespace nolvar::core
