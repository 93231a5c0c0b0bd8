#include "io/Xml.h"
#include "io/XmlScan.h"

#include <cstdint>
#include <utility>

#include "core/Ascii.h"

namespace nolvar::io {

namespace {

bool matchesFolded(std::string_view text, std::size_t i, std::string_view pattern) {
    if (text.size() - i < pattern.size()) return false;
    for (std::size_t k = 0; k < pattern.size(); ++k) {
        char c = text[i + k];
        if (core::toUpperAscii(c) != pattern[k]) return false;
    }
    return true;
}

// '!' is rare in markup and '<' is everywhere, so the '!' is the byte looked for.
bool scanDoctypeOrEntity(std::string_view text) {
    for (std::size_t q = xmlscan::findByte(text, 1, '!'); q != xmlscan::npos; q = xmlscan::findByte(text, q + 1, '!')) {
        const std::size_t i = q - 1;
        if (text[i] != '<') continue;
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

std::string_view XmlNames::intern(std::string_view name) {
    if (name.empty()) return {};
    const auto first = static_cast<unsigned char>(name.front());
    const auto last = static_cast<unsigned char>(name.back());
    std::string_view& recent = recent_[(name.size() * 31 + first * 7 + last) & 0xFF];
    if (recent == name) return recent;
    const auto found = names_.find(name);
    recent = found != names_.end() ? std::string_view(*found) : std::string_view(*names_.emplace(name).first);
    return recent;
}

ParsedXml::ParsedXml(std::unique_ptr<XmlNode> r, XmlScopes s) : scopes(std::move(s)), root(std::move(r)) {}
ParsedXml::ParsedXml(ParsedXml&&) noexcept = default;
ParsedXml& ParsedXml::operator=(ParsedXml&& other) noexcept {
    root = std::move(other.root); // the old nodes go before the bindings they view
    scopes = std::move(other.scopes);
    return *this;
}
ParsedXml::~ParsedXml() = default;

// ---- Declarations ----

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
