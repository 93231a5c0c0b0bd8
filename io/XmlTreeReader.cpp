// The element reader behind parseXml. It reads the prepared text straight into XmlNode, with
// no intermediate tree, and reads it as JUCE's XmlDocument does with empty text elements kept:
// the same children, texts, attribute values and failures. Where that parser is lenient (close
// tags are not matched against their start tag, whitespace before an element or a CDATA
// section is dropped, a carriage return in text becomes a line feed, entity names ignore
// case), this reader is lenient the same way, so documents read the same as they always have.
//
// The prescan has already refused what the two could read differently (declarations, '<'
// inside tags, unterminated references, unquoted attributes), and it bounds the nesting, so
// the recursion below is bounded too.
#include "io/XmlTreeReader.h"

#include <array>
#include <cwctype>
#include <utility>

#include <juce_core/juce_core.h>

#include "core/Unicode.h"
#include "io/XmlScan.h"

namespace nolvar::io {

namespace {

constexpr std::string_view kCommentOpen = "<!--";
constexpr std::string_view kCdataOpen = "<![CDATA[";

// The code point whose UTF-8 encoding starts at `text[i]`, and its length in bytes. The text is
// well-formed UTF-8 (decodeXmlBytes repaired it), so only the lead byte decides the length.
char32_t codePointAt(std::string_view text, std::size_t i, std::size_t& length) {
    const auto lead = static_cast<unsigned char>(text[i]);
    if (lead < 0x80 || i + 1 >= text.size()) {
        length = 1;
        return lead;
    }
    const std::size_t want = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    length = std::min(want, text.size() - i);
    char32_t c = lead & (want == 4 ? 0x07 : want == 3 ? 0x0F : 0x1F);
    for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    return c;
}

// Characters of element and attribute names: ASCII letters, digits, '_', '-', ':' and '.', and
// beyond ASCII whatever the C library calls alphanumeric.
bool isNameCodePoint(char32_t c) {
    if (c < 0x80)
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
               c == ':' || c == '.';
    if (c < 0xA0) return false;
    return std::iswalnum(static_cast<wint_t>(c)) != 0;
}

bool isSpaceCodePoint(char32_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

// The ASCII answers of isNameCodePoint and isSpaceCodePoint, asked once: names and the space
// between attributes are nearly all ASCII, and a table spares a call per byte.
struct AsciiClasses {
    std::array<bool, 128> name{};
    std::array<bool, 128> space{};
    AsciiClasses() {
        for (char32_t c = 0; c < 128; ++c) {
            name[c] = isNameCodePoint(c);
            space[c] = isSpaceCodePoint(c);
        }
    }
};
const AsciiClasses& asciiClasses() {
    static const AsciiClasses classes;
    return classes;
}

// Prefixes are a few bytes long: compared in place rather than through a library call.
bool sameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t k = 0; k < a.size(); ++k)
        if (a[k] != b[k]) return false;
    return true;
}

bool equalsFolded(std::string_view text, std::size_t i, std::string_view lowerPattern) {
    if (text.size() - i < lowerPattern.size()) return false;
    for (std::size_t k = 0; k < lowerPattern.size(); ++k) {
        char c = text[i + k];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != lowerPattern[k]) return false;
    }
    return true;
}

class TreeReader {
public:
    TreeReader(std::string_view text, XmlScopes& scopes, std::span<const XmlTagShape> tagShapes)
        : text_(text), scopes_(scopes), arena_(scopes.arena), tagShapes_(tagShapes), ascii_(asciiClasses()) {}

    bool nodesMoved() const { return nodesMoved_; }

    bool readRoot(XmlNode& root, const XmlPrefixScope& scope) {
        skipSpaceAndComments();
        if (outOfData_ || at(pos_) != '<') return false;
        return readElement(root, scope, 0) && !failed_;
    }

private:
    std::string_view text_;
    std::size_t pos_ = 0;
    bool outOfData_ = false;
    bool failed_ = false;
    XmlScopes& scopes_;
    XmlArena& arena_;
    // The shape of each start tag in document order, and the start tags read so far: a node's
    // children and attributes are read straight into lists of their exact size.
    std::span<const XmlTagShape> tagShapes_;
    std::size_t startTagsRead_ = 0;
    bool nodesMoved_ = false; // some list of children grew after it was first made
    std::string scratch_; // a value's or a text's characters on their way into the arena
    const AsciiClasses& ascii_;
    // The text ends in an ASCII byte of no name (a '>', as nearly all do): no name runs past it.
    const bool namesEndInside_ = !text_.empty() && static_cast<unsigned char>(text_.back()) < 0x80 &&
                                 !ascii_.name[static_cast<unsigned char>(text_.back())];

