/*
 * Turns text into a form that can stand in XML content or a quoted attribute value. One lookup
 * table decides which bytes need an entity, and both routes read it. The UTF-8 route copies the
 * stretches between special bytes into a new string. The UTF-16 route walks its input twice, first
 * to measure and then to encode straight into the grown output, so both walks must agree on the
 * size of every character.
 */
#include "io/XmlEscape.h"

#include <cstdint>

#include "core/Unicode.h"

namespace nolvar::io {

namespace {

// The bytes escapeXml replaces: 1 always, 2 only with apostrophes.
struct XmlSpecialTable {
    // The values are bits, so a caller's mask picks which classes to replace: 3 takes in the
    // apostrophe, 1 leaves it alone.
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
    // The extra eighth is only a guess at the growth; text dense with specials still makes the
    // string grow.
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
        // Only the apostrophe gets here, as the mask has let no other byte through.
        default: entity = "&apos;"; break;
        }
        // For "a<b" this appends "a" at i = 1, then the entity, and the last append after the loop
        // adds "b".
        out.append(text, plain, i - plain);
        out += entity;
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
    return out;
}

// Must name exactly the characters whose table entry has bit 1: the writing loop dereferences the
// result without a null check.
const char* entityOf(char16_t unit) {
    switch (unit) {
    case u'&': return "&amp;";
    case u'<': return "&lt;";
    case u'>': return "&gt;";
    case u'"': return "&quot;";
    default: return nullptr;
    }
}

} // namespace

void appendXmlEscaped(std::u16string_view text, std::string& out) {
    // The exact length first, then the bytes in place: text runs are most of a page.
    const std::size_t n = text.size();
    std::size_t length = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t unit = text[i];
        if (unit < 0x80) {
            const char* entity = kXmlSpecial.kind[unit] & 1 ? entityOf(unit) : nullptr;
            length += entity ? std::char_traits<char>::length(entity) : 1;
        } else if (unit < 0x800) {
            length += 2;
        } else if (core::isHighSurrogate(unit) && i + 1 < n && core::isLowSurrogate(text[i + 1])) {
            length += 4;
            ++i;
        } else {
            length += 3; // a lone surrogate becomes U+FFFD, three bytes as well
        }
    }
    const std::size_t start = out.size();
    // The writes below go through a raw pointer with no bounds check, so a length counted too
    // small would overrun the string.
    out.resize(start + length);
    char* write = out.data() + start;
    for (std::size_t i = 0; i < n; ++i) {
        std::uint32_t c = text[i];
        if (c < 0x80) {
            if (kXmlSpecial.kind[c] & 1) {
                for (const char* entity = entityOf(static_cast<char16_t>(c)); *entity; ++entity) *write++ = *entity;
            } else {
                *write++ = static_cast<char>(c);
            }
            continue;
        }
        if (core::isHighSurrogate(c) && i + 1 < n && core::isLowSurrogate(text[i + 1])) {
            // D83D DE00 joins to U+1F600, written as F0 9F 98 80: the four bytes counted above.
            c = core::joinSurrogates(c, text[++i]);
        } else if (core::isSurrogate(c)) {
            c = 0xFFFD;
        }
        // Each branch writes all but the last byte, which the line after them adds for every
        // length.
        if (c < 0x800) {
            *write++ = static_cast<char>(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *write++ = static_cast<char>(0xE0 | (c >> 12));
            *write++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        } else {
            *write++ = static_cast<char>(0xF0 | (c >> 18));
            *write++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *write++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        }
        *write++ = static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string xmlEscape(std::string_view text) { return escapeXml(text, false); }
std::string xmlEscapeApos(std::string_view text) { return escapeXml(text, true); }

} // namespace nolvar::io
