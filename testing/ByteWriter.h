// Builds binary fixtures field by field, little-endian (the byte order of ZIP, BMP, EMF and WMF)
// unless a field says big-endian (PNG, JPEG).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::test {

using Bytes = std::vector<std::uint8_t>;

Bytes toBytes(std::string_view text);
std::string toText(const Bytes& bytes);

struct ByteWriter {
    Bytes bytes;
    ByteWriter& u8(std::uint32_t v);
    ByteWriter& u16(std::uint32_t v);
    ByteWriter& u24(std::uint32_t v);
    ByteWriter& i16(std::int32_t v) { return u16(static_cast<std::uint16_t>(v)); }
    ByteWriter& u32(std::uint32_t v);
    ByteWriter& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    ByteWriter& f32(float v);
    ByteWriter& be16(std::uint32_t v);
    ByteWriter& be32(std::uint32_t v);
    ByteWriter& fill(std::size_t count, std::uint8_t value = 0);
    ByteWriter& raw(const Bytes& more);
    ByteWriter& raw(std::string_view more);
    ByteWriter& utf16(const std::u16string& text);
    ByteWriter& padTo(std::size_t multiple);
    std::size_t size() const { return bytes.size(); }
    operator const Bytes&() const { return bytes; }
    operator std::span<const std::uint8_t>() const { return bytes; }
    // Overwrites a field already written (a size or count known only at the end).
    void put16At(std::size_t offset, std::uint32_t v);
    void put32At(std::size_t offset, std::uint32_t v);
};

} // namespace nolvar::test
