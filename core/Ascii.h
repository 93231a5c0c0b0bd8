// ASCII text primitives: case mapping, case-blind comparison, byte classes and trimming.
// Only the ASCII letters change case; every other byte, including every byte of 0x80 and
// above, is left alone, so UTF-8 text passes through unharmed. Nothing here depends on the C
// locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nolvar::core {

constexpr char toLowerAscii(char c) noexcept { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr char toUpperAscii(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

constexpr bool isAsciiLetter(char c) noexcept { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
constexpr bool isAsciiDigit(char c) noexcept { return c >= '0' && c <= '9'; }
constexpr bool isAsciiHexDigit(char c) noexcept {
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}
// Space and 0x09-0x0D (tab, line feed, vertical tab, form feed, carriage return): the C
// locale's white space.
constexpr bool isAsciiSpace(char c) noexcept { return c == ' ' || (c >= '\t' && c <= '\r'); }

std::string asciiLower(std::string_view text);
std::string asciiUpper(std::string_view text);
bool equalsIgnoreCase(std::string_view a, std::string_view b) noexcept;
// An empty prefix gives true.
bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) noexcept;

// The bytes that the C locale counts as white space (isAsciiSpace).
inline constexpr std::string_view kAsciiSpace = " \t\n\v\f\r";

// `text` without the bytes of `set` at either end.
constexpr std::string_view trimBytes(std::string_view text, std::string_view set) noexcept {
    while (!text.empty() && set.find(text.front()) != std::string_view::npos) text.remove_prefix(1);
    while (!text.empty() && set.find(text.back()) != std::string_view::npos) text.remove_suffix(1);
    return text;
}

// Without the C locale's white space (kAsciiSpace) at either end.
constexpr std::string_view trimAsciiSpace(std::string_view text) noexcept { return trimBytes(text, kAsciiSpace); }

// Removes NUL, tab, line feed, vertical tab, carriage return and space (not form feed) at both
// ends: the set the Word and HTML writers shed from attribute values. The view passed in is
// narrowed in place and returned; the rvalue form only returns it.
std::string_view trimAscii(std::string_view& text) noexcept;
std::string_view trimAscii(std::string_view&& text) noexcept;

} // namespace nolvar::core
