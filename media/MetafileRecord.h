// The bytes of one metafile record. Metafiles come from anywhere, so every field is read with a
// bounds test: a field that does not lie wholly inside the record reads as 0. Offsets and lengths
// are 64-bit so that offset + count × size products computed by callers cannot wrap.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "core/ByteOrder.h"

namespace nolvar::media {

class RecordBytes {
public:
    RecordBytes() = default;
    RecordBytes(const std::uint8_t* data, std::size_t size) noexcept : data_(size ? data : nullptr), size_(data ? size : 0) {}

    const std::uint8_t* data() const noexcept { return data_; }
    std::size_t size() const noexcept { return size_; }

    // True when length bytes from offset lie inside the record.
    bool has(std::uint64_t offset, std::uint64_t length) const noexcept
    {
        return offset <= size_ && length <= size_ - offset;
    }

    // The bytes from offset to the end (empty when offset is past it).
    RecordBytes from(std::uint64_t offset) const noexcept
    {
        if (offset >= size_)
            return {};
        return {data_ + offset, static_cast<std::size_t>(size_ - offset)};
    }

    std::uint8_t u8(std::uint64_t offset) const noexcept { return has(offset, 1) ? data_[offset] : 0; }
    std::uint16_t u16(std::uint64_t offset) const noexcept
    {
        if (!has(offset, 2))
            return 0;
        return static_cast<std::uint16_t>(core::readLe16(data_ + offset));
    }
    std::int16_t i16(std::uint64_t offset) const noexcept { return static_cast<std::int16_t>(u16(offset)); }
    std::uint32_t u32(std::uint64_t offset) const noexcept
    {
        if (!has(offset, 4))
            return 0;
        return core::readLe32(data_ + offset);
    }
    std::int32_t i32(std::uint64_t offset) const noexcept { return static_cast<std::int32_t>(u32(offset)); }
    float f32(std::uint64_t offset) const noexcept
    {
        const std::uint32_t bits = u32(offset);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // A COLORREF (red in the low byte, then green and blue) as an opaque colour.
    juce::Colour colorRef(std::uint64_t offset) const noexcept
    {
        const std::uint32_t v = u32(offset);
        return juce::Colour(static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8),
                            static_cast<std::uint8_t>(v >> 16));
    }

private:
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
};

} // namespace nolvar::media
