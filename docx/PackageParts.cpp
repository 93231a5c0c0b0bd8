#include "docx/PackageParts.h"

#include "docx/DocxImporter.h"
#include "docx/Messages.h"

#include <algorithm>
#include <utility>

namespace nolvar::docx {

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
        size && !partSizeReadable({xmlTextRead, xmlMemoryCharged}, static_cast<std::uint64_t>(*size))) {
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

bool DocxImporter::withinXmlBudget(std::string_view text) {
    const std::uint64_t memory = parsedXmlBytes(text);
    if (!partReadable({xmlTextRead, xmlMemoryCharged}, text.size(), memory, workRoomNow())) return false;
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
