#include "io/XmlEscape.h"

namespace nolvar::io {

namespace {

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

std::string xmlEscape(std::string_view text) { return escapeXml(text, false); }
std::string xmlEscapeApos(std::string_view text) { return escapeXml(text, true); }

} // namespace nolvar::io
