#include "docx/PackageParts.h"

#include "docx/DocxImporter.h"
#include "docx/Messages.h"
#include "io/XmlScan.h"

#include <algorithm>
#include <utility>

namespace nolvar::docx {

namespace {

// Whether the characters between two tags make a text node: any but whitespace do, and
// whitespace alone does as the whole content of an element (between its start and end tags).
bool makesTextNode(std::string_view between, bool wholeContent) {
    for (const char c : between)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n' && c != '\0') return true;
    return wholeContent;
}

} // namespace

std::vector<std::string> splitPath(std::string_view path) {
    std::vector<std::string> segments;
    std::size_t start = 0;
    for (;;) {
        const std::size_t slash = path.find('/', start);
        if (slash == std::string_view::npos) {
            segments.emplace_back(path.substr(start));
            return segments;
        }
        segments.emplace_back(path.substr(start, slash - start));
        start = slash + 1;
    }
}

std::string resolveTargetPath(std::string_view base, std::string_view target) {
    std::string path(target);
    for (char& c : path)
        if (c == '\\') c = '/';
    if (!path.empty() && path.front() == '/') {
        const std::size_t first = path.find_first_not_of('/');
        return first == std::string::npos ? std::string() : path.substr(first);
    }
    std::vector<std::string> segments;
    const std::size_t lastSlash = base.rfind('/');
    if (lastSlash != std::string_view::npos && lastSlash != 0) segments = splitPath(base.substr(0, lastSlash));
    for (std::string& segment : splitPath(path)) {
        if (segment == "..") {
            if (!segments.empty()) segments.pop_back();
        } else if (!segment.empty() && segment != ".") {
            segments.push_back(std::move(segment));
        }
    }
    std::string out;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (i > 0) out += '/';
        out += segments[i];
    }
    return out;
}

std::string relationshipsPartPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string_view::npos) return "_rels/" + std::string(path) + ".rels";
    return std::string(path.substr(0, slash)) + "/_rels/" + std::string(path.substr(slash + 1)) + ".rels";
}

const io::XmlNode* chooseAlternateContent(const io::XmlNode& node) {
    const io::XmlNode* fallback = nullptr;
    for (const io::XmlNode& child : node.children) {
        if (child.isText || child.namespaceUri() != kMarkupCompatibilityNamespace) continue;
        if (child.localName() == "Choice") return &child;
        if (child.localName() == "Fallback") fallback = &child;
    }
    return fallback;
}

std::uint64_t countStartTags(std::string_view text) {
    std::uint64_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '<') continue;
        std::size_t next = i + 1;
        while (next < text.size() && text[next] == '\0') ++next;
        if (next < text.size() && text[next] != '/' && text[next] != '!' && text[next] != '?') ++count;
    }
    return count;
}

const io::XmlNode* DocxImporter::readPartXml(const std::string& path) {
    if (const auto cached = partCache.find(path); cached != partCache.end()) return cached->second;
    const io::XmlNode* root = nullptr;
    // A part past either ceiling is left out with a word, never silently.
    if (const std::optional<std::int64_t> size = zip->entrySize(path);
        size && (static_cast<std::uint64_t>(*size) > kPartCeiling ||
                 static_cast<std::uint64_t>(*size) > kXmlTextBudget - std::min(xmlTextRead, kXmlTextBudget))) {
        addWarningItem(messages::kOversizedParts, path);
    } else if (std::optional<std::string> text = zip->readText(path, kPartCeiling)) {
        const std::uint64_t charged = xmlMemoryCharged;
        if (withinXmlBudget(*text)) {
            root = parsePartXml(*text, path);
            partTreeBytes.emplace(path, xmlMemoryCharged - charged);
        } else {
            addWarningItem(messages::kOversizedParts, path);
        }
    }
    partCache.emplace(path, root);
    return root;
}

void DocxImporter::dropPartXml(const std::string& path) {
    // The main part's nodes are read until the end, whatever other name a package gives it.
    if (path == mainPart) return;
    const auto cached = partCache.find(path);
    if (cached == partCache.end() || !cached->second) return;
    const io::XmlNode* root = cached->second;
    std::erase_if(parsedParts, [root](const std::unique_ptr<io::ParsedXml>& part) { return part->root.get() == root; });
    cached->second = nullptr;
    if (const auto charged = partTreeBytes.find(path); charged != partTreeBytes.end()) {
        xmlTrees.release(charged->second);
        partTreeBytes.erase(charged);
    }
}

