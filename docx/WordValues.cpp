#include "docx/WordValues.h"

#include "core/Unicode.h"
#include "io/TextHelpers.h"

#include <array>
#include <climits>
#include <cmath>
#include <cstdint>

namespace nolvar::docx {

namespace {

struct HighlightRow {
    std::string_view name;
    int red, green, blue;
};

// The order decides ties in highlightName.
constexpr std::array<HighlightRow, 16> kHighlights{{
    {"black", 0x00, 0x00, 0x00},       {"blue", 0x00, 0x00, 0xFF},
    {"cyan", 0x00, 0xFF, 0xFF},        {"darkBlue", 0x00, 0x00, 0x80},
    {"darkCyan", 0x00, 0x80, 0x80},    {"darkGray", 0x80, 0x80, 0x80},
    {"darkGreen", 0x00, 0x80, 0x00},   {"darkMagenta", 0x80, 0x00, 0x80},
    {"darkRed", 0x80, 0x00, 0x00},     {"darkYellow", 0x80, 0x80, 0x00},
    {"green", 0x00, 0xFF, 0x00},       {"lightGray", 0xC0, 0xC0, 0xC0},
    {"magenta", 0xFF, 0x00, 0xFF},     {"red", 0xFF, 0x00, 0x00},
    {"white", 0xFF, 0xFF, 0xFF},       {"yellow", 0xFF, 0xFF, 0x00},
}};

struct BuiltInStyle {
    std::string_view id;
    std::string_view wordName;
};

constexpr std::array<BuiltInStyle, 16> kBuiltInStyles{{
    {"Normal", "Normal"},       {"NoSpacing", "No Spacing"}, {"Title", "Title"},
    {"Subtitle", "Subtitle"},   {"Quote", "Quote"},          {"Emphasis", "Emphasis"},
    {"Strong", "Strong"},       {"Heading1", "heading 1"},   {"Heading2", "heading 2"},
    {"Heading3", "heading 3"},  {"Heading4", "heading 4"},   {"Heading5", "heading 5"},
    {"Heading6", "heading 6"},  {"Heading7", "heading 7"},   {"Heading8", "heading 8"},
    {"Heading9", "heading 9"},
}};

struct SymbolRow {
    std::uint8_t code;
    char32_t c;
};

constexpr std::array<SymbolRow, 10> kSymbolTable{{
    {0xB7, U'\u2022'}, {0xA8, U'\u25C6'}, {0xAE, U'\u2192'}, {0xDE, U'\u21D2'}, {0xA7, U'\u2663'},
    {0xA9, U'\u2665'}, {0xAA, U'\u2660'}, {0xB0, U'\u00B0'}, {0xD7, U'\u00B7'}, {0x2D, U'\u2212'},
}};

constexpr std::array<SymbolRow, 28> kWingdingsTable{{
    {0x6C, U'\u25CF'}, {0x6D, U'\u274D'}, {0x6E, U'\u25A0'}, {0x6F, U'\u25A1'}, {0x70, U'\u25FB'},
    {0x71, U'\u2751'}, {0x72, U'\u2752'}, {0x73, U'\u25C6'}, {0x74, U'\u2756'}, {0x75, U'\u25C6'},
    {0x76, U'\u2756'}, {0x77, U'\u25C7'}, {0x9F, U'\u2022'}, {0xA7, U'\u25AA'}, {0xA8, U'\u25AB'},
    {0xB2, U'\u2610'}, {0xD8, U'\u27A2'}, {0xE0, U'\u21E8'}, {0xE8, U'\u2794'}, {0xF0, U'\u21E8'},
    {0xFC, U'\u2713'}, {0xFD, U'\u2717'}, {0xFE, U'\u2611'}, {0xFF, U'\u2612'}, {0x4A, U'\u263A'},
    {0x4C, U'\u2639'}, {0x3F, U'\u270D'}, {0x2B, U'\u2708'},
}};

constexpr char32_t kBullet = U'\u2022';

// What the Symbol font draws at each code from 0x20, as Unicode (0: nothing with a meaning of
// its own, such as the pieces of large brackets). Bullets take the table above first; a
// Greek letter or an operator written with the font keeps its meaning instead of turning
// into a bullet.
constexpr std::array<char16_t, 224> kSymbolEncoding{{
    /* 20 */ 0x0000, 0x0021, 0x2200, 0x0023, 0x2203, 0x0025, 0x0026, 0x220D,
    /* 28 */ 0x0028, 0x0029, 0x2217, 0x002B, 0x002C, 0x2212, 0x002E, 0x002F,
    /* 30 */ 0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    /* 38 */ 0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    /* 40 */ 0x2245, 0x0391, 0x0392, 0x03A7, 0x0394, 0x0395, 0x03A6, 0x0393,
    /* 48 */ 0x0397, 0x0399, 0x03D1, 0x039A, 0x039B, 0x039C, 0x039D, 0x039F,
    /* 50 */ 0x03A0, 0x0398, 0x03A1, 0x03A3, 0x03A4, 0x03A5, 0x03C2, 0x03A9,
    /* 58 */ 0x039E, 0x03A8, 0x0396, 0x005B, 0x2234, 0x005D, 0x22A5, 0x005F,
    /* 60 */ 0x0000, 0x03B1, 0x03B2, 0x03C7, 0x03B4, 0x03B5, 0x03C6, 0x03B3,
    /* 68 */ 0x03B7, 0x03B9, 0x03D5, 0x03BA, 0x03BB, 0x03BC, 0x03BD, 0x03BF,
    /* 70 */ 0x03C0, 0x03B8, 0x03C1, 0x03C3, 0x03C4, 0x03C5, 0x03D6, 0x03C9,
    /* 78 */ 0x03BE, 0x03C8, 0x03B6, 0x007B, 0x007C, 0x007D, 0x223C, 0x0000,
    /* 80 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    /* 88 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    /* 90 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    /* 98 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    /* A0 */ 0x0000, 0x03D2, 0x2032, 0x2264, 0x2044, 0x221E, 0x0192, 0x2663,
    /* A8 */ 0x2666, 0x2665, 0x2660, 0x2194, 0x2190, 0x2191, 0x2192, 0x2193,
    /* B0 */ 0x00B0, 0x00B1, 0x2033, 0x2265, 0x00D7, 0x221D, 0x2202, 0x2022,
    /* B8 */ 0x00F7, 0x2260, 0x2261, 0x2248, 0x2026, 0x0000, 0x0000, 0x21B5,
    /* C0 */ 0x2135, 0x2111, 0x211C, 0x2118, 0x2297, 0x2295, 0x2205, 0x2229,
    /* C8 */ 0x222A, 0x2283, 0x2287, 0x2284, 0x2282, 0x2286, 0x2208, 0x2209,
    /* D0 */ 0x2220, 0x2207, 0x00AE, 0x00A9, 0x2122, 0x220F, 0x221A, 0x22C5,
    /* D8 */ 0x00AC, 0x2227, 0x2228, 0x21D4, 0x21D0, 0x21D1, 0x21D2, 0x21D3,
    /* E0 */ 0x22C4, 0x2329, 0x00AE, 0x00A9, 0x2122, 0x2211, 0x0000, 0x0000,
    /* E8 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
    /* F0 */ 0x0000, 0x232A, 0x222B, 0x2320, 0x0000, 0x2321, 0x0000, 0x0000,
    /* F8 */ 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000, 0x0000,
}};

char32_t symbolEncoding(std::uint32_t code) { return code >= 0x20 && code <= 0xFF ? kSymbolEncoding[code - 0x20] : 0; }

// Trimmed, with every leading '#' removed.
std::string_view colorDigits(std::string_view text) {
    io::trimAscii(text);
    while (!text.empty() && text.front() == '#') text.remove_prefix(1);
    return text;
}

std::string lowerTrimmed(std::optional<std::string_view> value) {
    return io::asciiLower(io::trimAscii(value.value_or(std::string_view{})));
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return c - 'A' + 10;
}

std::string hexPair(int value) {
    constexpr std::string_view digits = "0123456789ABCDEF";
    return {digits[(value >> 4) & 15], digits[value & 15]};
}

template <std::size_t N>
const SymbolRow* findSymbol(const std::array<SymbolRow, N>& table, std::uint32_t code) {
    for (const SymbolRow& row : table)
        if (row.code == code) return &row;
    return nullptr;
}

SymbolFontChar replaced(char32_t c) {
    SymbolFontChar out;
    core::appendUtf8(out.text, c);
    return out;
}

} // namespace

std::string wordJustification(std::string_view alignment) {
    if (alignment == "center") return "center";
    if (alignment == "right") return "right";
    if (alignment == "justify") return "both";
    return "left";
}

std::optional<std::string> alignmentFromWord(std::string_view jc) {
    if (jc == "left" || jc == "start") return "left";
    if (jc == "center") return "center";
    if (jc == "right" || jc == "end") return "right";
    if (jc == "both" || jc == "justify" || jc == "distribute") return "justify";
    return std::nullopt;
}

std::string wordColor(std::string_view color) {
    std::string_view digits = colorDigits(color);
    if (!io::isHexColor6(digits)) return "auto";
    return io::asciiUpper(digits);
}

std::optional<std::string> colorFromWord(std::optional<std::string_view> color) {
    if (!color || color->empty()) return std::nullopt;
    std::string_view digits = colorDigits(*color);
    if (io::equalsIgnoreCase(digits, "auto")) return "auto";
    if (!io::isHexColor6(digits)) return std::nullopt;
    return "#" + io::asciiUpper(digits);
}

bool parseHexRgb(std::string_view text, int& red, int& green, int& blue) {
    std::string_view digits = colorDigits(text);
    if (!io::isHexColor6(digits)) return false;
    red = hexValue(digits[0]) * 16 + hexValue(digits[1]);
    green = hexValue(digits[2]) * 16 + hexValue(digits[3]);
    blue = hexValue(digits[4]) * 16 + hexValue(digits[5]);
    return true;
}

namespace {

// Per mille of the pattern colour that a "pctN" pattern paints; none for any other pattern.
std::optional<int> patternPerMille(std::string_view pattern) {
    if (!pattern.starts_with("pct")) return std::nullopt;
    const std::string_view digits = pattern.substr(3);
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int percent = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        percent = percent * 10 + (c - '0');
    }
    if (percent > 100) return std::nullopt;
    // Word's eighths: pct12 is 12.5 percent, pct37 37.5.
    const bool eighth = percent == 12 || percent == 37 || percent == 62 || percent == 87;
    return percent * 10 + (eighth ? 5 : 0);
}

} // namespace

