// Escaping text for XML and HTML attribute values and content.
#pragma once

#include <string>
#include <string_view>

namespace nolvar::io {

// Escapes & < > and the double quote; xmlEscapeApos also escapes the apostrophe.
std::string xmlEscape(std::string_view text);
std::string xmlEscapeApos(std::string_view text);

// Appends xmlEscape(utf16ToUtf8(text)) to `out` without either copy: UTF-8, a lone surrogate
// as U+FFFD, & < > and the double quote escaped.
void appendXmlEscaped(std::u16string_view text, std::string& out);

} // namespace nolvar::io
