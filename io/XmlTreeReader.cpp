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

#include <cwctype>
#include <utility>

#include <juce_core/juce_core.h>

#include "core/LargePages.h"
#include "core/Unicode.h"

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

void splitQualifiedName(std::string_view qualified, std::string_view& prefix, std::string_view& local) {
    const std::size_t colon = qualified.find(':');
    if (colon == std::string_view::npos) {
        prefix = {};
        local = qualified;
    } else {
        prefix = qualified.substr(0, colon);
        local = qualified.substr(colon + 1);
    }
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
    TreeReader(std::string_view text, XmlScopes& scopes) : text_(text), scopes_(scopes) {}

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
    // Children of the elements open at each depth, gathered here and then moved into a list of
    // their exact size: nothing is reserved twice and no list carries spare room.
    std::vector<std::vector<XmlNode>> pending_;

    char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
    bool startsWith(std::size_t i, std::string_view pattern) const {
        return text_.size() >= i && text_.size() - i >= pattern.size() && text_.compare(i, pattern.size(), pattern) == 0;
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
                if (!isSpaceCodePoint(codePointAt(text_, pos_, length))) break;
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
        while (i < text_.size()) {
            std::size_t length = 1;
            if (!isNameCodePoint(codePointAt(text_, i, length))) break;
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
        // The character is written as JUCE's strings write it (a surrogate or a value past
        // Unicode included, which the repair afterwards turns into U+FFFD).
        juce::String written;
        written << static_cast<juce::juce_wchar>(code);
        out += written.toStdString();
        needsRepair = true;
        return true;
    }

    // The quoted attribute value at pos_ (on its quote).
    bool readQuoted(std::string& out) {
        const char quote = text_[pos_++];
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
            const std::size_t stop = text_.find_first_of(quote == '"' ? "\"&" : "'&", pos_);
            const std::size_t end = stop == std::string_view::npos ? text_.size() : stop;
            out.append(text_, pos_, end - pos_);
            pos_ = end;
        }
        if (needsRepair) out = core::repairUtf8(out);
        return true;
    }

    // A run of character data starting at pos_, comments inside it skipped.
    bool readText(std::string& out) {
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
                std::size_t end = pos_ + 1;
                while (end < text_.size() && text_[end] != '<' && text_[end] != '&' && text_[end] != '\r') ++end;
                out.append(text_, pos_, end - pos_);
                pos_ = end;
            }
        }
        if (needsRepair) out = core::repairUtf8(out);
        return true;
    }

    // How many "=" the tag holds from pos_ to its end outside quoted values: its attributes,
    // for a list of the right size.
    std::size_t attributesAhead() const {
        std::size_t count = 0;
        char quote = 0;
        for (std::size_t k = pos_; k < text_.size(); ++k) {
            const char c = text_[k];
            if (quote != 0) {
                if (c == quote) quote = 0;
            } else if (c == '"' || c == '\'') {
                quote = c;
            } else if (c == '=') {
                ++count;
            } else if (c == '>') {
                break;
            }
        }
        return count;
    }

    // The element whose '<' is at pos_, into `node`.
    bool readElement(XmlNode& node, const XmlPrefixScope& parentScope, std::size_t depth) {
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
        node.qualifiedName.assign(text_, pos_, end - pos_);
        pos_ = end;
        node.attributes.reserve(attributesAhead());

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
            if (pos_ >= text_.size() || !isNameCodePoint(codePointAt(text_, pos_, length))) {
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
            XmlAttribute& attribute = node.attributes.emplace_back();
            attribute.qualifiedName.assign(text_, attributeStart, attributeEnd - attributeStart);
            if (!readQuoted(attribute.value)) return false;
        }
        if (failed_) return false;

        const XmlPrefixScope& scope = resolveNames(node, parentScope);
        if (opens && !readChildren(node, scope, depth)) return false;
        return !failed_;
    }

    // Gives the element and its attributes their namespaces. Most elements declare nothing:
    // they resolve against their parent's bindings, and only an element that declares a prefix
    // gets a scope of its own.
    const XmlPrefixScope& resolveNames(XmlNode& node, const XmlPrefixScope& parentScope) {
        XmlPrefixScope* ownScope = nullptr;
        for (const XmlAttribute& a : node.attributes) {
            const bool isDefault = a.qualifiedName == "xmlns";
            if (!isDefault && !a.qualifiedName.starts_with("xmlns:")) continue;
            if (!ownScope) ownScope = scopes_.emplace_back(std::make_unique<XmlPrefixScope>(parentScope)).get();
            (*ownScope)[isDefault ? std::string() : a.qualifiedName.substr(6)] = a.value;
        }
        const XmlPrefixScope& scope = ownScope ? *ownScope : parentScope;

        std::string_view prefix, local;
        splitQualifiedName(node.qualifiedName, prefix, local);
        node.localName = std::string(local);
        if (auto it = scope.find(prefix); it != scope.end()) node.namespaceUri = it->second;
        for (XmlAttribute& a : node.attributes) {
            splitQualifiedName(a.qualifiedName, prefix, local);
            a.localName = std::string(local);
            if (prefix == "xml") {
                a.namespaceUri = kXmlNamespace;
            } else if (!prefix.empty() && prefix != "xmlns") {
                if (auto it = scope.find(prefix); it != scope.end()) a.namespaceUri = it->second;
            }
        }
        return scope;
    }

    bool readChildren(XmlNode& parent, const XmlPrefixScope& scope, std::size_t depth) {
        if (pending_.size() <= depth) pending_.resize(depth + 1);
        bool ok = readChildrenInto(scope, depth);
        std::vector<XmlNode>& gathered = pending_[depth];
        parent.children.reserve(gathered.size());
        core::adviseLargePages(parent.children.data(), parent.children.capacity() * sizeof(XmlNode));
        for (XmlNode& child : gathered) parent.children.push_back(std::move(child));
        gathered.clear();
        return ok;
    }

    bool readChildrenInto(const XmlPrefixScope& scope, std::size_t depth) {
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
                    XmlNode& text = pending_[depth].emplace_back();
                    text.isText = true;
                    text.content.assign(text_, start, close - start);
                    pos_ = close + 3;
                    continue;
                }
                XmlNode child;
                const bool ok = readElement(child, scope, depth + 1);
                if (!ok) return false;
                pending_[depth].push_back(std::move(child));
                continue;
            }
            // Character data keeps the whitespace before it.
            pos_ = beforeSpace;
            XmlNode text;
            text.isText = true;
            if (!readText(text.content)) return false;
            pending_[depth].push_back(std::move(text));
        }
    }
};

// Children were moved into place after their own children were read: their parents are set
// once the whole tree stands still.
void linkParents(XmlNode& node) {
    for (XmlNode& child : node.children) {
        child.parent = &node;
        if (!child.isText) linkParents(child);
    }
}

} // namespace

std::unique_ptr<XmlNode> readXmlTree(std::string_view text, XmlScopes& scopes) {
    if (text.empty()) return nullptr;
    XmlPrefixScope& scope = *scopes.emplace_back(std::make_unique<XmlPrefixScope>());
    scope.emplace("xml", std::string(kXmlNamespace));
    auto root = std::make_unique<XmlNode>();
    TreeReader reader(text, scopes);
    if (!reader.readRoot(*root, scope)) return nullptr;
    linkParents(*root);
    return root;
}

} // namespace nolvar::io
