// Section properties, the header and footer parts that sections reference, and the page border.
#include "docx/DocxImporter.h"

#include "docx/FlattenedTables.h"
#include "docx/Messages.h"
#include "docx/PackageParts.h"
#include "docx/ShapeValues.h"
#include "docx/WordDefaults.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {


std::optional<std::int32_t> intAttr(const io::XmlNode& node, std::string_view name) {
    return io::parseInt32(node.wordAttr(name));
}

std::int32_t magnitude(std::int32_t value) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(static_cast<std::int64_t>(value)), 2147483647));
}

std::string pageBorderStyle(const std::string& word) {
    if (word == "double" || word == "triple") return "double";
    if (word == "dotted") return "dotted";
    if (word == "dashed" || word == "dashSmallGap" || word == "dotDash" || word == "dotDotDash") return "dashed";
    return "solid";
}

void readColumns(const io::XmlNode& cols, Json& columns) {
    if (const auto num = intAttr(cols, "num")) columns.set("count", std::clamp(*num, 1, 45));
    if (const auto space = intAttr(cols, "space")) columns.set("spacing", *space);
    const std::string_view* sep = cols.wordAttr("sep");
    if (wordOnOff(std::string_view(sep ? *sep : std::string("0")))) columns.set("sep", true);
    Json widths = Json::array();
    for (const io::XmlNode* col : cols.elements())
        if (isWordElement(*col, "col"))
            if (const auto width = intAttr(*col, "w")) widths.push(*width);
    if (!widths.arrayRef().empty() && widths.size() == static_cast<std::size_t>(columns["count"].asInt(1)))
        columns.set("widths", std::move(widths));
}

} // namespace

Json DocxImporter::readSectionProperties(const io::XmlNode* sectPr, const std::string& sectionId) {
    const std::string id = sectionId; // callers pass `currentSectionId`, which header parts replace for a while
    Json section = defaultSectionJson(id);
    section.set("differentEven", evenAndOddHeaders);
    if (!sectPr) {
        addWarning(messages::kNoSectionProperties);
        return section;
    }
    Json page = section["page"];
    Json margins = page["margins"];
    Json columns = page["columns"];
    std::map<std::string, std::string, std::less<>> ownReferences;

    for (const io::XmlNode* child : sectPr->elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) continue;
        const std::string_view local = child->localName();
        if (local == "pgSz") {
            if (const auto w = intAttr(*child, "w")) page.set("w", *w);
            if (const auto h = intAttr(*child, "h")) page.set("h", *h);
            page.set("orient", valueOrEmpty(child->wordAttr("orient")) == "landscape" ? "landscape" : "portrait");
        } else if (local == "pgMar") {
            for (const char* side : {"top", "right", "bottom", "left"})
                if (const auto value = intAttr(*child, side)) margins.set(side, magnitude(*value));
            if (const auto header = intAttr(*child, "header")) page.set("headerDist", *header);
            if (const auto footer = intAttr(*child, "footer")) page.set("footerDist", *footer);
        } else if (local == "cols") {
            readColumns(*child, columns);
        } else if (local == "titlePg") {
            section.set("differentFirst", wordOnOff(attrView(child->wordAttr("val"))));
        } else if (local == "type") {
            const std::string type = valueOrEmpty(child->wordAttr("val"));
            if (type == "continuous" || type == "evenPage" || type == "oddPage") section.set("start", type);
        } else if (local == "headerReference" || local == "footerReference") {
            std::string variant = valueOrEmpty(child->wordAttr("type"));
            if (variant != "first" && variant != "even") variant = "default";
            const std::string kind = local == "headerReference" ? "header" : "footer";
            const std::string rid = valueOrEmpty(child->attr(kRelationshipsNamespace, "id"));
            ownReferences.insert_or_assign(kind + "|" + variant, rid);
            readHeaderFooter(rid, kind, variant, id);
        } else if (local == "pgBorders") {
            readPageBorders(*child);
        } else if (local == "lnNumType") {
            addWarning(messages::kLineNumbersDropped);
        } else if (local == "pgNumType") {
            // Pages are numbered 1, 2, 3 over the whole document: only a section asking for
            // something else hears that it is not done (the first one may restart at 1).
            const std::string format = valueOrEmpty(child->wordAttr("fmt"));
            if (!format.empty() && format != "decimal")
                addWarningItem(messages::kPageNumberingDropped, messages::pageNumberFormat(format));
            const auto start = intAttr(*child, "start");
            if (start && !(sections.empty() && *start == 1))
                addWarningItem(messages::kPageNumberingDropped, messages::pageNumberRestart(*start));
        }
    }
    page.set("margins", std::move(margins));
    page.set("columns", std::move(columns));
    section.set("page", std::move(page));

    // A part taken over from an earlier section is read again under this one.
    for (const HeaderFooterInheritance::Reference& taken : inheritedHeaderFooters.takeOver(
             ownReferences, section["differentFirst"].asBool(), section["differentEven"].asBool()))
        readHeaderFooter(taken.part, taken.kind, taken.variant, id);
    return section;
}

