#include "io/TextHelpers.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/Unicode.h"

namespace nolvar::io {

namespace {

constexpr char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
constexpr char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool isTrimByte(char c) {
    return c == '\0' || c == '\t' || c == '\n' || c == '\v' || c == '\r' || c == ' ';
}
// The set that number texts shed: space and 0x09-0x0D, form feed included.
bool isNumberSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Truncates toward zero, saturating at ±9.2e18; NaN and infinities give 0. Shared by the text
// and the JSON number conversions so both saturate at the same place.
std::int64_t doubleToInt64(double v) {
    if (!std::isfinite(v)) return 0;
    if (v >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    if (v <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
    return static_cast<std::int64_t>(v);
}

// The bytes escapeXml replaces: 1 always, 2 only with apostrophes.
struct XmlSpecialTable {
    unsigned char kind[256] = {};
    constexpr XmlSpecialTable() {
        kind[static_cast<unsigned char>('&')] = 1;
        kind[static_cast<unsigned char>('<')] = 1;
        kind[static_cast<unsigned char>('>')] = 1;
        kind[static_cast<unsigned char>('"')] = 1;
        kind[static_cast<unsigned char>('\'')] = 2;
    }
};
constexpr XmlSpecialTable kXmlSpecial;

std::string escapeXml(std::string_view text, bool apostrophe) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    // Plain stretches go in whole; only the five special characters are replaced.
    const unsigned char stops = apostrophe ? 3 : 1;
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(kXmlSpecial.kind[static_cast<unsigned char>(text[i])] & stops)) continue;
        const char* entity = nullptr;
        switch (text[i]) {
        case '&': entity = "&amp;"; break;
        case '<': entity = "&lt;"; break;
        case '>': entity = "&gt;"; break;
        case '"': entity = "&quot;"; break;
        default: entity = "&apos;"; break;
        }
        out.append(text, plain, i - plain);
        out += entity;
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
    return out;
}

} // namespace

std::string asciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

std::string asciiUpper(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = upperAscii(c);
    return out;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

bool startsWithIgnoreCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && equalsIgnoreCase(text.substr(0, prefix.size()), prefix);
}

std::string_view trimAscii(std::string_view& text) {
    while (!text.empty() && isTrimByte(text.front())) text.remove_prefix(1);
    while (!text.empty() && isTrimByte(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view trimAscii(std::string_view&& text) { return trimAscii(text); }

bool isHexColor6(std::string_view text) {
    if (text.size() != 6) return false;
    for (char c : text) {
        bool hex = isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        if (!hex) return false;
    }
    return true;
}

bool isNumberText(std::string_view& text) {
    while (!text.empty() && isNumberSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isNumberSpace(text.back())) text.remove_suffix(1);

    std::size_t i = 0;
    const std::size_t n = text.size();
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < n && isDigit(text[i])) ++i, ++digits;
    if (i < n && text[i] == '.') {
        ++i;
        while (i < n && isDigit(text[i])) ++i, ++digits;
    }
    if (digits == 0) return false;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        std::size_t expDigits = 0;
        while (i < n && isDigit(text[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    return i == n;
}

bool isNumberText(std::string_view&& text) { return isNumberText(text); }

std::int64_t parseInt64Text(std::string_view text) {
    // The view as isNumberText narrowed it: a form feed at either end must not defeat the
    // conversion of a text that was accepted as a number.
    if (!isNumberText(text)) return 0;
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range) return 0; // 1e999 is infinite, 1e-999 is 0
    if (ec != std::errc() || end != text.data() + text.size()) return 0;
    return doubleToInt64(value);
}

std::optional<std::int32_t> parseInt32(const std::string* text) {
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

std::string base64Encode(std::span<const std::uint8_t> bytes) {
    static constexpr char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        std::uint32_t v = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8) | bytes[i + 2];
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += alphabet[v & 63];
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        std::uint32_t v = std::uint32_t(bytes[i]) << 16;
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t v = (std::uint32_t(bytes[i]) << 16) | (std::uint32_t(bytes[i + 1]) << 8);
        out += alphabet[(v >> 18) & 63];
        out += alphabet[(v >> 12) & 63];
        out += alphabet[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

std::string base64Encode(std::string_view bytes) {
    return base64Encode(std::span<const std::uint8_t>(
        reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string xmlEscape(std::string_view text) { return escapeXml(text, false); }
std::string xmlEscapeApos(std::string_view text) { return escapeXml(text, true); }

std::size_t utf16LengthOfUtf8(std::string_view text) {
    return core::utf16Length(core::utf8ToUtf32(text));
}

bool jsonHasKey(const core::Json& value, std::string_view key) {
    return value.isObject() && value.find(key) != nullptr;
}

bool jsonHasValue(const core::Json& value, std::string_view key) {
    if (!value.isObject()) return false;
    const core::Json* member = value.find(key);
    return member != nullptr && !member->isNull();
}

bool jsonIsEmpty(const core::Json& value) { return value.size() == 0; }

std::int64_t jsonToInt(const core::Json& value) {
    switch (value.getType()) {
    case core::Json::Type::Bool: return value.boolValue ? 1 : 0;
    case core::Json::Type::Number: return doubleToInt64(value.number);
    case core::Json::Type::String: return parseInt64Text(value.string);
    default: return 0;
    }
}

std::string jsonToText(const core::Json& value) {
    switch (value.getType()) {
    case core::Json::Type::Bool: return value.boolValue ? "1" : "";
    case core::Json::Type::Number: {
        const double v = value.number;
        if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15)
            return formatInt(static_cast<std::int64_t>(v)); // -0 gives "0"
        char buffer[64];
        int n = std::snprintf(buffer, sizeof buffer, "%.14G", v);
        return std::string(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    }
    case core::Json::Type::String: return value.string;
    default: return {};
    }
}

bool jsonToBool(const core::Json& value) {
    switch (value.getType()) {
    case core::Json::Type::Bool: return value.boolValue;
    case core::Json::Type::Number: return !(value.number == 0); // NaN is true
    case core::Json::Type::String: return !value.string.empty() && value.string != "0";
    case core::Json::Type::Array: return !value.elements.empty();
    case core::Json::Type::Object: return !value.members.empty();
    default: return false;
    }
}

core::Json mergeJsonObject(const core::Json& base, const core::Json& extra) {
    core::Json result = base.isObject() ? base : core::Json::emptyObject();
    if (!extra.isObject()) return result;
    for (const core::Json::Member& member : extra.objectRef())
        if (result.find(member.key) == nullptr) result.set(member.key, member.value);
    return result;
}

} // namespace nolvar::io
