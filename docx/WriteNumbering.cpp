// Lists: one abstract definition and one instance per list that a paragraph or style uses.
#include <set>
#include <span>

#include "docx/DocxMarkup.h"
#include "docx/DocxWriter.h"
#include "docx/WordText.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"
#include "model/DocumentJson.h"
#include "model/Lists.h"

namespace nolvar::docx {

namespace {

// Adds the list id that a paragraph's or style's properties name. A numbering value that is not an
// object, or one without a list id, adds nothing, and the set takes care of repeats.
void collectUsedList(const core::Json& para, std::set<std::string, std::less<>>& used) {
    const core::Json& numbering = para["numbering"];
    if (!numbering.isObject()) return;
    std::string id = io::jsonToText(numbering["listId"]);
    if (!id.empty()) used.insert(std::move(id));
}

// A member read as text when it holds a value, else none.
std::optional<std::string> textValue(const core::Json& object, std::string_view key) {
    // Returning none rather than an empty text lets the callers supply their own default with
    // value_or.
    if (!io::jsonHasValue(object, key)) return std::nullopt;
    return io::jsonToText(object[key]);
}

} // namespace

// Writes one w:lvl. The level's own settings come first, then the type of the list, then fixed
// defaults, so an empty level object still gives a complete level.
std::string DocxWriter::writeNumberingLevel(int ilvl, const core::Json& level, std::string_view type) const {
    const core::Json& fmt = level["fmt"];
    // A fmt on the level decides alone. Without one, the level is a bullet if the list is of that
    // type or the level brings its own char, so a decimal list can have a bullet level.
    const bool bullet = (fmt.isString() && fmt.stringRef() == "bullet") ||
                        (fmt.isNull() && (type == "bullet" || io::jsonHasValue(level, "char")));
    // The default indent grows by 720 twentieths of a point, half an inch, per level: 720 for
    // level 0, 1440 for level 1 and 6480 for level 8.
    const std::int64_t left = io::jsonHasValue(level, "ind") ? io::jsonToInt(level["ind"]) : (ilvl + 1) * 720;
    const std::int64_t hanging = io::jsonHasValue(level, "hanging") ? io::jsonToInt(level["hanging"]) : 360;

    std::string out = "<w:lvl w:ilvl=\"" + io::formatInt(ilvl) + "\"><w:start w:val=\"1\"/>";
    const std::string indent =
        "<w:pPr><w:ind w:left=\"" + io::formatInt(left) + "\" w:hanging=\"" + io::formatInt(hanging) + "\"/></w:pPr>";
    if (bullet) {
        const std::string font = xmlText(textValue(level, "font").value_or("Symbol"));
        out += "<w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"" + xmlText(textValue(level, "char").value_or("\u2022")) +
               "\"/><w:lvlJc w:val=\"left\"/>" + indent + "<w:rPr><w:rFonts w:ascii=\"" + font + "\" w:hAnsi=\"" + font +
               "\" w:hint=\"default\"/></w:rPr></w:lvl>";
        return out;
    }
    const std::string format = fmt.isNull() ? normalizeNumFmt(type) : normalizeNumFmt(std::string_view(io::jsonToText(fmt)));
    // Word replaces %n with the counter of the nth level, counted from 1. Level 0 without settings
    // gives "%1.", and level 2 with the separator ")" gives "%3)". A lvlText on the level replaces
    // both pieces.
    const std::string levelText =
        textValue(level, "lvlText").value_or("%" + io::formatInt(ilvl + 1) + textValue(level, "sep").value_or("."));
    out += "<w:numFmt w:val=\"" + format + "\"/><w:lvlText w:val=\"" + xmlText(levelText) + "\"/><w:lvlJc w:val=\"left\"/>" +
           indent + "</w:lvl>";
    return out;
}

// Fills numIdByListId besides writing the part. numberingProperties looks lists up there, so this
// has to run before paragraphs or styles that use lists are written; a list missing from the map
// gets no markup.
void DocxWriter::writeNumbering() {
    const core::Json& numbering = json["numbering"];
    std::set<std::string, std::less<>> used;
    for (const auto& block : blocks) collectUsedList(block.para, used);
    for (const auto& style : json["styles"].arrayRef()) collectUsedList(style["para"], used);
    if (used.empty()) return;

    // Stands in for a level that is not an object, so that the nine levels are written in full. It
    // is static because writeNumberingLevel takes a reference.
    static const core::Json noLevel = core::Json::emptyObject();
    std::string abstractNums, nums;
    std::int32_t counter = 0;
    const auto writeList = [&](const core::Json& list) {
        const std::string id = io::jsonToText(list["id"]);
        // The first definition of an id wins. As the document's lists are written before the
        // built-in ones, a document can replace a built-in list by using its id.
        if (id.empty() || !used.contains(id) || numIdByListId.contains(id)) return;
        // Numbers start at 1, because numId 0 means "no list" and numberingProperties writes it
        // with that meaning.
        numIdByListId[id] = ++counter;
        const std::string number = io::formatInt(counter);
        const core::Json& typeValue = list["type"];
        const std::string type = typeValue.isString() ? typeValue.stringRef() : "decimal";
        abstractNums += "<w:abstractNum w:abstractNumId=\"" + number + "\"><w:multiLevelType w:val=\"hybridMultilevel\"/>";
        for (int ilvl = 0; ilvl <= 8; ++ilvl) {
            const core::Json& level = list["levels"].at(static_cast<std::size_t>(ilvl));
            abstractNums += writeNumberingLevel(ilvl, level.isObject() ? level : noLevel, type);
        }
        abstractNums += "</w:abstractNum>";
        // The instance has the same number as its abstract definition. Instances are gathered
        // apart because the schema wants every w:abstractNum ahead of the first w:num.
        nums += "<w:num w:numId=\"" + number + "\"><w:abstractNumId w:val=\"" + number + "\"/></w:num>";
    };
    if (!io::jsonIsEmpty(numbering))
        for (const auto& list : numbering.arrayRef()) writeList(list);
    // A paragraph may name one of the built-in lists without the document defining it, and it is
    // labelled from the built-in definition; that definition is written for it, or the list
    // would be lost in the file.
    for (const model::ListDefinition& builtin : model::builtinLists())
        if (used.contains(builtin.id)) writeList(model::listToJson(builtin));
    // Reached with an empty map when the ids in use match no definition; no part is added then.
    if (numIdByListId.empty()) return;

    PackagePart part;
    part.name = "word/numbering.xml";
    part.contentType = std::string(wordContentType) + ".numbering+xml";
    part.xml = std::string(xmlDeclaration) + "<w:numbering xmlns:w=\"" + std::string(nsWordMain) + "\">" + abstractNums +
               nums + "</w:numbering>";
    parts.push_back(std::move(part));
    documentRels.add("numbering", "numbering.xml", "");
}

} // namespace nolvar::docx
