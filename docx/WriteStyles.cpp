// The style sheet and the theme part.
#include "docx/CharacterStyles.h"
#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/WordText.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace nolvar::docx {

namespace {

// The colour of the "Hyperlink" style the styles part adds when the document has none.
constexpr std::string_view kHyperlinkColor = "0563C1";

// Lets callers read members of a missing or wrongly typed value. The empty object is static, so
// the returned reference stays valid after the call.
const core::Json& objectOrEmpty(const core::Json& value) {
    static const core::Json empty = core::Json::emptyObject();
    return value.isObject() ? value : empty;
}

// The theme holds its colours as plain hex values, where "auto" has no meaning. A value that is
// not text or that comes out as "auto" therefore takes the slot's fallback.
std::string themeColorValue(const core::Json& colors, std::string_view slot, std::string_view fallback) {
    const core::Json& value = colors[slot];
    std::string colour = value.isString() ? wordColor(value.stringRef()) : "auto";
    return colour == "auto" ? std::string(fallback) : colour;
}

// A missing or blank name is replaced, so the theme names a typeface for both headings and body.
std::string themeFontValue(const core::Json& theme, std::string_view key) {
    const core::Json& value = theme[key];
    std::string_view text = value.isString() ? std::string_view(value.stringRef()) : std::string_view{};
    if (io::trimAscii(std::string_view(text)).empty()) text = "Aptos";
    return xmlText(text);
}

// The fill is inserted as ready XML. The width is in EMU, 12700 to the point.
std::string themeLineXml(std::string_view fill, int width) {
    std::string out = "<a:ln w=\"" + io::formatInt(width) + "\" cap=\"flat\" cmpd=\"sng\" algn=\"ctr\">";
    out += fill;
    out += "<a:prstDash val=\"solid\"/><a:miter lim=\"800000\"/></a:ln>";
    return out;
}

// The written id of a style's parent; empty when it has none (Normal never has one).
std::string writtenParent(const core::Json& style) {
    if (io::jsonToText(style["id"]) == "Normal" || !io::jsonToBool(style["basedOn"])) return {};
    // The parent goes through wordStyleId just as the ids in parentsClosingLoops do, so the two
    // can be compared as written.
    return wordStyleId(io::jsonToText(style["basedOn"]));
}

using ParentMap = std::map<std::string, std::string, std::less<>>;

// The loops of parents as they stand: each id on one is numbered by its loop. A parent that is
// no style ends its chain. Each id is visited once.
std::map<std::string_view, std::size_t> loopsOfParents(const ParentMap& parentOf, std::size_t& loops) {
    // The views point at the keys of `parentOf`. The caller may change that map's values
    // afterwards, but must not erase entries while it uses the result.
    std::map<std::string_view, std::size_t> loopOf;
    // OnPath marks ids met on the current walk, Done those of earlier walks. Meeting a Done id
    // ends the walk without a new loop, because any loop beyond it already has its number.
    enum class Visit { OnPath, Done };
    std::map<std::string_view, Visit> visits;
    std::vector<std::string_view> path;
    for (const auto& entry : parentOf) {
        path.clear();
        for (std::string_view at = entry.first;;) {
            const auto node = parentOf.find(at);
            if (node == parentOf.end()) break;
            const auto [visit, fresh] = visits.try_emplace(node->first, Visit::OnPath);
            if (!fresh) {
                if (visit->second == Visit::OnPath) {
                    // Only the part of the path from the repeated id onwards is the loop. With A
                    // based on B, B on C and C on B, the walk from A meets B again: B and C get
                    // the number, while A merely leads into the loop and gets none.
                    for (auto on = std::find(path.begin(), path.end(), node->first); on != path.end(); ++on)
                        loopOf[*on] = loops;
                    ++loops;
                }
                break;
            }
            path.push_back(node->first);
            if (node->second.empty()) break;
            at = node->second;
        }
        // The marks change only after the walk has ended. Changed sooner, an id met twice on the
        // same path would look finished and its loop would be missed.
        for (const std::string_view id : path) visits[id] = Visit::Done;
    }
    return loopOf;
}

// The styles whose parent is left out, so that no chain of parents the file holds comes back to
// where it started: some readers follow such a loop until they fail. In order, a style whose
// parents as they stand lead back to it loses its own; the loop ends there.
std::set<const core::Json*> parentsClosingLoops(const core::Json& styles) {
    ParentMap parentOf;
    // When several styles share an id, the map keeps the parent of the last one. The second half
    // of the loop further down deals with the others.
    for (const core::Json& style : styles.arrayRef())
        if (style.isObject()) parentOf[wordStyleId(io::jsonToText(style["id"]))] = writtenParent(style);
    // A style whose parent is the one its id stands for in the map (every style but a repeated
    // id's others) leads back to itself exactly when its id lies on a loop still closed: no walk
    // along a chain of thousands of styles per style.
    std::size_t loops = 0;
    const std::map<std::string_view, std::size_t> loopOf = loopsOfParents(parentOf, loops);
    // A loop counts as open once one of its styles has lost its parent. The rest of its styles can
    // then keep theirs.
    std::vector<bool> open(loops, false);
    // Clears the parent but keeps the entry, because the views in `loopOf` point at the keys.
    // Walks for later styles see the shortened chain.
    const auto leaveParentOut = [&](const std::string& id) {
        const auto loop = loopOf.find(id);
        if (loop != loopOf.end()) open[loop->second] = true;
        parentOf[id].clear();
    };
    std::set<const core::Json*> closing;
    for (const core::Json& style : styles.arrayRef()) {
        if (!style.isObject()) continue;
        const std::string id = wordStyleId(io::jsonToText(style["id"]));
        std::string at = writtenParent(style);
        // The usual case, answered by lookup. With A based on B and B on A, A comes first, loses
        // its parent and opens the loop; B then finds it open and stays based on A.
        if (const auto own = parentOf.find(id); own != parentOf.end() && own->second == at) {
            const auto loop = loopOf.find(id);
            if (loop == loopOf.end() || open[loop->second]) continue;
            closing.insert(&style);
            leaveParentOut(id);
            continue;
        }
        // This style's parent differs from the one the map holds for its id, so its chain is
        // followed step by step. The limit on steps is needed because the chain may run into a
        // loop that does not contain this id and would otherwise never end.
        for (std::size_t steps = 0; !at.empty() && at != id && steps <= parentOf.size(); ++steps) {
            const auto next = parentOf.find(at);
            at = next == parentOf.end() ? std::string() : next->second;
        }
        // Either the chain ended or it circled elsewhere, so this style closes no loop and keeps
        // its parent.
        if (at.empty() || at != id) continue;
        closing.insert(&style);
        leaveParentOut(id);
    }
    return closing;
}

} // namespace

