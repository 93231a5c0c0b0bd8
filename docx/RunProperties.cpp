#include "docx/DocxImporter.h"

#include "docx/Messages.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

bool isPassedOverRunProperty(std::string_view local) {
    static constexpr std::string_view passed[] = {
        "lang",     "noProof",  "kern",     "w",        "position",    "effect",       "em",
        "outline",  "shadow",   "emboss",   "imprint",  "snapToGrid",  "specVanish",   "oMath",
        "eastAsianLayout", "fitText",
        // Hidden only in a web view: Word marks the leaders and page numbers of a table of
        // contents with it, and they print.
        "webHidden",
        "bdr",    "rPrChange", "ins",       "del",      "moveFrom",    "moveTo"};
    for (std::string_view name : passed)
        if (local == name) return true;
    return false;
}

// w:b and its kin: the key each switches.
std::string_view switchKey(std::string_view local) {
    if (local == "b") return "bold";
    if (local == "i") return "italic";
    if (local == "caps") return "allCaps";
    if (local == "smallCaps") return "smallCaps";
    if (local == "strike") return "strike";
    return {};
}

// w:rtl and its kin, kept aside: they count only for a run that Word draws as complex script.
bool readComplexScript(std::string_view local, const std::string_view* val, ComplexScript& out) {
    if (local == "rtl") out.rtl = wordOnOff(attrView(val));
    else if (local == "cs") out.cs = wordOnOff(attrView(val));
    else if (local == "bCs") out.bold = wordOnOff(attrView(val));
    else if (local == "iCs") out.italic = wordOnOff(attrView(val));
    else if (local == "szCs") {
        if (const auto size = io::parseInt32(val); size && *size > 0) out.size = halfPointsToPoints(*size);
    } else return false;
    return true;
}

} // namespace

RunProps DocxImporter::readRunProperties(const io::XmlNode& rPr, bool inRun) {
    RunProps result;
    Json direct = Json::emptyObject();
    const Json* styleProps = nullptr;
    for (const io::XmlNode* child : rPr.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) continue;
        const std::string_view local = child->localName();
        const std::optional<std::string_view> val = attrView(child->wordAttr("val"));
        if (const std::string_view key = switchKey(local); !key.empty()) {
            direct.set(key, wordOnOff(val));
        } else if (local == "rFonts") {
            const std::string_view* named = child->wordAttr("ascii");
            if (!named) named = child->wordAttr("hAnsi");
            if (!named) named = child->wordAttr("cs");
            if (named && !io::trimAscii(std::string_view(*named)).empty()) {
                direct.set("font", std::string(*named));
            } else {
                const std::string_view* theme = child->wordAttr("asciiTheme");
                if (!theme) theme = child->wordAttr("hAnsiTheme");
                if (std::optional<std::string> font = themeFont(theme)) direct.set("font", std::move(*font));
            }
        } else if (local == "dstrike") {
            if (wordOnOff(val)) {
                direct.set("strike", true);
                addWarning(messages::kDoubleStrikeDegraded);
            }
        } else if (local == "color") {
            std::optional<std::string> color = colorFromWord(val);
            if (!color || *color == "auto")
                if (std::optional<std::string> fromTheme = themeColor(child->wordAttr("themeColor"))) color = fromTheme;
            if (color) direct.set("color", std::move(*color));
        } else if (local == "spacing") {
            if (const auto spacing = io::parseInt32(child->wordAttr("val")); spacing && *spacing != 0)
                direct.set("spacing", *spacing);
        } else if (local == "sz") {
            if (const auto size = io::parseInt32(child->wordAttr("val")); size && *size > 0)
                direct.set("size", halfPointsToPoints(*size));
        } else if (local == "highlight") {
            const std::optional<std::string> color = highlightColor(val.value_or(std::string_view{}));
            direct.set("highlight", color ? Json(*color) : Json());
        } else if (local == "shd") {
            std::optional<std::string> fill = shadingOf(*child);
            if (fill && !direct.find("highlight")) direct.set("highlight", std::move(*fill));
        } else if (local == "u") {
            direct.set("underline", val ? normalizeUnderline(val) : std::string("single"));
        } else if (local == "vertAlign") {
            direct.set("sup", val == std::optional<std::string_view>("superscript"));
            direct.set("sub", val == std::optional<std::string_view>("subscript"));
        } else if (local == "vanish") {
            result.hidden = wordOnOff(val);
        } else if (local == "rStyle" && inRun) {
            const std::optional<std::string> id = mapStyleId(child->wordAttr("val"));
            const auto found = id ? characterStyleProps.find(*id) : characterStyleProps.end();
            styleProps = found != characterStyleProps.end() ? &found->second : nullptr;
            result.characterStyle = styleProps ? id : std::nullopt;
        } else if (readComplexScript(local, child->wordAttr("val"), result.complex)) {
        } else if (local != "rStyle" && !isPassedOverRunProperty(local)) {
            addWarning(messages::unsupportedCharacterProperty(child->localName()));
        }
    }
    // The style's properties follow the run's own, each key once; merged in place.
    if (styleProps)
        for (const Json::Member& member : styleProps->objectRef())
            if (!direct.find(member.key)) direct.members.push_back(member);
    result.props = std::move(direct);
    return result;
}

} // namespace nolvar::docx
