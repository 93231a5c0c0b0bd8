// Small text operations shared by the command handlers' reports and messages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace nolvar::cli {

// "1 word", "0 words", "-1 words".
std::string pluralCount(std::int32_t count, std::string_view singular, std::string_view plural);

// The path as valid UTF-8, ": " and the message.
std::string withPathPrefix(const std::filesystem::path& path, std::string_view message);

// The text itself when it is valid UTF-8; otherwise each invalid byte becomes U+FFFD.
std::string validUtf8(std::string_view text);

// "%.*f", then trailing zeros and a trailing "." dropped; "-0" becomes "0".
std::string formatDecimal(double value, int decimals);

// Rounded to the given decimals, halves away from zero.
double roundDecimals(double value, int decimals);

// Code points of well-formed UTF-8 (bytes that are not continuation bytes).
std::size_t utf8Length(std::string_view text);

} // namespace nolvar::cli
