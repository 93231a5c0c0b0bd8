// Standard-alphabet Base64 (RFC 4648), padded, no line breaks: pictures inlined in HTML.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace nolvar::io {

std::string base64Encode(std::span<const std::uint8_t> bytes);
std::string base64Encode(std::string_view bytes);

} // namespace nolvar::io
