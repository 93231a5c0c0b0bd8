// Numbers written as text: the grammar the Word and HTML writers accept for a number held in a
// string, its conversion to whole numbers, and the whole-number form they write.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace nolvar::core {

// A decimal number: optional sign, digits with at most one '.', optional exponent, with at
// least one digit before or after the point. Space and 0x09-0x0D (form feed included) are
// removed at both ends first; the view passed in is narrowed in place.
bool isNumberText(std::string_view& text);
bool isNumberText(std::string_view&& text);

// Truncates toward zero, saturating at ±9.2e18; NaN and infinities give 0.
std::int64_t truncateToInt64(double value) noexcept;

// A number text truncated toward zero and saturated to 64 bits; 0 for anything that is not a
// number text and for NaN or infinity.
std::int64_t parseInt64Text(std::string_view text);
// parseInt64Text clamped to 32 bits; none for a null pointer or a text that is not a number.
std::optional<std::int32_t> parseInt32(const std::string_view* text);
std::string formatInt(std::int64_t value);

// Exactly six hexadecimal digits, no '#'.
bool isHexColor6(std::string_view text) noexcept;

} // namespace nolvar::core
