/*
 * Loads the theme and one settings flag of a package into the importer and answers colour and font
 * lookups. readTheme lays the fonts and colours it finds over the importer's `theme` JSON, and
 * themeColor and themeFont read that same JSON, so a lookup made before readTheme sees only the
 * earlier values. A part that can't be read leaves the importer's values as they were.
 */
#include "docx/DocxImporter.h"

#include "docx/PackageParts.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

#include <array>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

// w:themeColor names that differ from the scheme's slot names.
std::string_view schemeSlot(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> aliases{{
        {"text1", "dk1"},
        {"text2", "dk2"},
        {"background1", "lt1"},
        {"background2", "lt2"},
        {"hyperlink", "hlink"},
        {"followedHyperlink", "folHlink"},
    }};
    for (const auto& [alias, slot] : aliases)
        if (name == alias) return slot;
    return name;
}

// The first element below `root` (any depth) with that DrawingML local name.
const io::XmlNode* firstDrawingElement(const io::XmlNode& root, std::string_view local) {
    const std::vector<const io::XmlNode*> found = root.descendants(kDrawingNamespace, local);
    return found.empty() ? nullptr : found.front();
}

// Stores the typeface under the name of its XML element, the key themeFont reads. A missing or
// blank typeface leaves the value already there.
void readSchemeFont(const io::XmlNode& fontScheme, std::string_view which, Json& theme) {
    const io::XmlNode* font = fontScheme.child(kDrawingNamespace, which);
    const io::XmlNode* latin = font ? font->child(kDrawingNamespace, "latin") : nullptr;
    if (!latin) return;
    const std::string typeface = valueOrEmpty(latin->attr("", "typeface"));
    const std::string_view trimmed = io::trimAscii(std::string_view(typeface));
    if (!trimmed.empty()) theme.set(which, std::string(trimmed));
}

// Starts from the colours already held, so a slot without a six-digit hex value in the scheme
// keeps its old one. Values are stored in upper case without "#", which themeColor adds: "1f4e79"
// is kept as "1F4E79".
Json readSchemeColors(const io::XmlNode& scheme, const Json& start) {
    Json colors = start.isObject() ? start : Json::emptyObject();
    for (const io::XmlNode* slot : scheme.elements()) {
        if (slot->namespaceUri() != kDrawingNamespace) continue;
        std::optional<std::string> value;
        // A system colour names a role, so the RGB value last saved for it, lastClr, is taken.
        for (const io::XmlNode* color : slot->elements()) {
            if (color->localName() == "srgbClr") value = valueOrEmpty(color->attr("", "val"));
            else if (color->localName() == "sysClr") value = valueOrEmpty(color->attr("", "lastClr"));
        }
        if (value && io::isHexColor6(*value)) colors.set(slot->localName(), io::asciiUpper(*value));
    }
    return colors;
}

} // namespace

void DocxImporter::readTheme() {
    std::string path = "word/theme/theme1.xml";
    // The first theme relationship met wins; without one the usual path above is tried.
    for (const auto& [id, rel] : rels) {
        if (rel.type != "theme") continue;
        path = resolveTargetPath(mainPart, rel.target);
        break;
    }
    const io::XmlNode* root = readPartXml(path);
    if (!root) return;
    Json copy = theme;
    if (const io::XmlNode* fontScheme = firstDrawingElement(*root, "fontScheme")) {
        readSchemeFont(*fontScheme, "majorFont", copy);
        readSchemeFont(*fontScheme, "minorFont", copy);
    }
    if (const io::XmlNode* scheme = firstDrawingElement(*root, "clrScheme"))
        copy.set("colors", readSchemeColors(*scheme, copy["colors"]));
    theme = std::move(copy);
}

std::optional<std::string> DocxImporter::themeColor(const std::string_view* name) const {
    if (!name || name->empty()) return std::nullopt;
    // "text1" looks up "dk1", while "accent1" has no alias and is looked up as it stands.
    const Json& value = theme["colors"][schemeSlot(*name)];
    if (!value.isString() || !io::isHexColor6(value.stringRef())) return std::nullopt;
    return "#" + io::asciiUpper(value.stringRef());
}

std::optional<std::string> DocxImporter::themeFont(const std::string_view* name) const {
    if (!name || name->empty()) return std::nullopt;
    // "majorHAnsi" picks majorFont; a name without that prefix, such as "minorHAnsi", picks
    // minorFont.
    const bool major = name->size() > 4 && name->starts_with("major");
    const Json& font = theme[major ? "majorFont" : "minorFont"];
    if (!font.isString() || font.stringRef().empty()) return std::nullopt;
    return font.stringRef();
}

void DocxImporter::readSettings() {
    const io::XmlNode* root = readPartXml("word/settings.xml");
    if (!root) return;
    // A repeated element overwrites the flag, so the last one counts.
    for (const io::XmlNode* child : root->elements())
        if (isWordElement(*child, "evenAndOddHeaders")) evenAndOddHeaders = wordOnOff(attrView(child->wordAttr("val")));
}

} // namespace nolvar::docx
