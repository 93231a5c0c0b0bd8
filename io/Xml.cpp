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
        if (child.namespaceUri() == ns && child.localName() == local) out.push_back(&child);
        collectDescendants(child, ns, local, out);
    }
}

void appendText(const XmlNode& node, std::string& out) {
    for (const XmlNode& child : node.children) {
        if (child.isText) out += child.content();
        else appendText(child, out);
    }
}

} // namespace

// ---- Tree ----

const std::string_view* XmlNode::attr(std::string_view ns, std::string_view local) const {
    for (const XmlAttribute& a : attributes)
        if (a.namespaceUri() == ns && a.localName() == local) return &a.value;
    return nullptr;
}

std::string XmlNode::attrValue(std::string_view qualified) const {
    for (const XmlAttribute& a : attributes)
        if (a.qualifiedName() == qualified) return std::string(a.value);
    return {};
}

const std::string_view* XmlNode::wordAttr(std::string_view local) const {
    if (const std::string_view* v = attr(kWordMainNamespace, local)) return v;
    for (const XmlAttribute& a : attributes)
        if (a.qualifiedName().size() == local.size() + 2 && a.qualifiedName().starts_with("w:") &&
            a.qualifiedName().substr(2) == local)
            return &a.value;
    for (const XmlAttribute& a : attributes)
        if (a.qualifiedName() == local) return &a.value;
    return nullptr;
}

const XmlNode* XmlNode::child(std::string_view ns, std::string_view local) const {
    for (const XmlNode& c : children)
        if (!c.isText && c.namespaceUri() == ns && c.localName() == local) return &c;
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

const XmlName* XmlNames::intern(std::string_view qualified) {
    if (qualified.empty()) return &kNoXmlName;
    const auto first = static_cast<unsigned char>(qualified.front());
    const auto last = static_cast<unsigned char>(qualified.back());
    const Record*& recent = recent_[(qualified.size() * 31 + first * 7 + last) & 0xFF];
    if (recent && recent->qualifiedName == qualified) return recent;
    auto found = plain_.find(qualified);
    if (found == plain_.end()) {
        found = plain_.try_emplace(std::string(qualified)).first;
        Record& record = found->second;
        record.qualifiedName = found->first;
        const std::size_t colon = record.qualifiedName.find(':');
        record.localName = colon == std::string_view::npos ? record.qualifiedName : record.qualifiedName.substr(colon + 1);
    }
    recent = &found->second;
    return recent;
}

const XmlName* XmlNames::bind(const XmlName* name, std::string_view uri) {
    if (uri.empty() || name == &kNoXmlName) return name;
    // Every record handed out but kNoXmlName is a Record; the plain one heads the chain of the
    // name's bindings.
    auto* record = const_cast<Record*>(static_cast<const Record*>(name));
    for (Record* bound = record->otherBinding; bound; bound = bound->otherBinding)
        if (bound->namespaceUri.data() == uri.data() || bound->namespaceUri == uri) return bound;
    Record& made = bound_.emplace_back();
    made.namespaceUri = uri;
    made.localName = record->localName;
    made.qualifiedName = record->qualifiedName;
    made.otherBinding = record->otherBinding;
    record->otherBinding = &made;
    return &made;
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
