// parseXml and the passes that prepare its text. Each pass jumps from one byte of interest to
// the next ('<', '&', a quote) instead of stepping through the text, and stops as soon as
// nothing further along could change its answer. parseXml runs the whitespace protection and
// the prescan as one pass: where the prescan accepts a text, both see the same tags, so the
// stretches the prescan notes are exactly those the protection would rewrite, and the prescan
// reads a rewritten stretch ("&#32;") the way it reads the whitespace it replaces.
#include "io/Xml.h"
#include "io/XmlScan.h"
#include "io/XmlTreeReader.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <utility>

#include "core/Ascii.h"
#include "core/ByteOrder.h"
#include "core/Unicode.h"

namespace nolvar::io {

namespace {

using xmlscan::findAnyOf;
using xmlscan::findByte;
using xmlscan::isXmlSpace;
using xmlscan::npos;
using xmlscan::startsAt;
using xmlscan::tagEnd;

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
// but then trips its own name check. One table answers both, a byte at a time.
constexpr unsigned char kNameStart = 1;
constexpr unsigned char kName = 2;
constexpr std::array<unsigned char, 256> kNameClasses = [] {
    std::array<unsigned char, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        const bool start = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':' || c >= 0x80;
        const bool name = start || (c >= '0' && c <= '9') || c == '-' || c == '.';
        classes[c] = static_cast<unsigned char>((start ? kNameStart : 0) | (name ? kName : 0));
    }
    return classes;
}();
bool isNameStartByte(char c) { return kNameClasses[static_cast<unsigned char>(c)] & kNameStart; }
bool isNameByte(char c) { return kNameClasses[static_cast<unsigned char>(c)] & kName; }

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
        if (k == start) return npos;
    } else {
        const std::size_t start = k;
        while (k < n && isEntityNameChar(text[k])) ++k;
        if (k == start) return npos;
    }
    if (k >= n || text[k] != ';') return npos;
    return k + 1;
}

// Comments, CDATA sections, processing instructions and declarations starting at `i`: the
// position after them, npos when unterminated, or `i` when none starts there. A processing
// instruction ends at "?>" as the parser reads it, not at the first '>'.
std::size_t skipSpecial(std::string_view text, std::size_t i) {
    if (i + 1 >= text.size()) return i;
    auto after = [&](std::size_t from, std::string_view close) {
        std::size_t j = text.find(close, from);
        return j == npos ? j : j + close.size();
    };
    const char kind = text[i + 1];
    if (kind == '?') return after(i + 2, "?>");
    if (kind != '!') return i;
    if (startsAt(text, i, "<!--")) return after(i + 4, "-->");
    if (startsAt(text, i, "<![CDATA[")) return after(i + 9, "]]>");
    return after(i + 2, ">");
}

// The first "<?" at or after `from`. '?' is rare in markup, so it is the byte looked for.
std::size_t findInstruction(std::string_view text, std::size_t from) {
    for (std::size_t q = findByte(text, from + 1, '?'); q != npos; q = findByte(text, q + 1, '?'))
        if (text[q - 1] == '<') return q - 1;
    return npos;
}

// What dropping processing instructions leaves: `text` from `skip` on when nothing but a
// leading stretch went (the XML declaration, in nearly every document), else the rebuilt text.
struct Dropped {
    bool rebuilt = false;
    std::size_t skip = 0;
};

Dropped dropInstructions(std::string_view text, std::string& out) {
    Dropped dropped;
    std::size_t copied = 0; // text[0, copied) is dealt with: in `out`, or skipped
    std::size_t i = 0;
    std::size_t instruction = findInstruction(text, 0);
    const std::size_t n = text.size();
    while (i < n) {
        // Only an instruction can change the text; with none ahead the rest stays as it is.
        if (instruction != npos && instruction < i) instruction = findInstruction(text, i);
        if (instruction == npos) break;
        i = findByte(text, i, '<');
        if (i == npos) break;
        const std::size_t special = skipSpecial(text, i);
        if (special == npos) break; // unterminated: the parser reports it
        if (special != i && text[i + 1] == '?') {
            if (dropped.rebuilt || copied != i) {
                if (!dropped.rebuilt) out.reserve(n - copied);
                dropped.rebuilt = true;
                out.append(text, copied, i - copied);
            }
            copied = i = special;
            continue;
        }
        if (special != i) {
            i = special;
            continue;
        }
        const std::size_t end = tagEnd(text, i);
        if (end == npos) break;
        i = end + 1;
    }
    if (dropped.rebuilt) out.append(text, copied, npos);
    else dropped.skip = copied;
    return dropped;
}