    // The prefixes looked up last, with what they resolved to in which scope. Nearly every name
    // of a Word part carries one of a handful of prefixes, looked up in the root's bindings.
    struct PrefixMemo {
        const XmlPrefixScope* scope = nullptr;
        std::string prefix;
        const std::string* uri = nullptr; // null when the prefix is bound to nothing
    };
    std::array<PrefixMemo, 8> memo_;
    std::size_t memoNext_ = 0;

    // The URI bound to `prefix` in `scope`, or null.
    const std::string* lookUp(const XmlPrefixScope& scope, std::string_view prefix) {
        for (const PrefixMemo& m : memo_)
            if (m.scope == &scope && sameText(m.prefix, prefix)) return m.uri;
        PrefixMemo& m = memo_[memoNext_];
        memoNext_ = (memoNext_ + 1) % memo_.size();
        m.scope = &scope;
        m.prefix.assign(prefix);
        const auto it = scope.find(prefix);
        m.uri = it == scope.end() ? nullptr : &it->second;
        return m.uri;
    }

    // Whether the character at `i` is of a class: ASCII from its table, the rest by asking;
    // its length in bytes in `length`.
    bool isClassAt(std::size_t i, std::size_t& length, const std::array<bool, 128>& ascii,
                   bool (*wide)(char32_t)) const {
        const auto lead = static_cast<unsigned char>(text_[i]);
        if (lead < 0x80) {
            length = 1;
            return ascii[lead];
        }
        return wide(codePointAt(text_, i, length));
    }
    bool isSpaceAt(std::size_t i, std::size_t& length) const {
        return isClassAt(i, length, ascii_.space, isSpaceCodePoint);
    }
    bool isNameAt(std::size_t i, std::size_t& length) const {
        return isClassAt(i, length, ascii_.name, isNameCodePoint);
    }

    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
    bool startsWith(std::size_t i, std::string_view pattern) const {
        return text_.size() >= i && xmlscan::startsAt(text_, i, pattern);
    }

    void fail() {
        failed_ = true;
        outOfData_ = true;
    }

    // Whitespace, comments and processing instructions; at the end of the text, outOfData_.
    void skipSpaceAndComments() {
        for (;;) {
            while (pos_ < text_.size()) {
                std::size_t length = 1;
                if (!isSpaceAt(pos_, length)) break;
                pos_ += length;
            }
            if (pos_ >= text_.size()) {
                outOfData_ = true;
                return;
            }
            if (text_[pos_] != '<') return;
            // The closing mark is looked for after the whole opening mark, so "<!-->" opens a comment.
            std::string_view closing;
            std::size_t opening = 0;
            if (startsWith(pos_, kCommentOpen)) closing = "-->", opening = kCommentOpen.size();
            else if (at(pos_ + 1) == '?') closing = "?>", opening = 2;
            else return;
            const std::size_t close = text_.find(closing, pos_ + opening);
            if (close == std::string_view::npos) {
                outOfData_ = true;
                return;
            }
            pos_ = close + closing.size();
        }
    }

    std::size_t nameEnd(std::size_t i) const {
        const std::size_t n = text_.size();
        while (i < n) {
            // ASCII, nearly every name, straight from the table; when the text's last byte ends
            // every name, without looking for the end of the text.
            auto c = static_cast<unsigned char>(text_[i]);
            if (namesEndInside_) {
                while (c < 0x80 && ascii_.name[c]) c = static_cast<unsigned char>(text_[++i]);
            } else {
                while (c < 0x80 && ascii_.name[c]) {
                    if (++i == n) return i;
                    c = static_cast<unsigned char>(text_[i]);
                }
            }
            if (c < 0x80) return i;
            std::size_t length = 1;
            if (!isNameAt(i, length)) return i;
            i += length;
        }
        return i;
    }

