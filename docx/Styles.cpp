#include "docx/DocxImporter.h"

#include "docx/CharacterStyles.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

#include <array>
#include <set>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

// A style's chain is followed at most this many styles up: real chains are a handful deep, and
// a styles part of thousands of chained styles must not cost thousands of steps per style.
constexpr int kMaxStyleChain = 100;

std::optional<std::string> canonicalStyleId(std::string_view lowerName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 17> table{{
        {"normal", "Normal"},       {"no spacing", "NoSpacing"}, {"title", "Title"},
        {"subtitle", "Subtitle"},   {"quote", "Quote"},          {"emphasis", "Emphasis"},
        {"strong", "Strong"},       {"list paragraph", "ListParagraph"},
        {"heading 1", "Heading1"},  {"heading 2", "Heading2"},   {"heading 3", "Heading3"},
        {"heading 4", "Heading4"},  {"heading 5", "Heading5"},   {"heading 6", "Heading6"},
        {"heading 7", "Heading7"},  {"heading 8", "Heading8"},   {"heading 9", "Heading9"},
    }};
    for (const auto& [name, id] : table)
        if (lowerName == name) return std::string(id);
    return std::nullopt;
}

std::vector<const io::XmlNode*> styleElements(const io::XmlNode& root) {
    std::vector<const io::XmlNode*> out;
    for (const io::XmlNode* child : root.elements())
        if (isWordElement(*child, "style")) out.push_back(child);
    return out;
}

std::string lastNameOf(const io::XmlNode& style) {
    std::string name;
    for (const io::XmlNode* child : style.elements())
        if (isWordElement(*child, "name")) name = valueOrEmpty(child->wordAttr("val"));
    return io::asciiLower(io::trimAscii(std::string_view(name)));
}

Json idOrNull(const std::optional<std::string>& id) { return id && !id->empty() ? Json(*id) : Json(); }

} // namespace

