// The XML reader: bytes of one XML document into a namespace-aware tree of XmlNode, read the
// way JUCE's XmlDocument reads them (io/XmlTreeReader.h). Decoding, whitespace protection and
// limits on nesting and attributes happen before the reader sees the text; every element and
// attribute gets its namespace URI, local name and qualified name.
//
// Callers refuse document type and entity declarations with containsDoctypeOrEntity before
// calling parseXml.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "io/XmlArena.h"

namespace nolvar::io {

inline constexpr std::string_view kXmlNamespace = "http://www.w3.org/XML/1998/namespace";
inline constexpr std::string_view kWordMainNamespace =
    "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
inline constexpr std::string_view kSvgNamespace = "http://www.w3.org/2000/svg";

// The nesting limit that every caller passes.
inline constexpr int kXmlMaxDepth = 512;
// The most "=" outside quoted values that one tag may hold.
inline constexpr int kXmlMaxEqualsPerTag = 256;

// One distinct element or attribute name of a tree with the namespace URI its prefix resolves
// to. A document repeats a few dozen of them hundreds of thousands of times, so each node and
// attribute points at one of these instead of holding its own views. Namespace URIs are views
// into the bindings that the ParsedXml holding the node keeps, names views into its XmlNames.
struct XmlName {
    std::string_view namespaceUri; // empty when the prefix is bound to nothing
    std::string_view localName;    // empty for text nodes
    std::string_view qualifiedName;
};

// The name of text nodes and of nodes not read from a document.
inline constexpr XmlName kNoXmlName{};

// An attribute's value is read into the tree's arena, references decoded.
struct XmlAttribute {
    const XmlName* name = &kNoXmlName;
    std::string_view value;

    std::string_view namespaceUri() const { return name->namespaceUri; }
    std::string_view localName() const { return name->localName; }
    std::string_view qualifiedName() const { return name->qualifiedName; }
};

// Prefix → namespace URI bindings in force at one element; "" is the default namespace.
using XmlPrefixScope = std::map<std::string, std::string, std::less<>>;
// The XmlName records of one tree. A record's text and the record itself never move once
// made, moving the table included, so the nodes keep pointers to them.
class XmlNames {
public:
    // The record of `qualifiedName` in no namespace, as a name is before its element's
    // declarations are read.
    const XmlName* intern(std::string_view qualifiedName);
    // The record of the same name in `namespaceUri`, a view that lives as long as the table.
    const XmlName* bind(const XmlName* name, std::string_view namespaceUri);
    // The part of the name before its colon; empty when it has none.
    static std::string_view prefix(const XmlName& name) {
        const std::size_t local = name.localName.size();
        return local == name.qualifiedName.size() ? std::string_view()
                                                  : name.qualifiedName.substr(0, name.qualifiedName.size() - local - 1);
    }

private:
    struct Record : XmlName {
        Record* otherBinding = nullptr; // the same name in another namespace
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
    };
    // The records in no namespace, under their text (which they view).
    std::unordered_map<std::string, Record, Hash, std::equal_to<>> plain_;
    std::deque<Record> bound_;
    // The record last found under each cheap key: a part repeats a few dozen names over and
    // over, so most lookups end here without hashing the whole name.
    std::array<const Record*, 256> recent_{};
};

// What the nodes of a tree view and live in, kept as long as they are: the bindings (the
// root's, then one more for each element that declares a prefix; the others resolve against
// their parent's), the names, and the arena holding every list of children and attributes.
struct XmlScopes {
    std::vector<std::unique_ptr<XmlPrefixScope>> bindings;
    XmlNames names;
    XmlArena arena;
};

struct XmlNode;

// The element children of a node in document order, read in place (text nodes stepped over):
// the readers walk them for every element, so no list is made unless a caller asks for one.
class XmlElements {
public:
    class iterator {
    public:
        using value_type = const XmlNode*;
        using difference_type = std::ptrdiff_t;
        iterator() = default;
        iterator(const XmlNode* at, const XmlNode* end);
        const XmlNode* operator*() const { return at_; }
        iterator& operator++();
        iterator operator++(int) {
            iterator before = *this;
            ++*this;
            return before;
        }
        bool operator==(const iterator& other) const { return at_ == other.at_; }

    private:
        void skipText();
        const XmlNode* at_ = nullptr;
        const XmlNode* end_ = nullptr;
    };

    XmlElements(const XmlNode* first, const XmlNode* last) : first_(first), last_(last) {}
    iterator begin() const;
    iterator end() const;
    bool empty() const;
    std::size_t size() const;
    // The n-th element child (counted from 0); null past the last.
    const XmlNode* operator[](std::size_t n) const;
    const XmlNode* at(std::size_t n) const { return (*this)[n]; }
    const XmlNode* front() const { return (*this)[0]; }
    operator std::vector<const XmlNode*>() const;

private:
    const XmlNode* first_;
    const XmlNode* last_;
};

// One element or text node. Children are held by value in a list reserved at its final size
// before it is filled, so `parent` and every pointer an accessor hands out stay valid for the
// life of the ParsedXml. Nodes therefore move but never copy, and their memory goes with the
// arena without a destructor running for each.
struct XmlNode {
    const XmlName* name = &kNoXmlName;
    XmlNode* parent = nullptr;
    XmlList<XmlAttribute> attributes; // document order, namespace declarations included
    XmlList<XmlNode> children;

private:
    // A text node's characters, in the tree's arena: a pointer and a 32-bit length keep a
    // node within one cache line.
    const char* contentData_ = nullptr;
    std::uint32_t contentSize_ = 0;

public:
    bool isText = false;