// A run of whitespace [begin, end) that is the whole content of an element.
struct Stretch {
    std::size_t begin;
    std::size_t end;
};

// The stretch of whitespace at `i` (just after a start tag's '>') when an end tag follows it.
bool whitespaceContentAt(std::string_view text, std::size_t i, Stretch& stretch) {
    const std::size_t n = text.size();
    std::size_t r = i;
    while (r < n && isXmlSpace(text[r])) ++r;
    if (r == i || r + 1 >= n || text[r] != '<' || text[r + 1] != '/') return false;
    stretch = {i, r};
    return true;
}

// The text with each stretch written as character references, so that the parser keeps it as a
// text node (a CR LF pair is one line break).
std::string protectStretches(std::string_view text, const std::vector<Stretch>& stretches) {
    std::size_t grown = 0;
    for (const Stretch& s : stretches) grown += (s.end - s.begin) * 4;
    std::string out;
    out.reserve(text.size() + grown);
    std::size_t copied = 0;
    for (const Stretch& s : stretches) {
        out.append(text, copied, s.begin - copied);
        for (std::size_t k = s.begin; k < s.end; ++k) {
            switch (text[k]) {
            case ' ': out += "&#32;"; break;
            case '\t': out += "&#9;"; break;
            case '\r':
                if (k + 1 < s.end && text[k + 1] == '\n') break;
                out += "&#10;";
                break;
            default: out += "&#10;"; break;
            }
        }
        copied = s.end;
    }
    out.append(text, copied, npos);
    return out;
}

// What the prescan notes for parseXml on its way: the whitespace content that the protection
// would rewrite, and the shape of each start tag in document order: its attributes, and its
// children as the tree reader will read them (child elements, CDATA sections, and between them
// a text wherever something other than whitespace and comments stands).
struct PrescanNotes {
    std::vector<Stretch> stretches;
    std::vector<XmlTagShape> tags;
    std::vector<std::size_t> open; // start tags of the elements open, innermost last
    bool textPending = false;      // the current stretch between children holds text

    void child() {
        if (!open.empty()) ++tags[open.back()].children;
    }
    void endGap() {
        if (textPending) child();
        textPending = false;
    }
    // Where text ends, before a '<' or a reference, at `to`: whether it holds more than whitespace.
    void text(std::string_view all, std::size_t from, std::size_t to) {
        for (std::size_t k = from; k < to && !textPending; ++k)
            if (!isXmlSpace(all[k])) textPending = true;
    }
};