    // The reference at pos_ ('&'), appended to `out`. False when it leaves an error.
    bool readEntity(std::string& out, bool& needsRepair) {
        ++pos_;
        static constexpr std::pair<std::string_view, char> named[] = {
            {"amp;", '&'}, {"quot;", '"'}, {"apos;", '\''}, {"lt;", '<'}, {"gt;", '>'}};
        for (const auto& [name, c] : named)
            if (equalsFolded(text_, pos_, name)) {
                pos_ += name.size();
                out += c;
                return true;
            }
        if (at(pos_) != '#') {
            // Only a document type could define other entities, and none is ever read.
            fail();
            return false;
        }
        ++pos_;
        std::int64_t code = 0;
        if (at(pos_) == 'x' || at(pos_) == 'X') {
            ++pos_;
            int digits = 0;
            while (at(pos_) != ';') {
                const int value = juce::CharacterFunctions::getHexDigitValue(static_cast<juce::juce_wchar>(at(pos_)));
                if (value < 0 || ++digits > 8) {
                    fail();
                    return false;
                }
                code = (code << 4) | value;
                ++pos_;
            }
            ++pos_;
        } else if (at(pos_) >= '0' && at(pos_) <= '9') {
            int digits = 0;
            while (at(pos_) != ';') {
                if (at(pos_) == '\0' || ++digits > 12) {
                    fail();
                    return false;
                }
                code = code * 10 + (at(pos_) - '0');
                ++pos_;
            }
            ++pos_;
        } else {
            fail();
            return false;
        }
        // ASCII is written as itself, whatever writes it; the whitespace protection makes these
        // common.
        if (code > 0 && code < 0x80) {
            out += static_cast<char>(code);
            return true;
        }
        // The character is written as JUCE's strings write it (a surrogate or a value past
        // Unicode included, which the repair afterwards turns into U+FFFD).
        juce::String written;
        written << static_cast<juce::juce_wchar>(code);
        out += written.toStdString();
        needsRepair = true;
        return true;
    }

    // The quoted attribute value at pos_ (on its quote), into the arena.
    bool readQuoted(std::string_view& value) {
        const char quote = text_[pos_++];
        // Nearly every value holds no reference: it goes to the arena straight from the text.
        if (const std::size_t stop = xmlscan::findAnyOf(text_, pos_, quote, '&');
            stop != xmlscan::npos && text_[stop] == quote) {
            value = arena_.copy(text_.substr(pos_, stop - pos_));
            pos_ = stop + 1;
            return true;
        }
        std::string& out = scratch_;
        out.clear();
        bool needsRepair = false;
        for (;;) {
            if (pos_ >= text_.size()) {
                fail();
                return false;
            }
            const char c = text_[pos_];
            if (c == quote) {
                ++pos_;
                break;
            }
            if (c == '&') {
                if (!readEntity(out, needsRepair)) return false;
                continue;
            }
            const std::size_t stop = xmlscan::findAnyOf(text_, pos_, quote, '&');
            const std::size_t end = stop == std::string_view::npos ? text_.size() : stop;
            out.append(text_, pos_, end - pos_);
            pos_ = end;
        }
        if (needsRepair) out = core::repairUtf8(out);
        value = arena_.copy(out);
        return true;
    }

    // A run of character data starting at pos_, comments inside it skipped, into the arena.
    bool readText(std::string_view& content) {
        // Most texts run straight to the next tag: they go to the arena from the text as they are.
        if (const std::size_t stop = xmlscan::findAnyOf(text_, pos_, '<', '&', '\r');
            stop != xmlscan::npos && text_[stop] == '<' && !startsWith(stop, kCommentOpen)) {
            content = arena_.copy(text_.substr(pos_, stop - pos_));
            pos_ = stop;
            return true;
        }
        std::string& out = scratch_;
        out.clear();
        bool needsRepair = false;
        for (;;) {
            if (pos_ >= text_.size()) {
                fail();
                return false;
            }
            const char c = text_[pos_];
            if (c == '<') {
                if (!startsWith(pos_, kCommentOpen)) break;
                const std::size_t close = text_.find("-->", pos_ + 4);
                if (close == std::string_view::npos) {
                    fail();
                    return false;
                }
                pos_ = close + 3;
                continue;
            }
            if (c == '&') {
                if (!readEntity(out, needsRepair)) return false;
                continue;
            }
            for (;;) {
                if (pos_ >= text_.size()) {
                    fail();
                    return false;
                }
                const char d = text_[pos_];
                if (d == '<' || d == '&') break;
                if (d == '\r') {
                    out += '\n';
                    pos_ += at(pos_ + 1) == '\n' ? 2 : 1;
                    continue;
                }
                std::size_t end = xmlscan::findAnyOf(text_, pos_ + 1, '<', '&', '\r');
                if (end == xmlscan::npos) end = text_.size();
                out.append(text_, pos_, end - pos_);
                pos_ = end;
            }
        }
        if (needsRepair) out = core::repairUtf8(out);
        content = arena_.copy(out);
        return true;
    }