std::optional<std::string> shadingFromWord(std::optional<std::string_view> pattern, std::optional<std::string_view> color,
                                           std::optional<std::string_view> fill) {
    const std::optional<std::string> background = colorFromWord(fill);
    const std::optional<std::string> foreground = colorFromWord(color);
    const auto paintsFill = [&]() -> std::optional<std::string> {
        if (!background || *background == "auto") return std::nullopt;
        return background;
    };
    if (!pattern || *pattern == "clear") return paintsFill();
    if (*pattern == "nil") return std::nullopt;
    if (*pattern == "solid") return foreground && *foreground != "auto" ? foreground : paintsFill();
    const std::optional<int> perMille = patternPerMille(*pattern);
    if (!perMille) return paintsFill();
    int front[3] = {0, 0, 0};
    int back[3] = {255, 255, 255};
    if (foreground && *foreground != "auto") parseHexRgb(*foreground, front[0], front[1], front[2]);
    if (background && *background != "auto") parseHexRgb(*background, back[0], back[1], back[2]);
    std::string out = "#";
    for (int channel = 0; channel < 3; ++channel)
        out += hexPair((front[channel] * *perMille + back[channel] * (1000 - *perMille)) / 1000);
    return out;
}

std::string highlightName(std::optional<std::string_view> color) {
    int red = 0, green = 0, blue = 0;
    if (!color || !parseHexRgb(*color, red, green, blue)) return "none";
    const HighlightRow* best = nullptr;
    std::int64_t bestDistance = 0;
    for (const HighlightRow& row : kHighlights) {
        const std::int64_t dr = red - row.red, dg = green - row.green, db = blue - row.blue;
        const std::int64_t distance = dr * dr + dg * dg + db * db;
        if (!best || distance < bestDistance) {
            best = &row;
            bestDistance = distance;
        }
    }
    return std::string(best->name);
}