    XmlNode() = default;
    XmlNode(XmlNode&&) noexcept = default;
    XmlNode& operator=(XmlNode&&) noexcept = default;
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    std::string_view namespaceUri() const { return name->namespaceUri; }
    std::string_view localName() const { return name->localName; }
    std::string_view qualifiedName() const { return name->qualifiedName; }
    // Text nodes only.
    std::string_view content() const { return {contentData_, contentSize_}; }
    // Makes this a text node viewing `text`, which must outlive the node and be under 4 GiB.
    void setContent(std::string_view text) {
        isText = true;
        contentData_ = text.data();
        contentSize_ = static_cast<std::uint32_t>(text.size());
    }

    // The value of the first attribute with that namespace URI and local name, or null.
    const std::string_view* attr(std::string_view namespaceUri, std::string_view localName) const;
    // A copy of the value of the first attribute with that qualified name ("r:id", "cx"), or "".
    std::string attrValue(std::string_view qualifiedName) const;
    // The first attribute in the WordprocessingML main namespace with that local name, else
    // the first written "w:<name>", else the first written "<name>"; or null.
    const std::string_view* wordAttr(std::string_view localName) const;

    // The first element child with that namespace URI and local name, or null.
    const XmlNode* child(std::string_view namespaceUri, std::string_view localName) const;
    // Every element below this one (never itself) with that namespace URI and local name, in
    // document order: an outer match comes before the matches nested in it.
    std::vector<const XmlNode*> descendants(std::string_view namespaceUri,
                                            std::string_view localName) const;
    // The element children in document order.
    XmlElements elements() const { return {children.data(), children.data() + children.size()}; }
    // The texts of all text nodes below this node, concatenated.
    std::string text() const;
};

static_assert(std::is_trivially_destructible_v<XmlNode>);
static_assert(std::is_trivially_destructible_v<XmlAttribute>);

inline XmlElements::iterator& XmlElements::iterator::operator++() {
    ++at_;
    skipText();
    return *this;
}

inline void XmlElements::iterator::skipText() {
    while (at_ != end_ && at_->isText) ++at_;
}

inline XmlElements::iterator::iterator(const XmlNode* at, const XmlNode* end) : at_(at), end_(end) { skipText(); }
inline XmlElements::iterator XmlElements::begin() const { return {first_, last_}; }
inline XmlElements::iterator XmlElements::end() const { return {last_, last_}; }
inline bool XmlElements::empty() const { return begin() == end(); }
inline XmlElements::operator std::vector<const XmlNode*>() const { return {begin(), end()}; }

inline std::size_t XmlElements::size() const {
    std::size_t n = 0;
    for (auto it = begin(); it != end(); ++it) ++n;
    return n;
}

inline const XmlNode* XmlElements::operator[](std::size_t n) const {
    for (const XmlNode* node : *this)
        if (n-- == 0) return node;
    return nullptr;
}

// One parsed document. The root is destroyed before the bindings and the arena of its nodes.
struct ParsedXml {
    XmlScopes scopes;
    std::unique_ptr<XmlNode> root;

    ParsedXml(std::unique_ptr<XmlNode> root, XmlScopes scopes = {});
    ParsedXml(ParsedXml&&) noexcept;
    ParsedXml& operator=(ParsedXml&&) noexcept;
    ParsedXml(const ParsedXml&) = delete;
    ParsedXml& operator=(const ParsedXml&) = delete;
    ~ParsedXml();
};

// The whole document parsed; empty when it nests deeper than `maxDepth`, a tag holds more than
// kXmlMaxEqualsPerTag "=" outside quotes, or the parser reports an error.
std::optional<ParsedXml> parseXml(std::span<const std::uint8_t> bytes, int maxDepth);
std::optional<ParsedXml> parseXml(std::string_view bytes, int maxDepth);

// True when "<!DOCTYPE" or "<!ENTITY" (letters in any case) occurs anywhere in the bytes, or
// in their decoded text when they are UTF-16 with a byte-order mark.
bool containsDoctypeOrEntity(std::span<const std::uint8_t> bytes);
bool containsDoctypeOrEntity(std::string_view bytes);

// The steps of parseXml, exposed for their own tests.

// UTF-8 text from a UTF-8 (BOM dropped) or BOM-marked UTF-16 document, or from one without a
// byte-order mark whose declaration names ISO-8859-1, Windows-1252 or US-ASCII (read through
// the Windows-1252 table); otherwise invalid UTF-8 bytes become U+FFFD.
std::string decodeXmlBytes(std::string_view bytes);

// The encoding named by an XML declaration at the very start of `bytes`, empty without one.
std::string_view declaredXmlEncoding(std::string_view bytes);
// Whether decodeXmlBytes reads text of that encoding as it is meant (an empty name is UTF-8).
bool xmlEncodingUnderstood(std::string_view label);

// Removes processing instructions (the XML declaration included) outside comments and CDATA
// sections. They never reach the tree, and the parser cannot step over one that is followed by
// text: it would add empty text nodes forever.
std::string dropProcessingInstructions(std::string_view text);

// Rewrites whitespace-only element content (a start tag, whitespace, then an end tag) as
// character references, so that the parser keeps it as a text node.
std::string protectWhitespaceContent(std::string_view text);

// One pass over the protected text that bounds what the parser will be asked to do. It also
// refuses markup that the parser would read differently from this scan (declarations,
// unterminated references, attributes not written name="value", '<' inside a tag), since only
// where both agree does the scan's depth bound the parser's recursion.
struct XmlPrescan {
    int deepest = 0;        // deepest element nesting seen (the scan stops once past the limit)
    int mostEquals = 0;     // largest count of "=" outside quotes in one tag
    bool malformed = false; // markup the scan refuses
};
XmlPrescan prescanXml(std::string_view text, int maxDepth);

} // namespace nolvar::io