    // How many "=" the tag holds from pos_ to its end outside quoted values: its attributes,
    // for a list of the right size.
    std::size_t attributesAhead() const {
        std::size_t count = 0;
        for (std::size_t k = pos_;;) {
            k = xmlscan::findAnyOf(text_, k, '>', '=', '"', '\'');
            if (k == xmlscan::npos || text_[k] == '>') return count;
            if (text_[k] == '=') {
                ++count;
                ++k;
                continue;
            }
            k = xmlscan::findByte(text_, k + 1, text_[k]); // the closing quote
            if (k == xmlscan::npos) return count;
            ++k;
        }
    }

    // The element whose '<' is at pos_, into `node`.
    bool readElement(XmlNode& node, const XmlPrefixScope& parentScope, std::size_t depth) {
        const std::size_t startTag = startTagsRead_++;
        ++pos_;
        std::size_t end = nameEnd(pos_);
        if (end == pos_) {
            skipSpaceAndComments();
            end = nameEnd(pos_);
            if (end == pos_) {
                fail();
                return false;
            }
        }
        node.name = scopes_.names.intern(text_.substr(pos_, end - pos_));
        pos_ = end;
        node.attributes.reserve(arena_,
                                startTag < tagShapes_.size() ? tagShapes_[startTag].attributes : attributesAhead());

        bool opens = false;
        for (;;) {
            skipSpaceAndComments();
            const char c = at(pos_);
            if (c == '/' && at(pos_ + 1) == '>') {
                pos_ += 2;
                break;
            }
            if (c == '>') {
                ++pos_;
                opens = true;
                break;
            }
            std::size_t length = 1;
            if (pos_ >= text_.size() || !isNameAt(pos_, length)) {
                if (!outOfData_) fail();
                break;
            }
            const std::size_t attributeEnd = nameEnd(pos_);
            const std::size_t attributeStart = pos_;
            pos_ = attributeEnd;
            skipSpaceAndComments();
            if (at(pos_) != '=') {
                fail();
                return false;
            }
            ++pos_;
            skipSpaceAndComments();
            if (at(pos_) != '"' && at(pos_) != '\'') break; // the element ends here, childless
            XmlAttribute& attribute = node.attributes.emplaceBack(arena_);
            attribute.name = scopes_.names.intern(text_.substr(attributeStart, attributeEnd - attributeStart));
            if (!readQuoted(attribute.value)) return false;
        }
        if (failed_) return false;
        node.attributes.fitToSize();

        const XmlPrefixScope& scope = resolveNames(node, parentScope);
        if (opens && !readChildren(node, scope, depth, startTag)) return false;
        return !failed_;
    }

    // Gives the element and its attributes their namespaces. Most elements declare nothing:
    // they resolve against their parent's bindings, and only an element that declares a prefix
    // gets a scope of its own.
    const XmlPrefixScope& resolveNames(XmlNode& node, const XmlPrefixScope& parentScope) {
        XmlPrefixScope* ownScope = nullptr;
        for (const XmlAttribute& a : node.attributes) {
            const std::string_view name = a.qualifiedName();
            if (name.size() < 5 || name[0] != 'x') continue; // most names are not declarations
            const bool isDefault = name == "xmlns";
            if (!isDefault && !name.starts_with("xmlns:")) continue;
            if (!ownScope)
                ownScope = scopes_.bindings.emplace_back(std::make_unique<XmlPrefixScope>(parentScope)).get();
            (*ownScope)[isDefault ? std::string() : std::string(name.substr(6))] = a.value;
        }
        const XmlPrefixScope& scope = ownScope ? *ownScope : parentScope;

        if (const std::string* uri = lookUp(scope, XmlNames::prefix(*node.name)))
            node.name = scopes_.names.bind(node.name, *uri);
        for (XmlAttribute& a : node.attributes) {
            const std::string_view prefix = XmlNames::prefix(*a.name);
            if (prefix == "xml") {
                a.name = scopes_.names.bind(a.name, kXmlNamespace);
            } else if (!prefix.empty() && prefix != "xmlns") {
                if (const std::string* uri = lookUp(scope, prefix)) a.name = scopes_.names.bind(a.name, *uri);
            }
        }
        return scope;
    }

