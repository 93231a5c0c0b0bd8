#include "io/HtmlWriter.h"

#include "model/Color.h"

#include <charconv>

namespace nolvar::io {
namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// "\3b " style: the trailing space ends the escape, so the next character cannot be read as
// one more hexadecimal digit.
void appendCssEscape(std::string& out, unsigned char byte) {
    out += '\\';
    if (byte >= 0x10) out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xF];
    out += ' ';
}

} // namespace

std::string cssPx(double pixels) {
    // to_chars is locale-independent, unlike printf; the text is cut to 31 characters as a
    // 32-byte printf buffer would cut it.
    char buffer[400];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, pixels, std::chars_format::fixed, 2);
    std::string text = ec == std::errc() ? std::string(buffer, end) : std::string();
    if (text.size() > 31) text.resize(31);
    if (text.find('.') != std::string::npos) {
        while (!text.empty() && text.back() == '0') text.pop_back();
        if (!text.empty() && text.back() == '.') text.pop_back();
    }
    if (text == "-0") text = "0";
    return text + "px";
}

std::string twipsToCssPx(double twips) { return cssPx(twips / 1440.0 * 96.0); }

std::string cssColor(std::string_view text) {
    const auto color = model::parseColor(text);
    return color ? model::formatColor(*color, true) : std::string();
}

std::string cssFontFamily(std::string_view family) {
    std::string out = "'";
    for (const char c : family) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\'': case '"': case ';': case '<': case '>': case '\\': continue;
        default: break;
        }
        // A line break would end the CSS string early and let the rest of the name be read as
        // declarations.
        if (byte < 0x20 || byte == 0x7F) {
            appendCssEscape(out, byte);
            continue;
        }
        out += c;
    }
    out += "', sans-serif";
    return out;
}

std::string cssWord(std::string_view word) {
    std::string out;
    out.reserve(word.size());
    for (const char c : word) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || byte >= 0x80;
        if (plain) out += c;
        else appendCssEscape(out, byte);
    }
    return out;
}

} // namespace nolvar::io