std::optional<std::string> highlightColor(std::string_view name) {
    for (const HighlightRow& row : kHighlights)
        if (row.name == name) return "#" + hexPair(row.red) + hexPair(row.green) + hexPair(row.blue);
    return std::nullopt;
}

std::string normalizeUnderline(std::optional<std::string_view> value) {
    const std::string v = lowerTrimmed(value);
    if (v.empty() || v == "none") return "none";
    if (v == "single" || v == "words") return v;
    if (v == "double" || v == "doubleaccounting") return "double";
    if (v.size() >= 3 && v.starts_with("dot")) return "dotted";
    return "single";
}

std::string normalizeNumFmt(std::optional<std::string_view> value) {
    static constexpr std::array<std::string_view, 10> known{
        "decimal", "upperRoman", "lowerRoman", "upperLetter", "lowerLetter",
        "bullet",  "none",       "decimalZero", "ordinal",    "cardinalText"};
    if (value)
        for (std::string_view format : known)
            if (*value == format) return std::string(format);
    return "decimal";
}

std::string normalizeTabAlignment(std::optional<std::string_view> value) {
    static constexpr std::array<std::string_view, 7> known{"left", "center", "right", "decimal",
                                                           "bar",  "clear",  "num"};
    std::string v = lowerTrimmed(value);
    for (std::string_view alignment : known)
        if (v == alignment) return v;
    return "left";
}

