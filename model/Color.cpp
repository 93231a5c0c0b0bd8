/*
 * Turns colour text into a packed 32-bit value and back. parseColor normalizes the text once and
 * then tries the notations in a fixed order: "#" hex, bare six-digit hex, the name table, and last
 * the rgb()/rgba() form. Text that fits none of them yields an empty optional, not an error, and
 * the string and JSON variants end in the same function. formatColor goes the other way but writes
 * no alpha, so a translucent colour does not survive the round trip.
 */
#include "model/Color.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "core/Ascii.h"

namespace nolvar::model {

// Names must be in lower case, because parseColor compares them with lower-cased text.
// "transparent" is the one entry whose alpha is 0.
const NamedColor namedColors[19] = {
    {"black", 0xFF000000u},   {"silver", 0xFFC0C0C0u}, {"gray", 0xFF808080u},    {"grey", 0xFF808080u},
    {"white", 0xFFFFFFFFu},   {"maroon", 0xFF800000u}, {"red", 0xFFFF0000u},     {"purple", 0xFF800080u},
    {"fuchsia", 0xFFFF00FFu}, {"green", 0xFF008000u},  {"lime", 0xFF00FF00u},    {"olive", 0xFF808000u},
    {"yellow", 0xFFFFFF00u},  {"navy", 0xFF000080u},   {"blue", 0xFF0000FFu},    {"teal", 0xFF008080u},
    {"aqua", 0xFF00FFFFu},    {"orange", 0xFFFFA500u}, {"transparent", 0x00000000u},
};

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint32_t clampByte(double v) {
    // Rounds halves up, so 127.5 becomes 128.
    const double r = std::floor(v + 0.5);
    // Written as a negation so that NaN also ends up as 0. Both range checks come before the cast,
    // because converting an out-of-range double to an integer is undefined.
    if (!(r > 0)) return 0;
    if (r > 255) return 255;
    return static_cast<std::uint32_t>(r);
}

// One component of an rgb() list: white space removed, an optional trailing '%', then a
// complete decimal number.
std::optional<double> readComponent(std::string_view piece, bool& percent) {
    std::string text;
    for (char c : piece) {
        // Inner white space goes too, so "40 %" reads as "40%".
        if (!core::isAsciiSpace(c)) text.push_back(c);
    }
    if (text.empty()) return std::nullopt;
    percent = text.back() == '%';
    if (percent) text.pop_back();
    if (text.empty()) return std::nullopt;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    // Requiring ptr == end refuses trailing text such as "12px"; isfinite refuses "inf" and "nan",
    // which from_chars accepts.
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

} // namespace

std::string trimLower(std::string_view text) { return core::asciiLower(core::trimAsciiSpace(text)); }

std::optional<ColorValue> parseHexColor(std::string_view digits) noexcept {
    if (digits.size() != 6 && digits.size() != 3) return std::nullopt;
    std::uint32_t rgb = 0;
    for (char c : digits) {
        const int v = hexValue(c);
        if (v < 0) return std::nullopt;
        // Six digits shift in 4 bits each. In the short form each digit stands for a doubled one,
        // and v * 17 does that: "f80" gives 0xFF, 0x88, 0x00, the same as "ff8800".
        rgb = digits.size() == 6 ? (rgb << 4) | static_cast<std::uint32_t>(v)
                                 : (rgb << 8) | static_cast<std::uint32_t>(v * 17);
    }
    return 0xFF000000u | rgb;
}

std::optional<ColorValue> parseRgbColor(std::string_view text) noexcept {
    // The strings built in readComponent can throw when memory runs out; in a noexcept function
    // that would end the program, so it becomes "no colour".
    try {
        const std::size_t open = text.find('(');
        const std::size_t close = text.rfind(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;
        const std::string_view fn = text.substr(0, open);
        // The name must touch the parenthesis: "rgb (1,2,3)" is refused.
        if (fn != "rgb" && fn != "rgba") return std::nullopt;
        std::string_view args = text.substr(open + 1, close - open - 1);
        if (args.empty()) return std::nullopt;

        // Alpha starts at 1, so three components give an opaque colour under either function name.
        double channels[4] = {0, 0, 0, 1};
        int count = 0;
        while (count < 4) {
            // Only a comma or a slash separates. "rgb(1 2 3)" is one component, read as 123, and
            // fails the count check below.
            const std::size_t sep = args.find_first_of(",/");
            const std::string_view piece = args.substr(0, sep);
            bool percent = false;
            const std::optional<double> v = readComponent(piece, percent);
            if (!v) return std::nullopt;
            // A percentage scales to 0..255 for a colour and to 0..1 for alpha: 40% is 102 as red
            // but 0.4 as alpha.
            channels[count] = percent ? (count < 3 ? *v * 2.55 : *v / 100.0) : *v;
            ++count;
            if (sep == std::string_view::npos) break;
            args.remove_prefix(sep + 1);
            // A separator right before the closing parenthesis is tolerated; an empty piece
            // between two separators is not.
            if (args.empty()) break;
        }
        if (count < 3) return std::nullopt;

        double alpha = channels[3];
        if (alpha < 0) alpha = 0;
        if (alpha > 1) alpha = 1;
        // Alpha 0.5 becomes 127.5 and rounds to 0x80.
        const std::uint32_t a = clampByte(alpha * 255);
        return (a << 24) | (clampByte(channels[0]) << 16) | (clampByte(channels[1]) << 8) | clampByte(channels[2]);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<ColorValue> parseColor(std::string_view raw) noexcept {
    try {
        const std::string text = trimLower(raw);
        // These words mean that no colour is set, unlike "transparent", which returns the value 0.
        if (text.empty() || text == "auto" || text == "none") return std::nullopt;
        if (text.front() == '#') return parseHexColor(std::string_view(text).substr(1));
        if (text.size() == 6) {
            // Six-letter names such as "silver" fail as hex and go on to the table. Three bare
            // digits are not tried as hex, so "fff" without "#" gives no colour.
            if (auto hex = parseHexColor(text)) return hex;
        }
        for (const NamedColor& named : namedColors) {
            if (named.name == text) return named.value;
        }
        if (text.size() > 2 && text.starts_with("rgb")) return parseRgbColor(text);
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<ColorValue> parseColorString(const std::string& text) noexcept { return parseColor(text); }

std::optional<ColorValue> parseColorJson(const core::Json& value) noexcept {
    if (!value.isString()) return std::nullopt;
    return parseColor(value.stringRef());
}

std::string formatColor(ColorValue color, bool withHash) {
    char buf[16];
    // The mask keeps alpha from adding digits: 0x80FF0000 is written as "FF0000".
    std::snprintf(buf, sizeof buf, withHash ? "#%06X" : "%06X", static_cast<unsigned>(color & 0xFFFFFFu));
    return buf;
}

} // namespace nolvar::model
