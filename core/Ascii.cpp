/*
 * Case mapping and comparison go byte by byte through the header's constexpr helpers, so a result
 * keeps its input's length and unequal sizes settle a comparison at once. The trimming functions
 * copy nothing and return views into the caller's text.
 */
#include "core/Ascii.h"

namespace nolvar::core {

namespace {

// The set trimAscii sheds; the NUL needs the explicit length.
constexpr std::string_view kTrimAsciiSet("\0\t\n\v\r ", 6);

} // namespace

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toLowerAscii(c);
    return out;
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = toUpperAscii(c);
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (toLowerAscii(a[i]) != toLowerAscii(b[i])) return false;
    return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) noexcept {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string_view trimAscii(std::string_view& text) noexcept {
    text = trimBytes(text, kTrimAsciiSet);
    return text;
}

// The named parameter is an lvalue here, so this picks the overload above.
std::string_view trimAscii(std::string_view&& text) noexcept { return trimAscii(text); }

} // namespace nolvar::core
