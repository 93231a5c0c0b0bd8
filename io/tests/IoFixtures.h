// Small helpers shared by the opening and saving tests: tiny images and byte views.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "testing/ByteWriter.h"
#include "testing/Shell.h"

namespace nolvar::test {

using ByteList = Bytes;

inline std::span<const std::uint8_t> viewOf(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A GIF header of the given pixel size; `tail` varies the bytes without changing the size, so
// two pictures of the same byte count can differ.
inline ByteList makeGif(int width, int height, std::string_view tail = "xyz") {
    ByteWriter gif;
    gif.raw("GIF89a").u16(static_cast<std::uint32_t>(width)).u16(static_cast<std::uint32_t>(height));
    gif.u8(0).u8(0).u8(0); // no global colour table
    gif.raw(tail);
    return gif.bytes;
}

} // namespace nolvar::test