// Has to run after the runs are written, since they decide through hyperlinkStyleUsed whether the
// Hyperlink style is needed. The styles are collected first and placed after the document
// defaults.
std::string DocxWriter::writeStyles() {
    const core::Json* normal = nullptr;
    if (auto it = stylesById.find("Normal"); it != stylesById.end()) normal = it->second;
    // The properties of Normal also serve as the document defaults. Without that style both are
    // empty objects.
    const core::Json& charDefaults = objectOrEmpty(normal ? (*normal)["char"] : core::sharedNullJson());
    const core::Json& paraDefaults = objectOrEmpty(normal ? (*normal)["para"] : core::sharedNullJson());

    // Stays set for all the styles, so that writeRunProperties ignores links in their properties.
    inStyles = true;
    const std::string rPr = writeRunProperties(charDefaults);
    const std::string pPr = writeParagraphProperties("", paraDefaults);
    std::string styles;
    // The set holds the addresses of the entries in this array, so the loop below must go over the
    // same entries and not over copies.
    const std::set<const core::Json*> closing = parentsClosingLoops(json["styles"]);
    for (const auto& style : json["styles"].arrayRef())
        if (style.isObject()) styles += writeStyle(style, !closing.contains(&style));
    inStyles = false;

    std::string out(xmlDeclaration);
    out += "<w:styles xmlns:w=\"";
    out += nsWordMain;
    out += "\"><w:docDefaults><w:rPrDefault>" + rPr + "</w:rPrDefault><w:pPrDefault>" + pPr +
           "</w:pPrDefault></w:docDefaults>";
    out += "<w:style w:type=\"character\" w:default=\"1\" w:styleId=\"DefaultParagraphFont\"><w:name w:val=\"Default "
           "Paragraph Font\"/><w:uiPriority w:val=\"1\"/><w:semiHidden/><w:unhideWhenUsed/></w:style>";
    out += styles;
    // Added when a run has a link and the document brings no Hyperlink style of its own; otherwise
    // the style references of linked runs would point at nothing.
    if (hyperlinkStyleUsed && !stylesById.contains("Hyperlink"))
        out += "<w:style w:type=\"character\" w:styleId=\"Hyperlink\"><w:name w:val=\"Hyperlink\"/><w:basedOn "
               "w:val=\"DefaultParagraphFont\"/><w:uiPriority w:val=\"99\"/><w:unhideWhenUsed/><w:rPr><w:color "
               "w:val=\"" + std::string(kHyperlinkColor) + "\"/><w:u w:val=\"single\"/></w:rPr></w:style>";
    out += "</w:styles>";
    return out;
}

// Tells what a linked run looks like through its style. The colour is shared with writeStyles by a
// constant, but the single underline is spelled out in both places and has to be changed in both.
core::Json DocxWriter::hyperlinkStyleProps() const {
    if (const auto own = stylesById.find("Hyperlink"); own != stylesById.end())
        return gatheredCharacterProps(*own->second, stylesById);
    // The style the styles part adds, as the import reads it.
    return core::Json::object({{"color", "#" + std::string(kHyperlinkColor)}, {"underline", "single"}});
}

