#include "core/NumberText.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "core/Ascii.h"

namespace nolvar::core {

bool isNumberText(std::string_view& text) {
    text = trimAsciiSpace(text);

    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && isAsciiDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isAsciiDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && isAsciiDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}

bool isNumberText(std::string_view&& text) { return isNumberText(text); }

std::int64_t truncateToInt64(double v) noexcept {
    if (!std::isfinite(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

std::int64_t parseInt64Text(std::string_view text) {
    // The view as isNumberText narrowed it: a form feed at either end must not defeat the
    // conversion of a text that was accepted as a number.
    if (!isNumberText(text)) return 0;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) return 0; // 1e999 is infinite, 1e-999 is 0
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return truncateToInt64(value);
}

std::optional<std::int32_t> parseInt32(const std::string_view* text) {
    if (text == nullptr || !isNumberText(std::string_view(*text))) return std::nullopt;
    std::int64_t v = parseInt64Text(*text);
    if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
    if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

std::string formatInt(std::int64_t value) {
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    (void)ec;
    return std::string(buffer, end);
}

bool isHexColor6(std::string_view text) noexcept {
    if (text.size() != 6) return false;
    for (char c : text)
        if (!isAsciiHexDigit(c)) return false;
    return true;
}

} // namespace nolvar::core
