#include "io/Xml.h"
#include "io/XmlTreeReader.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <utility>

#include "core/Ascii.h"
#include "core/ByteOrder.h"
#include "core/Unicode.h"

namespace nolvar::io {

namespace {

bool startsAt(std::string_view text, std::size_t i, std::string_view pattern) {
    return text.size() - i >= pattern.size() && text.compare(i, pattern.size(), pattern) == 0;
}

bool isXmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Characters of an entity name: anything that cannot delimit markup.
bool isEntityNameChar(char c) {
    switch (c) {
    case ' ': case '\t': case '\n': case '\r': case '\0':
    case '<': case '>': case '/': case '=': case '"': case '\'': case '&': case ';': case '!': case '?':
        return false;
    default:
        return true;
    }
}

// Element and attribute names: ASCII letters, '_' and ':' first, then also digits, '-' and
// '.'; bytes of multi-byte characters are let through. The parser accepts a digit or '-' first
// but then trips its own name check.
bool isNameStartByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' ||
           static_cast<unsigned char>(c) >= 0x80;
}
bool isNameByte(char c) { return isNameStartByte(c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// The end of the reference that starts with '&' at `i`, or npos when it is not a complete
// "&name;", "&#digits;" or "&#xhex;". The parser finds a reference's end by searching for the
// next ';', so an unterminated one would let it swallow the markup that follows.
std::size_t referenceEnd(std::string_view text, std::size_t i) {
    std::size_t k = i + 1;
    const std::size_t n = text.size();
    if (k < n && text[k] == '#') {
        ++k;
        bool hex = k < n && (text[k] == 'x' || text[k] == 'X');
        if (hex) ++k;
        const std::size_t start = k;
        while (k < n && (hex ? isHexDigit(text[k]) : (text[k] >= '0' && text[k] <= '9'))) ++k;
        if (k == start) return std::string_view::npos;
    } else {
        const std::size_t start = k;
        while (k < n && isEntityNameChar(text[k])) ++k;
        if (k == start) return std::string_view::npos;
    }
    if (k >= n || text[k] != ';') return std::string_view::npos;
    return k + 1;
}

// Where the tag starting at `i` ends (its first '>' outside quotes), or npos.
std::size_t tagEnd(std::string_view text, std::size_t i) {
    char quote = 0;
    for (std::size_t k = i + 1; k < text.size(); ++k) {
        const char c = text[k];
        if (quote != 0) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return k;
        }
    }
    return std::string_view::npos;
}

// Comments, CDATA sections, processing instructions and declarations starting at `i`: the
// position after them, npos when unterminated, or `i` when none starts there. A processing
// instruction ends at "?>" as the parser reads it, not at the first '>'.
std::size_t skipSpecial(std::string_view text, std::size_t i) {
    auto after = [&](std::size_t from, std::string_view close) {
        std::size_t j = text.find(close, from);
        return j == std::string_view::npos ? j : j + close.size();
    };
    if (startsAt(text, i, "<!--")) return after(i + 4, "-->");
    if (startsAt(text, i, "<![CDATA[")) return after(i + 9, "]]>");
    if (startsAt(text, i, "<?")) return after(i + 2, "?>");
    if (startsAt(text, i, "<!")) return after(i + 2, ">");
    return i;
}

bool matchesFolded(std::string_view text, std::size_t i, std::string_view pattern) {
    if (text.size() - i < pattern.size()) return false;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        char c = text[i + k];
        if (core::toUpperAscii(c) != pattern[k]) return false;
    }
    return true;
}

bool scanDoctypeOrEntity(std::string_view text) {
    for (std::size_t i = text.find("<!"); i != std::string_view::npos; i = text.find("<!", i + 1)) {
        if (matchesFolded(text, i, "<!DOCTYPE") || matchesFolded(text, i, "<!ENTITY")) return true;
    }
    return false;
}

std::string_view asChars(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

void collectDescendants(const XmlNode& node, std::string_view ns, std::string_view local,
                        std::vector<const XmlNode*>& out) {
    for (const XmlNode& child : node.children) {
        if (child.isText) continue;
        if (child.namespaceUri == ns && child.localName == local) out.push_back(&child);
        collectDescendants(child, ns, local, out);
    }
}

void appendText(const XmlNode& node, std::string& out) {
    for (const XmlNode& child : node.children) {
        if (child.isText) out += child.content;
        else appendText(child, out);
    }
}

} // namespace

// ---- Tree ----

const std::string* XmlNode::attr(std::string_view ns, std::string_view local) const {
    for (const XmlAttribute& a : attributes)
        if (a.namespaceUri == ns && a.localName == local) return &a.value;
    return nullptr;
}

std::string XmlNode::attrValue(std::string_view qualified) const {
    for (const XmlAttribute& a : attributes)
        if (a.qualifiedName == qualified) return a.value;
    return {};
}

const std::string* XmlNode::wordAttr(std::string_view local) const {
    if (const std::string* v = attr(kWordMainNamespace, local)) return v;
    for (const XmlAttribute& a : attributes)
        if (a.qualifiedName.size() == local.size() + 2 && a.qualifiedName.starts_with("w:") &&
            std::string_view(a.qualifiedName).substr(2) == local)
            return &a.value;
    for (const XmlAttribute& a : attributes)
        if (a.qualifiedName == local) return &a.value;
    return nullptr;
}

const XmlNode* XmlNode::child(std::string_view ns, std::string_view local) const {
    for (const XmlNode& c : children)
        if (!c.isText && c.namespaceUri == ns && c.localName == local) return &c;
    return nullptr;
}

std::vector<const XmlNode*> XmlNode::descendants(std::string_view ns, std::string_view local) const {
    std::vector<const XmlNode*> out;
    collectDescendants(*this, ns, local, out);
    return out;
}

std::string XmlNode::text() const {
    std::string out;
    if (!isText) appendText(*this, out);
    return out;
}

ParsedXml::ParsedXml(std::unique_ptr<XmlNode> r, XmlScopes s) : scopes(std::move(s)), root(std::move(r)) {}
ParsedXml::ParsedXml(ParsedXml&&) noexcept = default;
ParsedXml& ParsedXml::operator=(ParsedXml&& other) noexcept {
    root = std::move(other.root); // the old nodes go before the bindings they view
    scopes = std::move(other.scopes);
    return *this;
}
ParsedXml::~ParsedXml() = default;

// ---- Preparation ----

std::string decodeXmlBytes(std::string_view bytes) {
    if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
        static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF)
        bytes.remove_prefix(3);
    else if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        const bool little = b0 == 0xFF && b1 == 0xFE;
        const bool big = b0 == 0xFE && b1 == 0xFF;
        if (little || big) {
            std::u16string units;
            units.reserve((bytes.size() - 2) / 2);
            for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
                const auto* unit = reinterpret_cast<const std::uint8_t*>(bytes.data() + i);
                units.push_back(static_cast<char16_t>(little ? core::readLe16(unit) : core::readBe16(unit)));
            }
            return core::utf16ToUtf8(units);
        }
    }
    return core::repairUtf8(bytes);
}