XmlPrescan prescan(std::string_view text, int maxDepth, PrescanNotes* notes) {
    XmlPrescan scan;
    int depth = 0;
    std::size_t i = 0;
    const std::size_t n = text.size();
    auto skipSpace = [&](std::size_t k) {
        while (k < n && isXmlSpace(text[k])) ++k;
        return k;
    };
    // Where the name starting at `k` ends; `k` itself when no name starts there. A text that
    // ends in a byte of no name (a '>', as nearly all do) ends every name before its end.
    const bool namesEndInside = n > 0 && !isNameByte(text[n - 1]);
    auto nameEnd = [&](std::size_t k) {
        if (k >= n || !isNameStartByte(text[k])) return k;
        if (namesEndInside) {
            while (isNameByte(text[k])) ++k;
            return k;
        }
        while (k < n && isNameByte(text[k])) ++k;
        return k;
    };
    while (i < n) {
        const std::size_t from = i;
        i = findAnyOf(text, i, '<', '&', '\0');
        if (notes && !notes->textPending) notes->text(text, from, i == npos ? n : i);
        if (i == npos) break;
        const char c = text[i];
        if (c == '\0') {
            scan.malformed = true;
            return scan;
        }
        if (c == '&') {
            i = referenceEnd(text, i);
            if (i == npos) {
                scan.malformed = true;
                return scan;
            }
            if (notes) notes->textPending = true;
            continue;
        }
        const char kind = i + 1 < n ? text[i + 1] : '\0';
        const bool cdata = kind == '!' && startsAt(text, i, "<![CDATA[");
        if (kind == '?' || cdata || (kind == '!' && startsAt(text, i, "<!--"))) {
            if (notes && cdata) {
                notes->endGap();
                notes->child();
            }
            i = skipSpecial(text, i);
            if (i == npos) return scan; // the parser reports it
            continue;
        }
        if (kind == '!') {
            // Declarations: a document type's internal subset can define entities that expand
            // into markup, out of reach of this scan.
            scan.malformed = true;
            return scan;
        }
        if (kind == '/') {
            std::size_t k = nameEnd(i + 2);
            if (k == i + 2) { scan.malformed = true; return scan; }
            k = skipSpace(k);
            if (k >= n || text[k] != '>') { scan.malformed = true; return scan; }
            depth = std::max(0, depth - 1);
            i = k + 1;
            if (notes) {
                notes->endGap();
                if (!notes->open.empty()) notes->open.pop_back();
            }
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
            for (;;) {
                k = findAnyOf(text, k, quote, '<', '\0', '&');
                if (k == npos || text[k] == '<' || text[k] == '\0') { scan.malformed = true; return scan; }
                if (text[k] == quote) break;
                k = referenceEnd(text, k);
                if (k == npos) { scan.malformed = true; return scan; }
            }
            ++k;
        }
        scan.mostEquals = std::max(scan.mostEquals, equals);
        i = k;
        if (notes) {
            notes->endGap();
            notes->child();
            notes->tags.push_back({0, static_cast<std::uint32_t>(equals)});
            if (opens) notes->open.push_back(notes->tags.size() - 1);
        }
        if (opens) {
            ++depth;
            if (depth > scan.deepest) scan.deepest = depth;
            if (depth > maxDepth) return scan;
            if (Stretch s; notes && whitespaceContentAt(text, i, s)) {
                notes->stretches.push_back(s);
                notes->textPending = true; // the protection makes it a text
                i = s.end;
            }
        }
    }
    return scan;
}

} // namespace

namespace {

// Single-byte Latin encodings are read through the Windows-1252 table, as browsers read them:
// it is ISO-8859-1 with printable characters where that has C1 controls, and ASCII is a subset.
bool readsAsWindows1252(std::string_view label) {
    constexpr std::string_view kLabels[] = {"iso-8859-1", "iso8859-1", "iso_8859-1", "latin1", "l1", "windows-1252",
                                            "cp1252", "x-cp1252", "us-ascii", "ascii"};
    for (const std::string_view known : kLabels)
        if (core::equalsIgnoreCase(label, known)) return true;
    return false;
}

// decodeXmlBytes, with the text left where it is when it is already what decoding would give
// (UTF-8 that needs no repair, as nearly every part is): a view of `bytes` or of `storage`.
std::string_view decodeInPlace(std::string_view bytes, std::string& storage) {
    const bool utf8Mark = bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xEF &&
                          static_cast<unsigned char>(bytes[1]) == 0xBB && static_cast<unsigned char>(bytes[2]) == 0xBF;
    if (utf8Mark)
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
            storage = core::utf16ToUtf8(units);
            return storage;
        }
    }
    // A byte-order mark says more than the declaration.
    if (!utf8Mark && readsAsWindows1252(declaredXmlEncoding(bytes))) {
        storage.reserve(bytes.size() + bytes.size() / 8);
        for (const char byte : bytes) core::appendUtf8(storage, core::windows1252ToUnicode(static_cast<std::uint8_t>(byte)));
        return storage;
    }
    if (core::isValidUtf8(bytes)) return bytes;
    storage = core::repairUtf8(bytes);
    return storage;
}

} // namespace

