// Small text and JSON helpers shared by the Word importer and exporter, the HTML and text
// writers, media sniffing and the package reader. Each one fixes a rule that several writers
// rely on to give the same output. Case operations touch only the ASCII letters; every other
// byte, including every byte of 0x80 and above, is left alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/Json.h"

namespace nolvar::io {

std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b);
// An empty prefix gives true.
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix);

// Removes NUL, tab, line feed, vertical tab, carriage return and space (not form feed) at both
// ends. The view passed in is narrowed in place and returned; the rvalue form only returns it.
std::string_view trimAscii(std::string_view& text);
std::string_view trimAscii(std::string_view&& text);

// Exactly six hexadecimal digits, no '#'.
bool isHexColor6(std::string_view text);

// A decimal number: optional sign, digits with at most one '.', optional exponent, with at
// least one digit before or after the point. Space and 0x09-0x0D (form feed included) are
// removed at both ends first; the view passed in is narrowed in place.
bool isNumberText(std::string_view& text);
bool isNumberText(std::string_view&& text);

// A number text truncated toward zero and saturated to 64 bits; 0 for anything that is not a
// number text and for NaN or infinity.
std::int64_t parseInt64Text(std::string_view text);
// parseInt64Text clamped to 32 bits; none for a null pointer or a text that is not a number.
std::optional<std::int32_t> parseInt32(const std::string* text);
std::string formatInt(std::int64_t value);

// Standard-alphabet Base64, padded, no line breaks.
std::string base64Encode(std::span<const std::uint8_t> bytes);
std::string base64Encode(std::string_view bytes);

// Escapes & < > and the double quote; xmlEscapeApos also escapes the apostrophe.
std::string xmlEscape(std::string_view text);
std::string xmlEscapeApos(std::string_view text);

// The UTF-16 length of UTF-8 text, each malformed byte counting as one U+FFFD.
std::size_t utf16LengthOfUtf8(std::string_view text);

// True for an object with a member of that key (a null value counts).
bool jsonHasKey(const core::Json& value, std::string_view key);
// True for an object with a member of that key whose value is not null.
bool jsonHasValue(const core::Json& value, std::string_view key);
// True when the value has no elements and no members: every scalar is empty.
bool jsonIsEmpty(const core::Json& value);
std::int64_t jsonToInt(const core::Json& value);
// Integral numbers below 1e15 as digits, other numbers as "%.14G", true as "1", false, null,
// arrays and objects as the empty text.
std::string jsonToText(const core::Json& value);
bool jsonToBool(const core::Json& value);
// The base object (or an empty one) followed by the members of `extra` whose keys it lacks.
core::Json mergeJsonObject(const core::Json& base, const core::Json& extra);

} // namespace nolvar::io