namespace {

// The steps below leave most documents as they are; they then answer false and build nothing, so
// parseXml keeps the one text it decoded instead of copying it at every step.
bool dropProcessingInstructionsInto(std::string_view text, std::string& out) {
    std::size_t copied = 0; // text[0, copied) is already in `out`
    bool changed = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t next = startsAt(text, i, "<?") ? skipSpecial(text, i) : i;
        if (next == std::string_view::npos) break; // unterminated: the parser reports it
        if (next != i) {
            if (!changed) out.reserve(n);
            changed = true;
            out.append(text, copied, i - copied);
            copied = i = next;
            continue;
        }
        const std::size_t special = skipSpecial(text, i);
        if (special == std::string_view::npos) break;
        if (special != i) {
            i = special;
            continue;
        }
        const std::size_t end = tagEnd(text, i);
        if (end == std::string_view::npos) break;
        i = end + 1;
    }
    if (!changed) return false;
    out.append(text, copied, std::string_view::npos);
    return true;
}

bool protectWhitespaceContentInto(std::string_view text, std::string& out) {
    std::size_t copied = 0; // text[0, copied) is already in `out`
    bool changed = false;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const std::size_t special = skipSpecial(text, i);
        if (special == std::string_view::npos) break;
        if (special != i) {
            i = special;
            continue;
        }
        const std::size_t end = tagEnd(text, i);
        if (end == std::string_view::npos) break;
        const bool endTag = text[i + 1] == '/';
        const bool emptyTag = text[end - 1] == '/';
        i = end + 1;
        if (endTag || emptyTag) continue;

        std::size_t r = i;
        while (r < n && isXmlSpace(text[r])) ++r;
        if (r == i || r + 1 >= n || text[r] != '<' || text[r + 1] != '/') continue;

        if (!changed) out.reserve(n + (r - i) * 4);
        changed = true;
        out.append(text, copied, i - copied);
        for (std::size_t k = i; k < r; ++k) {
            switch (text[k]) {
            case ' ': out += "&#32;"; break;
            case '\t': out += "&#9;"; break;
            case '\r':
                if (k + 1 < r && text[k + 1] == '\n') break;
                out += "&#10;";
                break;
            default: out += "&#10;"; break;
            }
        }
        copied = r;
        i = r;
    }
    if (!changed) return false;
    out.append(text, copied, std::string_view::npos);
    return true;
}

} // namespace

std::string dropProcessingInstructions(std::string_view text) {
    std::string out;
    return dropProcessingInstructionsInto(text, out) ? out : std::string(text);
}

std::string protectWhitespaceContent(std::string_view text) {
    std::string out;
    return protectWhitespaceContentInto(text, out) ? out : std::string(text);
}

