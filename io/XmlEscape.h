// Escaping text for XML and HTML attribute values and content.
#pragma once

#include <string>
#include <string_view>

namespace nolvar::io {

// Escapes & < > and the double quote; xmlEscapeApos also escapes the apostrophe.
std::string xmlEscape(std::string_view text);
std::string xmlEscapeApos(std::string_view text);

} // namespace nolvar::io