Json DocxImporter::readStyles(const io::XmlNode* root) {
    // A w:numPr of a style names its list without counting an item in it (listIdFor).
    readingStyles = true;
    Json entries = Json::array();
    Json documentChar = Json::emptyObject();
    Json documentPara = Json::emptyObject();
    ComplexScript documentComplex;
    std::map<std::string, ComplexScript, std::less<>> ownComplex;

    if (root) {
        const std::vector<const io::XmlNode*> styleNodes = styleElements(*root);
        std::set<std::string, std::less<>> knownIds;
        for (const io::XmlNode* style : styleNodes) knownIds.insert(valueOrEmpty(style->wordAttr("styleId")));
        for (const io::XmlNode* style : styleNodes) {
            const std::string own = valueOrEmpty(style->wordAttr("styleId"));
            const std::optional<std::string> canonical = canonicalStyleId(lastNameOf(*style));
            if (!own.empty() && canonical && *canonical != own && !knownIds.contains(*canonical))
                styleIdMap.insert_or_assign(own, *canonical);
        }

        for (const io::XmlNode* node : root->elements()) {
            if (isWordElement(*node, "docDefaults")) {
                for (const io::XmlNode* part : node->elements()) {
                    if (isWordElement(*part, "rPrDefault")) {
                        if (const io::XmlNode* rPr = part->child(io::kWordMainNamespace, "rPr")) {
                            RunProps defaults = readRunProperties(*rPr, false);
                            documentChar = std::move(defaults.props);
                            documentComplex = defaults.complex;
                        }
                    } else if (isWordElement(*part, "pPrDefault")) {
                        if (const io::XmlNode* pPr = part->child(io::kWordMainNamespace, "pPr"))
                            documentPara = readParagraphProperties(*pPr).props;
                    }
                }
                continue;
            }
            if (!isWordElement(*node, "style")) continue;
            const std::string type(node->wordAttr("type") ? *node->wordAttr("type") : "paragraph");
            const std::string own = valueOrEmpty(node->wordAttr("styleId"));
            if (own.empty() || isWordDefaultStyleId(own)) continue;
            if (type == "table") {
                tableStyleBorders[own] = readTableStyleBorders(*node);
                continue;
            }
            if (type != "paragraph" && type != "character") continue;
            const auto mapped = styleIdMap.find(own);
            const std::string id = mapped != styleIdMap.end() ? mapped->second : own;

            std::string name = id;
            std::optional<std::string> parent, next;
            Json charProps = Json::emptyObject();
            Json paraProps = Json::emptyObject();
            ComplexScript complex;
            for (const io::XmlNode* child : node->elements()) {
                if (child->namespaceUri() != io::kWordMainNamespace) continue;
                const std::string_view local = child->localName();
                if (local == "name") {
                    const std::string_view* value = child->wordAttr("val");
                    if (value && !io::trimAscii(std::string_view(*value)).empty()) name = *value;
                } else if (local == "basedOn") {
                    parent = mapStyleId(child->wordAttr("val"));
                } else if (local == "next") {
                    next = mapStyleId(child->wordAttr("val"));
                } else if (local == "rPr") {
                    RunProps own = readRunProperties(*child, false);
                    charProps = std::move(own.props);
                    complex = own.complex;
                } else if (local == "pPr") {
                    paraProps = readParagraphProperties(*child).props;
                }
            }
            if (parent && isWordDefaultStyleId(*parent)) parent.reset();
            ownComplex.insert_or_assign(id, complex);
            entries.push(Json::object({{"id", id},
                                       {"name", name},
                                       {"type", type},
                                       {"basedOn", idOrNull(parent)},
                                       {"next", idOrNull(next)},
                                       {"char", std::move(charProps)},
                                       {"para", std::move(paraProps)}}));
        }
    }

    Json builtInChar = Json::object({{"size", 10}});
    const Json& minorFont = theme["minorFont"];
    if (!io::jsonHasValue(documentChar, "font") && minorFont.isString() && !minorFont.stringRef().empty())
        builtInChar.set("font", minorFont);
    const Json builtInPara = Json::object({{"line", 240}, {"before", 0}, {"after", 0}});

    bool hasNormal = false;
    for (Json& entry : entries.arrayMut()) {
        if (entry["id"].stringRef() != "Normal") continue;
        hasNormal = true;
        entry.set("char", io::mergeJsonObject(io::mergeJsonObject(entry["char"], documentChar), builtInChar));
        entry.set("para", io::mergeJsonObject(io::mergeJsonObject(entry["para"], documentPara), builtInPara));
        entry.set("basedOn", Json());
    }
    if (!hasNormal) {
        Json normal = Json::object({{"id", "Normal"},
                                    {"name", "Normal"},
                                    {"type", "paragraph"},
                                    {"basedOn", Json()},
                                    {"next", "Normal"},
                                    {"char", io::mergeJsonObject(documentChar, builtInChar)},
                                    {"para", io::mergeJsonObject(documentPara, builtInPara)}});
        entries.arrayMut().insert(entries.arrayMut().begin(), std::move(normal));
    }

    StylesById byId;
    for (const Json& entry : entries.arrayRef()) byId.insert_or_assign(entry["id"].stringRef(), &entry);
    for (const Json& entry : entries.arrayRef())
        if (entry["type"].stringRef() == "character")
            characterStyleProps.insert_or_assign(entry["id"].stringRef(), gatheredCharacterProps(entry, byId));

    // A paragraph style that starts a chain of its own (no parent, or one the document does not
    // define) resolves without "Normal" under it, while Word lays the document defaults under
    // every style: they are folded into such a style too, or its text (Word's "No Spacing", the
    // title lines of many converted documents) loses the document's font and size. Character
    // styles keep what they were given above.
    for (Json& entry : entries.arrayMut()) {
        if (entry["type"].stringRef() != "paragraph" || entry["id"].stringRef() == "Normal") continue;
        const Json& parent = entry["basedOn"];
        if (parent.isString() && byId.contains(parent.stringRef())) continue;
        entry.set("char", io::mergeJsonObject(entry["char"], documentChar));
        entry.set("para", io::mergeJsonObject(entry["para"], documentPara));
    }
    resolveStyleScripts(entries, ownComplex, documentComplex);
    resolveStyleLists(entries);
    readingStyles = false;
    return entries;
}

void DocxImporter::resolveStyleLists(const Json& entries) {
    std::map<std::string_view, const Json*, std::less<>> byId;
    for (const Json& entry : entries.arrayRef()) byId.insert_or_assign(entry["id"].stringRef(), &entry);
    for (const Json& entry : entries.arrayRef()) {
        if (entry["type"].stringRef() != "paragraph") continue;
        // The nearest style of the chain that says anything of a list decides, as the model
        // resolves it. Past kMaxStyleChain styles up (real chains are a handful deep; a cycle
        // ends there too) nothing is found: the style's paragraphs count alone in the list its
        // chain names.
        const Json* numbering = nullptr;
        const Json* style = &entry;
        for (int depth = 0; style && !numbering && depth < kMaxStyleChain; ++depth) {
            numbering = (*style)["para"].find("numbering");
            const Json& parent = (*style)["basedOn"];
            const auto found = parent.isString() ? byId.find(parent.stringRef()) : byId.end();
            style = found != byId.end() ? found->second : nullptr;
        }
        std::optional<StyleList> list;
        if (numbering && numbering->isObject()) {
            const std::string& listId = (*numbering)["listId"].stringRef();
            if (const auto num = lists.find(listId); num != lists.end())
                list = StyleList{num->second, listId, (*numbering)["level"].asInt(0)};
        }
        styleLists.insert_or_assign(entry["id"].stringRef(), std::move(list));
    }
}

} // namespace nolvar::docx