XmlPrescan prescanXml(std::string_view text, int maxDepth) {
    XmlPrescan scan;
    int depth = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipSpace = [&](std::size_t k) {
        while (k < n && isXmlSpace(text[k])) ++k;
        return k;
    };
    // Where the name starting at `k` ends; `k` itself when no name starts there.
    auto nameEnd = [&](std::size_t k) {
        if (k >= n || !isNameStartByte(text[k])) return k;
        while (k < n && isNameByte(text[k])) ++k;
        return k;
    };
    while (i < n) {
        const char c = text[i];
        if (c == '\0') {
            scan.malformed = true;
            return scan;
        }
        if (c == '&') {
            i = referenceEnd(text, i);
            if (i == std::string_view::npos) {
                scan.malformed = true;
                return scan;
            }
            continue;
        }
        if (c != '<') {
            ++i;
            continue;
        }
        if (startsAt(text, i, "<!--") || startsAt(text, i, "<![CDATA[") || startsAt(text, i, "<?")) {
            i = skipSpecial(text, i);
            if (i == std::string_view::npos) return scan; // the parser reports it
            continue;
        }
        if (startsAt(text, i, "<!")) {
            // Declarations: a document type's internal subset can define entities that expand
            // into markup, out of reach of this scan.
            scan.malformed = true;
            return scan;
        }
        if (startsAt(text, i, "</")) {
            std::size_t k = nameEnd(i + 2);
            if (k == i + 2) { scan.malformed = true; return scan; }
            k = skipSpace(k);
            if (k >= n || text[k] != '>') { scan.malformed = true; return scan; }
            depth = std::max(0, depth - 1);
            i = k + 1;
            continue;
        }

        // A start tag: name, attributes name="value" or name='value', then ">" or "/>".
        std::size_t k = nameEnd(i + 1);
        if (k == i + 1) { scan.malformed = true; return scan; }
        int equals = 0;
        bool opens = false;
        for (;;) {
            k = skipSpace(k);
            if (k >= n) { scan.malformed = true; return scan; }
            if (text[k] == '>') { opens = true; ++k; break; }
            if (text[k] == '/' && k + 1 < n && text[k + 1] == '>') { k += 2; break; }
            const std::size_t attrEnd = nameEnd(k);
            if (attrEnd == k) { scan.malformed = true; return scan; }
            k = skipSpace(attrEnd);
            if (k >= n || text[k] != '=') { scan.malformed = true; return scan; }
            ++equals;
            k = skipSpace(k + 1);
            if (k >= n || (text[k] != '"' && text[k] != '\'')) { scan.malformed = true; return scan; }
            const char quote = text[k++];
            while (k < n && text[k] != quote) {
                if (text[k] == '<' || text[k] == '\0') { scan.malformed = true; return scan; }
                if (text[k] == '&') {
                    k = referenceEnd(text, k);
                    if (k == std::string_view::npos) { scan.malformed = true; return scan; }
                    continue;
                }
                ++k;
            }
            if (k >= n) { scan.malformed = true; return scan; }
            ++k;
        }
        scan.mostEquals = std::max(scan.mostEquals, equals);
        i = k;
        if (opens) {
            ++depth;
            if (depth > scan.deepest) scan.deepest = depth;
            if (depth > maxDepth) return scan;
        }
    }
    return scan;
}

// ---- Entry points ----

std::optional<ParsedXml> parseXml(std::string_view bytes, int maxDepth) {
    std::string text = decodeXmlBytes(bytes);
    if (std::string changed; dropProcessingInstructionsInto(text, changed)) text = std::move(changed);
    if (std::string changed; protectWhitespaceContentInto(text, changed)) text = std::move(changed);
    const XmlPrescan scan = prescanXml(text, maxDepth);
    if (scan.malformed || scan.deepest > maxDepth || scan.mostEquals > kXmlMaxEqualsPerTag)
        return std::nullopt;
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;

    XmlScopes scopes;
    std::unique_ptr<XmlNode> root = readXmlTree(text, scopes);
    if (!root) return std::nullopt;
    return ParsedXml(std::move(root), std::move(scopes));
}

std::optional<ParsedXml> parseXml(std::span<const std::uint8_t> bytes, int maxDepth) {
    return parseXml(asChars(bytes), maxDepth);
}

bool containsDoctypeOrEntity(std::string_view bytes) {
    if (scanDoctypeOrEntity(bytes)) return true;
    // UTF-16 hides the ASCII patterns between zero bytes; the parser sees the decoded text.
    if (bytes.size() >= 2) {
        const auto b0 = static_cast<unsigned char>(bytes[0]);
        const auto b1 = static_cast<unsigned char>(bytes[1]);
        if ((b0 == 0xFF && b1 == 0xFE) || (b0 == 0xFE && b1 == 0xFF))
            return scanDoctypeOrEntity(decodeXmlBytes(bytes));
    }
    return false;
}

bool containsDoctypeOrEntity(std::span<const std::uint8_t> bytes) {
    return containsDoctypeOrEntity(asChars(bytes));
}

} // namespace nolvar::io