// Call this while inStyles is set, as writeStyles does, or a link among the style's properties
// would be treated like a run's.
std::string DocxWriter::writeStyle(const core::Json& style, bool withParent) {
    const std::string id = io::jsonToText(style["id"]);
    const core::Json& typeValue = style["type"];
    const std::string type = typeValue.isString() ? typeValue.stringRef() : "paragraph";
    // Such a style gives an empty string, which writeStyles can append without a check. A type
    // that is not text has already been taken as "paragraph".
    if (id.empty() || isWordDefaultStyleId(id) || (type != "paragraph" && type != "character")) return {};

    const bool isNormal = id == "Normal";
    std::string out = "<w:style w:type=\"" + type + "\"";
    if (isNormal) out += " w:default=\"1\"";
    out += " w:styleId=\"" + xmlText(wordStyleId(id)) + "\">";
    out += "<w:name w:val=\"" + xmlText(wordStyleName(id, io::jsonToText(style["name"]))) + "\"/>";
    // A style picked by parentsClosingLoops is written without a parent. The paragraph properties
    // below are told whether a parent was really written, not whether the style names one.
    const std::string parent = withParent ? writtenParent(style) : std::string();
    if (!parent.empty()) out += "<w:basedOn w:val=\"" + xmlText(parent) + "\"/>";
    if (io::jsonToBool(style["next"]))
        out += "<w:next w:val=\"" + xmlText(wordStyleId(io::jsonToText(style["next"]))) + "\"/>";
    // Marks the style for Word's style gallery. It has to stand after w:next and before the
    // properties.
    out += "<w:qFormat/>";
    if (type == "paragraph") out += writeParagraphProperties("", objectOrEmpty(style["para"]), !parent.empty());
    out += writeRunProperties(objectOrEmpty(style["char"]));
    out += "</w:style>";
    return out;
}

// The part is registered in two ways: its full name in the package, and a relationship of the
// document whose target is relative to the word folder.
void DocxWriter::writeThemePart() {
    PackagePart part;
    part.name = "word/theme/theme1.xml";
    part.contentType = "application/vnd.openxmlformats-officedocument.theme+xml";
    part.xml = writeTheme();
    parts.push_back(std::move(part));
    documentRels.add("theme", "theme/theme1.xml", "");
}

std::string DocxWriter::writeTheme() const {
    // The schema wants all of these slots in exactly this order, so each is written even when the
    // document sets no colour for it.
    static constexpr std::pair<std::string_view, std::string_view> slots[] = {
        {"dk1", "000000"},     {"lt1", "FFFFFF"},     {"dk2", "0E2841"},     {"lt2", "E8E8E8"},
        {"accent1", "2F5496"}, {"accent2", "C55A11"}, {"accent3", "548235"}, {"accent4", "7030A0"},
        {"accent5", "C00000"}, {"accent6", "1F4E79"}, {"hlink", "0563C1"},   {"folHlink", "954F72"},
    };
    const core::Json& theme = json["theme"];
    const core::Json& colors = theme["colors"];
    std::string colourXml;
    for (const auto& [slot, fallback] : slots) {
        colourXml += "<a:";
        colourXml += slot;
        colourXml += "><a:srgbClr val=\"" + themeColorValue(colors, slot, fallback) + "\"/></a:";
        colourXml += slot;
        colourXml += ">";
    }
    const core::Json& nameValue = theme["name"];
    // One name serves the theme and its colour, font and format schemes. It is escaped here once
    // for all four.
    const std::string name = xmlText(nameValue.isString() ? std::string_view(nameValue.stringRef()) : "Office");
    // phClr is a placeholder: whoever applies the theme's format puts the shape's own colour in
    // its place.
    const std::string fill = "<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>";

    std::string out(xmlDeclaration);
    out += "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"" + name + "\">";
    out += "<a:themeElements><a:clrScheme name=\"" + name + "\">" + colourXml + "</a:clrScheme>";
    out += "<a:fontScheme name=\"" + name + "\"><a:majorFont><a:latin typeface=\"" + themeFontValue(theme, "majorFont") +
           "\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:majorFont><a:minorFont><a:latin typeface=\"" +
           themeFontValue(theme, "minorFont") + "\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/></a:minorFont></a:fontScheme>";
    // The schema asks for at least three entries in each of the format lists, so the same plain
    // fill is repeated.
    out += "<a:fmtScheme name=\"" + name + "\"><a:fillStyleLst>" + fill + fill + fill + "</a:fillStyleLst>";
    // The three lines are half a point, one point and one and a half points wide.
    out += "<a:lnStyleLst>" + themeLineXml(fill, 6350) + themeLineXml(fill, 12700) + themeLineXml(fill, 19050) +
           "</a:lnStyleLst>";
    out += "<a:effectStyleLst><a:effectStyle><a:effectLst/></a:effectStyle><a:effectStyle><a:effectLst/></a:effectStyle>"
           "<a:effectStyle><a:effectLst/></a:effectStyle></a:effectStyleLst>";
    out += "<a:bgFillStyleLst>" + fill + fill + fill + "</a:bgFillStyleLst></a:fmtScheme>";
    out += "</a:themeElements><a:objectDefaults/><a:extraClrSchemeLst/></a:theme>";
    return out;
}

} // namespace nolvar::docx
