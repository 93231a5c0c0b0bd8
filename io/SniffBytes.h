// Bounds-free readers of fixed-width integers for the media probes. Callers check the length
// before every read; the probes keep those checks next to the reads they protect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace nolvar::io::sniff {

using Bytes = std::span<const std::uint8_t>;

inline std::uint32_t le16(Bytes b, std::size_t at) {
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8);
}
inline std::uint32_t le24(Bytes b, std::size_t at) {
    return le16(b, at) | (std::uint32_t(b[at + 2]) << 16);
}
inline std::uint32_t le32(Bytes b, std::size_t at) {
    return le24(b, at) | (std::uint32_t(b[at + 3]) << 24);
}
inline std::int32_t sle16(Bytes b, std::size_t at) { return static_cast<std::int16_t>(le16(b, at)); }
inline std::int32_t sle32(Bytes b, std::size_t at) { return static_cast<std::int32_t>(le32(b, at)); }
inline std::uint32_t be16(Bytes b, std::size_t at) {
    return (std::uint32_t(b[at]) << 8) | std::uint32_t(b[at + 1]);
}
inline std::uint32_t be32(Bytes b, std::size_t at) { return (be16(b, at) << 16) | be16(b, at + 2); }

inline bool hasText(Bytes b, std::size_t at, const char* text, std::size_t length) {
    if (b.size() < at || b.size() - at < length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (b[at + i] != static_cast<std::uint8_t>(text[i])) return false;
    return true;
}

} // namespace nolvar::io::sniff