// Only '<' matters outside a start tag, and only quotes, '=' and '>' inside one: the scan is told
// of those bytes alone.
XmlShape measureXml(std::string_view text) {
    XmlShape shape;
    bool inTag = false;
    char quote = 0;
    std::size_t textFrom = std::string_view::npos; // just past the last tag, until the next one opens
    bool afterOpening = false;                     // that tag opened an element
    io::xmlscan::forEachOf(text, '<', '>', '=', '"', '\'', [&](std::size_t i) {
        const char c = text[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (inTag) {
            if (c == '"' || c == '\'') quote = c;
            else if (c == '=') ++shape.attributes;
            else if (c == '>') inTag = false, textFrom = i + 1, afterOpening = text[i - 1] != '/';
        } else if (c == '>') {
            textFrom = i + 1;
            afterOpening = false;
        } else if (c == '<') {
            std::size_t next = i + 1;
            while (next < text.size() && text[next] == '\0') ++next;
            const bool endTag = next < text.size() && text[next] == '/';
            if (textFrom < i && makesTextNode(text.substr(textFrom, i - textFrom), afterOpening && endTag))
                ++shape.texts;
            textFrom = std::string_view::npos;
            if (next < text.size() && text[next] != '/' && text[next] != '!' && text[next] != '?') {
                ++shape.elements;
                inTag = true;
            }
        }
    });
    return shape;
}

std::uint64_t parsedXmlBytes(std::string_view text) {
    const XmlShape shape = measureXml(text);
    return shape.elements * kParsedBytesPerElement + shape.texts * kParsedBytesPerTextNode +
           shape.attributes * kParsedBytesPerAttribute +
           static_cast<std::uint64_t>(text.size()) * kParsedSixteenthsPerTextByte / 16;
}

bool DocxImporter::withinXmlBudget(std::string_view text) {
    if (text.size() > kXmlTextBudget - xmlTextRead) return false;
    const std::uint64_t memory = parsedXmlBytes(text);
    if (memory > kXmlMemoryBudget - std::min(xmlMemoryCharged, kXmlMemoryBudget)) return false;
    // The tree stays until the import ends; while it is made, the text is held beside it.
    if (!core::workFits(memory + kParsingBytesPerTextByte * text.size())) return false;
    xmlTextRead += text.size();
    xmlMemoryCharged += memory;
    xmlTrees.add(memory);
    return true;
}

const io::XmlNode* DocxImporter::parsePartXml(std::string_view text, const std::string& path) {
    if (io::containsDoctypeOrEntity(text)) {
        addWarning(messages::partDeclaresDoctype(path));
        return nullptr;
    }
    if (const std::string_view encoding = io::declaredXmlEncoding(text); !io::xmlEncodingUnderstood(encoding))
        addWarning(messages::partEncodingNotSupported(path, encoding));
    const core::WorkCharge parsing(kParsingBytesPerTextByte * text.size());
    std::optional<io::ParsedXml> parsed = io::parseXml(text, io::kXmlMaxDepth);
    if (!parsed || !parsed->root) return nullptr;
    parsedParts.push_back(std::make_unique<io::ParsedXml>(std::move(*parsed)));
    return parsedParts.back()->root.get();
}

const Relationships& DocxImporter::readRelationships(const std::string& path) {
    if (const auto cached = relationshipCache.find(path); cached != relationshipCache.end()) return cached->second;
    Relationships relationships;
    if (const io::XmlNode* root = readPartXml(relationshipsPartPath(path))) {
        for (const io::XmlNode* child : root->elements()) {
            if (child->localName() != "Relationship") continue;
            const std::string id = child->attrValue("Id");
            if (id.empty()) continue;
            std::string type = child->attrValue("Type");
            if (const std::size_t slash = type.rfind('/'); slash != std::string::npos) type.erase(0, slash + 1);
            std::string mode = child->attrValue("TargetMode");
            relationships.insert_or_assign(
                id, ImportRelationship{std::move(type), child->attrValue("Target"),
                                       mode.empty() ? std::nullopt : std::optional<std::string>(std::move(mode))});
        }
    }
    return relationshipCache.emplace(path, std::move(relationships)).first->second;
}

} // namespace nolvar::docx