bool wordOnOff(std::optional<std::string_view> value) {
    if (!value || value->empty()) return true;
    const std::string v = io::asciiLower(*value);
    return !(v == "0" || v == "false" || v == "off" || v == "none");
}

std::string wordStyleId(std::string_view id) {
    std::string out;
    out.reserve(id.size() + 1);
    for (char c : id)
        if (core::isAsciiLetter(c) || core::isAsciiDigit(c) || c == '-' || c == '_') out += c;
    if (out.empty() || !core::isAsciiLetter(out.front())) out.insert(out.begin(), 'S');
    if (out.size() > 253) out.resize(253);
    return out;
}

std::string wordStyleName(std::string_view id, std::string_view displayName) {
    for (const BuiltInStyle& style : kBuiltInStyles)
        if (style.id == id) return std::string(style.wordName);
    std::string_view name = io::trimAscii(displayName);
    if (!name.empty()) return std::string(name);
    return std::string(id);
}

bool isWordDefaultStyleId(std::string_view id) {
    return id == "DefaultParagraphFont" || id == "TableNormal" || id == "NoList";
}

int toHalfPoints(double points) {
    if (std::isnan(points)) return 0;
    const double rounded = std::round(points * 2.0);
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

double halfPointsToPoints(double halfPoints) { return halfPoints * 0.5; }

SymbolFontChar mapSymbolFontChar(std::string_view text, std::string_view font) {
    if (text.empty()) return {};
    const std::u32string codePoints = core::utf8ToUtf32(text);
    const char32_t c = codePoints.front();
    const std::string fontKey = io::asciiLower(io::trimAscii(std::string_view(font)));
    const bool symbolFont = fontKey.starts_with("symbol");
    const bool dingbatFont = fontKey.starts_with("wingdings") || fontKey.starts_with("webdings");
    const bool privateUse = c >= 0xF000 && c <= 0xF0FF;

    if (!symbolFont && !dingbatFont && !privateUse) {
        SymbolFontChar out = replaced(c);
        if (!io::trimAscii(std::string_view(font)).empty()) out.font = std::string(font);
        return out;
    }
    // The font draws only its 256 code points from the private-use block or Latin-1; any
    // other character (an en dash or a check mark written by another program) is already the
    // Unicode character it shows, and the tables must not turn it into a bullet.
    if (!privateUse && c > 0xFF) return replaced(c);

    const std::uint32_t code = c & 0xFF;
    // Every symbol font draws its space as a space: a blank bullet (a list's continuation
    // paragraph) must not turn into a visible one.
    if (code == 0x20) return replaced(U' ');
    const SymbolRow* hit = symbolFont ? findSymbol(kSymbolTable, code) : findSymbol(kWingdingsTable, code);
    if (hit) return replaced(hit->c);
    if (symbolFont) {
        if (const char32_t meant = symbolEncoding(code)) return replaced(meant);
    }
    if (!privateUse) return replaced(kBullet);
    hit = symbolFont ? findSymbol(kWingdingsTable, code) : findSymbol(kSymbolTable, code);
    return replaced(hit ? hit->c : kBullet);
}

} // namespace nolvar::docx