    // Without a count (or with a wrong one, where the count's whitespace is not the reader's)
    // the list grows as it must, and its spare room is then forgotten.
    bool readChildren(XmlNode& parent, const XmlPrefixScope& scope, std::size_t depth, std::size_t startTag) {
        if (startTag < tagShapes_.size()) parent.children.reserve(arena_, tagShapes_[startTag].children);
        const bool ok = readChildrenInto(parent, scope, depth);
        parent.children.fitToSize();
        return ok;
    }

    // The next child of `parent`, made in place. A list that has to grow moves the children
    // it holds, and with them the parents their own children point at.
    XmlNode& addChild(XmlNode& parent) {
        const XmlNode* before = parent.children.data();
        XmlNode& child = parent.children.emplaceBack(arena_);
        if (before && parent.children.data() != before) nodesMoved_ = true;
        child.parent = &parent;
        return child;
    }

    // A child is read in place: the list only grows between children, and a child's reading
    // touches no list but its own.
    bool readChildrenInto(XmlNode& parent, const XmlPrefixScope& scope, std::size_t depth) {
        for (;;) {
            const std::size_t beforeSpace = pos_;
            skipSpaceAndComments();
            if (outOfData_) {
                fail();
                return false;
            }
            if (text_[pos_] == '<') {
                if (at(pos_ + 1) == '/') {
                    const std::size_t close = text_.find('>', pos_);
                    if (close != std::string_view::npos) pos_ = close + 1;
                    return true;
                }
                if (startsWith(pos_, kCdataOpen)) {
                    const std::size_t start = pos_ + kCdataOpen.size();
                    const std::size_t close = text_.find("]]>", start);
                    if (close == std::string_view::npos) {
                        fail();
                        return false;
                    }
                    addChild(parent).setContent(arena_.copy(text_.substr(start, close - start)));
                    pos_ = close + 3;
                    continue;
                }
                if (!readElement(addChild(parent), scope, depth + 1)) return false;
                continue;
            }
            // Character data keeps the whitespace before it.
            pos_ = beforeSpace;
            XmlNode& text = addChild(parent);
            std::string_view content;
            if (!readText(content)) return false;
            text.setContent(content);
        }
    }
};

// Where a list of children moved while the tree was read, parents are set again once the whole
// tree stands still.
void linkParents(XmlNode& node) {
    for (XmlNode& child : node.children) {
        child.parent = &node;
        if (!child.isText) linkParents(child);
    }
}

} // namespace

std::unique_ptr<XmlNode> readXmlTree(std::string_view text, XmlScopes& scopes,
                                     std::span<const XmlTagShape> tagShapes) {
    if (text.empty()) return nullptr;
    // Room for every list the shapes foretell, at once; the texts' characters take more room
    // as they come.
    static_assert(sizeof(XmlNode) % XmlArena::kAlign == 0);
    static_assert(sizeof(XmlAttribute) % XmlArena::kAlign == 0);
    std::size_t listBytes = 0;
    for (const XmlTagShape& shape : tagShapes)
        listBytes += shape.children * sizeof(XmlNode) + shape.attributes * sizeof(XmlAttribute);
    scopes.arena.reserve(listBytes);
    XmlPrefixScope& scope = *scopes.bindings.emplace_back(std::make_unique<XmlPrefixScope>());
    scope.emplace("xml", std::string(kXmlNamespace));
    auto root = std::make_unique<XmlNode>();
    TreeReader reader(text, scopes, tagShapes);
    if (!reader.readRoot(*root, scope)) return nullptr;
    if (reader.nodesMoved()) linkParents(*root);
    return root;
}

} // namespace nolvar::io