std::string decodeXmlBytes(std::string_view bytes) {
    std::string storage;
    const std::string_view text = decodeInPlace(bytes, storage);
    return text.data() == storage.data() ? storage : std::string(text);
}

std::string_view declaredXmlEncoding(std::string_view bytes) {
    if (!bytes.starts_with("<?xml")) return {};
    const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
    std::size_t at = declaration.find("encoding");
    if (at == std::string_view::npos) return {};
    at = declaration.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string_view::npos || declaration[at] != '=') return {};
    at = declaration.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string_view::npos || (declaration[at] != '"' && declaration[at] != '\'')) return {};
    const std::size_t end = declaration.find(declaration[at], at + 1);
    if (end == std::string_view::npos) return {};
    return declaration.substr(at + 1, end - at - 1);
}

bool xmlEncodingUnderstood(std::string_view label) {
    return label.empty() || core::equalsIgnoreCase(label, "utf-8") || core::equalsIgnoreCase(label, "utf8") ||
           core::equalsIgnoreCase(label, "utf-16") || core::equalsIgnoreCase(label, "utf-16le") ||
           core::equalsIgnoreCase(label, "utf-16be") || readsAsWindows1252(label);
}

std::string dropProcessingInstructions(std::string_view text) {
    std::string out;
    const Dropped dropped = dropInstructions(text, out);
    return dropped.rebuilt ? out : std::string(text.substr(dropped.skip));
}

std::string protectWhitespaceContent(std::string_view text) {
    std::vector<Stretch> stretches;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        i = findByte(text, i, '<');
        if (i == npos) break;
        const std::size_t special = skipSpecial(text, i);
        if (special == npos) break;
        if (special != i) {
            i = special;
            continue;
        }
        const std::size_t end = tagEnd(text, i);
        if (end == npos) break;
        const bool endTag = text[i + 1] == '/';
        const bool emptyTag = text[end - 1] == '/';
        i = end + 1;
        if (endTag || emptyTag) continue;
        if (Stretch s; whitespaceContentAt(text, i, s)) {
            stretches.push_back(s);
            i = s.end;
        }
    }
    return stretches.empty() ? std::string(text) : protectStretches(text, stretches);
}

XmlPrescan prescanXml(std::string_view text, int maxDepth) { return prescan(text, maxDepth, nullptr); }

std::optional<ParsedXml> parseXml(std::string_view bytes, int maxDepth) {
    std::string decoded;
    std::string_view text = decodeInPlace(bytes, decoded);
    std::string withoutInstructions;
    if (const Dropped dropped = dropInstructions(text, withoutInstructions); dropped.rebuilt) {
        std::string().swap(decoded);
        text = withoutInstructions;
    } else {
        text.remove_prefix(dropped.skip);
    }

    PrescanNotes notes;
    notes.tags.reserve(text.size() / 24); // Word parts hold a start tag every 25 to 30 bytes
    const XmlPrescan scan = prescan(text, maxDepth, &notes);
    if (scan.malformed || scan.deepest > maxDepth || scan.mostEquals > kXmlMaxEqualsPerTag)
        return std::nullopt;
    std::string protectedText;
    if (!notes.stretches.empty()) {
        protectedText = protectStretches(text, notes.stretches);
        std::string().swap(decoded);
        std::string().swap(withoutInstructions);
        text = protectedText;
    }
    if (text.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;

    XmlScopes scopes;
    std::unique_ptr<XmlNode> root = readXmlTree(text, scopes, notes.tags);
    if (!root) return std::nullopt;
    return ParsedXml(std::move(root), std::move(scopes));
}

std::optional<ParsedXml> parseXml(std::span<const std::uint8_t> bytes, int maxDepth) {
    return parseXml(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), maxDepth);
}

} // namespace nolvar::io
