// Standard-alphabet Base64 (RFC 4648), padded, no line breaks: pictures inlined in HTML.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nolvar::io {

// The length of the text that `size` bytes encode to.
constexpr std::size_t base64Size(std::size_t size) { return (size + 2) / 3 * 4; }

std::string base64Encode(std::span<const std::uint8_t> bytes);
std::string base64Encode(std::string_view bytes);
// The same text appended to `out`, without a string of its own.
void appendBase64(std::span<const std::uint8_t> bytes, std::string& out);

} // namespace nolvar::io