void DocxImporter::readHeaderFooter(const std::string& relationshipId, const std::string& kind,
                                    const std::string& variant, const std::string& section) {
    // A copy: callers pass `currentSectionId` itself, which is replaced below.
    const std::string sectionId = section;
    if (headerFooterBlocks.size() >= kMaxBlocks) {
        addWarning(messages::kTruncated);
        return;
    }
    const auto relationship = rels.find(relationshipId);
    if (relationship == rels.end()) {
        addWarning(messages::kHeaderFooterMissing);
        return;
    }
    const std::string path = resolveTargetPath(mainPart, relationship->second.target);
    const io::XmlNode* root = readPartXml(path);
    if (!root) {
        addWarning(messages::kHeaderFooterUnreadable);
        return;
    }

    Relationships savedRels = std::exchange(rels, readRelationships(path));
    std::string savedPart = std::exchange(currentPart, path);
    std::optional<FieldState> savedField = std::exchange(fieldState, std::nullopt);
    std::string savedSection = std::exchange(currentSectionId, sectionId);
    const bool savedReadingBody = std::exchange(readingBody, false);
    std::vector<Json> savedQueue = std::exchange(textBoxParagraphs, {});
    const std::size_t savedCellParagraphs = cellParagraphsInList;
    std::vector<std::string> savedBookmarks = std::exchange(bookmarksBeforeParagraph, {});
    // Each paragraph is placed in the part as it is held (holdRecord).
    std::optional<HeaderFooterPlace> savedPlace =
        std::exchange(headerFooterPlace, HeaderFooterPlace{kind, variant, sectionId});

    const auto take = [&](Json& block) {
        if (headerFooterBlocks.size() >= kMaxBlocks) {
            addWarning(messages::kTruncated);
            return false;
        }
        headerFooterBlocks.push_back(std::move(block));
        return true;
    };
    const std::size_t first = headerFooterBlocks.size();
    bool room = true;
    for (const io::XmlNode* child : root->elements()) {
        if (!room) break;
        std::vector<Json> blocks;
        if (isWordElement(*child, "tbl")) {
            addWarning(messages::kTablesInHeaderFooter);
            for (const CellParagraph& cell : flattenedTableParagraphs(*child)) {
                blocks.push_back(readParagraph(*cell.paragraph).block);
                if (cell.fill) keepCellFill(blocks.back(), *cell.fill);
                holdRecord(blocks.back());
                for (Json& queued : textBoxParagraphs) {
                    holdRecord(queued);
                    blocks.push_back(std::move(queued));
                }
                textBoxParagraphs.clear();
            }
        } else {
            cellParagraphsInList = 0;
            readBlocks({child}, blocks, nullptr, nullptr);
        }
        for (Json& block : blocks)
            if (block["t"].asString() == "p" && !(room = take(block))) break;
    }
    endPendingBookmarks(headerFooterBlocks, first);

    rels = std::move(savedRels);
    currentPart = std::move(savedPart);
    fieldState = std::move(savedField);
    currentSectionId = std::move(savedSection);
    readingBody = savedReadingBody;
    textBoxParagraphs = std::move(savedQueue);
    cellParagraphsInList = savedCellParagraphs;
    bookmarksBeforeParagraph = std::move(savedBookmarks);
    headerFooterPlace = std::move(savedPlace);
}

void DocxImporter::readPageBorders(const io::XmlNode& pgBorders) {
    if (pageBorder) return;
    const Json sides = readBorder(pgBorders, {"top", "left", "bottom", "right"});
    for (const Json::Member& side : sides.objectRef()) {
        const std::string style = side.value["style"].asString();
        if (style == "none" || style == "nil") continue;
        const std::string color = side.value["color"].asString();
        const double width = std::round(side.value["sz"].asNumber(4) * 0.125 * 4.0 / 3.0);
        const double space = std::round(side.value["space"].asNumber(0) * 4.0 / 3.0);
        pageBorder = Json::object({{"style", pageBorderStyle(style)},
                                   {"color", color == "auto" || color.empty() ? std::string("#000000") : color},
                                   {"width", std::max(width, 1.0)},
                                   {"space", std::max(space, 0.0)}});
        return;
    }
}

} // namespace nolvar::docx
