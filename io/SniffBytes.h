// Bounds-free readers of fixed-width integers for the media probes, by offset into the probed
// bytes. Callers check the length before every read; the probes keep those checks next to the
// reads they protect.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/ByteOrder.h"

namespace nolvar::io::sniff {

using Bytes = std::span<const std::uint8_t>;

inline std::uint32_t le16(Bytes b, std::size_t at) { return core::readLe16(b.data() + at); }
inline std::uint32_t le24(Bytes b, std::size_t at) { return core::readLe24(b.data() + at); }
inline std::uint32_t le32(Bytes b, std::size_t at) { return core::readLe32(b.data() + at); }
inline std::int32_t sle16(Bytes b, std::size_t at) { return static_cast<std::int16_t>(le16(b, at)); }
inline std::int32_t sle32(Bytes b, std::size_t at) { return static_cast<std::int32_t>(le32(b, at)); }
inline std::uint32_t be16(Bytes b, std::size_t at) { return core::readBe16(b.data() + at); }
inline std::uint32_t be32(Bytes b, std::size_t at) { return core::readBe32(b.data() + at); }

inline bool hasText(Bytes b, std::size_t at, const char* text, std::size_t length) {
    if (b.size() < at || b.size() - at < length) return false;
    for (std::size_t i = 0; i < length; ++i)
        if (b[at + i] != static_cast<std::uint8_t>(text[i])) return false;
    return true;
}

} // namespace nolvar::io::sniff
