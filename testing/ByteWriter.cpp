#include "testing/ByteWriter.h"

#include <cstring>

namespace nolvar::test {

Bytes toBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string toText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

ByteWriter& ByteWriter::u8(std::uint32_t v)
{
    bytes.push_back(static_cast<std::uint8_t>(v));
    return *this;
}

ByteWriter& ByteWriter::u16(std::uint32_t v)
{
    bytes.push_back(static_cast<std::uint8_t>(v));
    bytes.push_back(static_cast<std::uint8_t>(v >> 8));
    return *this;
}

ByteWriter& ByteWriter::u24(std::uint32_t v)
{
    return u16(v & 0xFFFF).u8(v >> 16);
}

ByteWriter& ByteWriter::be16(std::uint32_t v)
{
    return u8(v >> 8).u8(v);
}

ByteWriter& ByteWriter::be32(std::uint32_t v)
{
    return be16(v >> 16).be16(v & 0xFFFF);
}

ByteWriter& ByteWriter::fill(std::size_t count, std::uint8_t value)
{
    bytes.insert(bytes.end(), count, value);
    return *this;
}

ByteWriter& ByteWriter::u32(std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    return *this;
}

ByteWriter& ByteWriter::f32(float v)
{
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    return u32(bits);
}

ByteWriter& ByteWriter::raw(const Bytes& more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

ByteWriter& ByteWriter::raw(std::string_view more)
{
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

ByteWriter& ByteWriter::utf16(const std::u16string& text)
{
    for (char16_t c : text)
        u16(c);
    return *this;
}

ByteWriter& ByteWriter::padTo(std::size_t multiple)
{
    while (bytes.size() % multiple != 0)
        bytes.push_back(0);
    return *this;
}

void ByteWriter::put16At(std::size_t offset, std::uint32_t v)
{
    bytes[offset] = static_cast<std::uint8_t>(v);
    bytes[offset + 1] = static_cast<std::uint8_t>(v >> 8);
}

void ByteWriter::put32At(std::size_t offset, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

} // namespace nolvar::test
