#include "docx/DocxImporter.h"

#include "docx/Messages.h"
#include "docx/WordValues.h"
#include "io/TextHelpers.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

bool isPassedOverParagraphProperty(std::string_view local) {
    static constexpr std::string_view passed[] = {
        "rPr",         "pStyleId",       "framePr",        "suppressLineNumbers", "suppressAutoHyphens",
        "kinsoku",     "wordWrap",       "overflowPunct",  "topLinePunct",        "autoSpaceDE",
        "autoSpaceDN", "bidi",           "adjustRightInd", "snapToGrid",          "mirrorIndents",
        "suppressOverlap", "textDirection", "textAlignment", "textboxTightWrap",  "divId",
        "cnfStyle",    "pPrChange"};
    for (std::string_view name : passed)
        if (local == name) return true;
    return false;
}

bool isOnOffProperty(std::string_view local) {
    return local == "keepNext" || local == "keepLines" || local == "pageBreakBefore" || local == "widowControl" ||
           local == "contextualSpacing";
}

std::optional<std::int32_t> intAttr(const io::XmlNode& node, std::string_view name) {
    return io::parseInt32(node.wordAttr(name));
}

std::int32_t clampTo(std::int32_t value, std::int32_t low, std::int32_t high) { return std::clamp(value, low, high); }

// The absolute value, which for the most negative integer is the most positive one.
std::int32_t magnitude(std::int32_t value) {
    return static_cast<std::int32_t>(std::min<std::int64_t>(std::llabs(static_cast<std::int64_t>(value)), INT_MAX));
}

Json readTabs(const io::XmlNode& tabs) {
    Json out = Json::array();
    for (const io::XmlNode* tab : tabs.elements()) {
        if (!isWordElement(*tab, "tab")) continue;
        const std::optional<std::int32_t> pos = intAttr(*tab, "pos");
        if (!pos) continue;
        Json item = Json::object({{"pos", *pos}, {"type", normalizeTabAlignment(attrView(tab->wordAttr("val")))}});
        const std::string leader = valueOrEmpty(tab->wordAttr("leader"));
        if (leader == "dot" || leader == "hyphen" || leader == "underscore") item.set("leader", leader);
        out.push(std::move(item));
    }
    return out;
}

void readSpacing(const io::XmlNode& spacing, Json& props) {
    if (const auto before = intAttr(spacing, "before")) props.set("before", std::max(*before, 0));
    if (const auto after = intAttr(spacing, "after")) props.set("after", std::max(*after, 0));
    if (const auto line = intAttr(spacing, "line")) {
        props.set("line", std::max(magnitude(*line), 1));
        const std::string rule = valueOrEmpty(spacing.wordAttr("lineRule"));
        if (rule == "exact" || rule == "atLeast") props.set("lineRule", rule);
    }
}

void readIndentation(const io::XmlNode& ind, Json& props) {
    const std::string_view* left = ind.wordAttr("left");
    if (const auto value = io::parseInt32(left ? left : ind.wordAttr("start"))) props.set("left", *value);
    const std::string_view* right = ind.wordAttr("right");
    if (const auto value = io::parseInt32(right ? right : ind.wordAttr("end"))) props.set("right", *value);
    if (const auto hanging = intAttr(ind, "hanging")) props.set("first", -magnitude(*hanging));
    else if (const auto firstLine = intAttr(ind, "firstLine")) props.set("first", *firstLine);
}

} // namespace

namespace {

std::int64_t runLength(const Json& run) {
    const Json* kind = run.find("t");
    if (!kind || !kind->isString() || kind->stringRef() != "text") return 1;
    const Json* text = run.find("text");
    return static_cast<std::int64_t>(io::utf16LengthOfUtf8(text ? text->stringRef() : std::string_view{}));
}

} // namespace

std::int32_t RunList::length() const {
    for (; counted_ < runs_.size(); ++counted_) length_ += runLength(runs_[counted_]);
    return static_cast<std::int32_t>(std::min<std::int64_t>(length_, INT_MAX));
}

std::vector<Json> RunList::take() {
    length_ = 0;
    counted_ = 0;
    return std::exchange(runs_, {});
}

std::int32_t runsLength(const std::vector<Json>& runs) {
    std::int64_t length = 0;
    for (const Json& run : runs) length += runLength(run);
    return static_cast<std::int32_t>(std::min<std::int64_t>(length, INT_MAX));
}

std::optional<std::string> DocxImporter::mapStyleId(const std::string_view* id) const {
    if (!id) return std::nullopt;
    if (const auto mapped = styleIdMap.find(*id); mapped != styleIdMap.end()) return mapped->second;
    return std::string(*id);
}

ParagraphResult DocxImporter::readParagraph(const io::XmlNode& p) {
    ++blockCounter;
    std::string id = "b" + std::to_string(blockCounter);
    std::string section = currentSectionId;
    std::string style = "Normal";
    // A text box's paragraphs are read inside a run of this one.
    const ScriptProps* const outerScript = std::exchange(paragraphScript, scriptOfStyle("Normal"));
    const bool outerAfterComplex = std::exchange(afterComplexLetter, false);
    ParagraphResult result;
    fieldState.reset();
    Json props = Json::emptyObject();
    RunList runs;
    // Nearly every run element makes one run: the list is sized once instead of growing.
    std::size_t runElements = 0;
    for (const io::XmlNode* child : p.elements()) runElements += child->localName() == "r" ? 1 : 0;
    runs.reserve(runElements);
    // A note's paragraphs become one block: their bookmarks and comments anchor on it.
    const std::string anchorId = noteAnchor ? noteAnchor->blockId : id;
    const auto anchorOffset = [&](const RunList& list) {
        const std::int64_t base = noteAnchor ? noteAnchor->offset : 0;
        return static_cast<std::int32_t>(std::min<std::int64_t>(base + list.length(), INT32_MAX));
    };
    // A reference read outside any paragraph gives no place to its comment.
    pointComments.clear();
    const auto readContent = [&](const io::XmlNode& node) {
        readInlineContent(node, runs);
        const std::int32_t at = anchorOffset(runs);
        for (const std::string& commentId : pointComments) commentAnchors[commentId] = CommentAnchor{anchorId, at, at};
        pointComments.clear();
    };

    for (const std::string& name : bookmarksBeforeParagraph) addBookmark(name, anchorId, anchorOffset(runs));
    bookmarksBeforeParagraph.clear();

    for (const io::XmlNode* child : p.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) {
            readContent(*child);
            continue;
        }
        const std::string_view local = child->localName();
        if (local == "pPr") {
            ParagraphProps paragraphProps = readParagraphProperties(*child);
            if (paragraphProps.style && !paragraphProps.style->empty()) style = std::move(*paragraphProps.style);
            paragraphScript = scriptOfStyle(style);
            props = std::move(paragraphProps.props);
            if (paragraphProps.sectPr) result.sectPr = paragraphProps.sectPr;
        } else if (local == "bookmarkStart") {
            const std::string name = valueOrEmpty(child->wordAttr("name"));
            if (!name.empty()) addBookmark(name, anchorId, anchorOffset(runs), valueOrEmpty(child->wordAttr("id")));
        } else if (local == "bookmarkEnd") {
            endBookmark(valueOrEmpty(child->wordAttr("id")), anchorId, anchorOffset(runs));
        } else if (local == "commentRangeStart") {
            const std::string commentId = valueOrEmpty(child->wordAttr("id"));
            if (!commentId.empty())
                commentAnchors.insert_or_assign(commentId, CommentAnchor{anchorId, anchorOffset(runs), std::nullopt});
        } else if (local == "commentRangeEnd") {
            const std::string commentId = valueOrEmpty(child->wordAttr("id"));
            const auto anchor = commentAnchors.find(commentId);
            if (commentId.empty() || anchor == commentAnchors.end()) continue;
            anchor->second.end = anchor->second.blockId == anchorId ? anchorOffset(runs) : -1;
        } else {
            readContent(*child);
        }
    }
    flushParagraphFields(runs);
    // A body paragraph numbered by its style counts where it stands, not where the style was
    // read. Only the body's: header and footer paragraphs never count, and the notes are read
    // before the body.
    if (currentPart == mainPart && !props.find("numbering"))
        if (std::optional<Json> numbering = listOfStyle(style)) props.set("numbering", std::move(*numbering));
    // Only comment ranges ask for a block's length, and the comments are read before any block.
    if (!comments.empty()) blockLengths.insert_or_assign(id, runs.length());
    // The members in their fixed order, each moved in once, with room for the cell reference
    // a table paragraph gets next.
    Json::Object& block = result.block.objectMut();
    block.reserve(props.objectRef().empty() ? 6 : 7);
    block.emplace_back("t", "p");
    block.emplace_back("id", std::move(id));
    block.emplace_back("sec", std::move(section));
    block.emplace_back("style", std::move(style));
    block.emplace_back("runs", Json(Json::Array(runs.take())));
    if (!props.objectRef().empty()) block.emplace_back("para", std::move(props));
    paragraphScript = outerScript;
    afterComplexLetter = outerAfterComplex;
    return result;
}

const ScriptProps* DocxImporter::scriptOfStyle(std::string_view style) const {
    auto found = styleScripts.find(style);
    // The model draws a paragraph of a style the document does not define as "Normal".
    if (found == styleScripts.end()) found = styleScripts.find("Normal");
    return found == styleScripts.end() ? nullptr : &found->second;
}

void DocxImporter::addBookmark(const std::string& name, const std::string& blockId, std::int32_t offset,
                               std::string_view wordId) {
    if (bookmarkBlocks.try_emplace(name, blockId).second) bookmarkPlaces.try_emplace(name, BookmarkPlace{offset, {}});
    if (!wordId.empty()) openBookmarks.insert_or_assign(std::string(wordId), name);
    if (name.front() != '_') bookmarks.push(Json::object({{"name", name}, {"blockId", blockId}, {"offset", offset}}));
}

void DocxImporter::endBookmark(std::string_view wordId, const std::string& blockId, std::int32_t offset) {
    const auto open = wordId.empty() ? openBookmarks.end() : openBookmarks.find(std::string(wordId));
    if (open == openBookmarks.end()) return;
    const std::string name = std::move(open->second);
    openBookmarks.erase(open);
    // Only the first start of a name is its place; an end in another block leaves it a point.
    const auto block = bookmarkBlocks.find(name);
    const auto place = bookmarkPlaces.find(name);
    if (block == bookmarkBlocks.end() || place == bookmarkPlaces.end() || block->second != blockId) return;
    if (!place->second.end && offset > place->second.offset) place->second.end = offset;
}

ParagraphProps DocxImporter::readParagraphProperties(const io::XmlNode& pPr) {
    ParagraphProps result;
    Json& props = result.props;
    bool sawIndentation = false;
    for (const io::XmlNode* child : pPr.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) continue;
        const std::string_view local = child->localName();
        if (local == "pStyle") {
            result.style = mapStyleId(child->wordAttr("val"));
        } else if (local == "jc") {
            if (auto align = alignmentFromWord(valueOrEmpty(child->wordAttr("val")))) props.set("align", *align);
        } else if (local == "spacing") {
            readSpacing(*child, props);
        } else if (local == "ind") {
            sawIndentation = true;
            readIndentation(*child, props);
        } else if (isOnOffProperty(local)) {
            props.set(local, wordOnOff(attrView(child->wordAttr("val"))));
        } else if (local == "outlineLvl") {
            if (const auto level = intAttr(*child, "val")) props.set("outlineLvl", *level);
        } else if (local == "tabs") {
            Json tabs = readTabs(*child);
            if (!tabs.arrayRef().empty()) props.set("tabs", std::move(tabs));
        } else if (local == "numPr") {
            // The membership, and the level's indentation the paragraph may take below.
            props.objectMut().reserve(props.size() + 3);
            if (std::optional<Json> numbering = readListMembership(*child)) props.set("numbering", std::move(*numbering));
        } else if (local == "pBdr") {
            Json borders = readBorder(*child, {"top", "left", "bottom", "right"});
            if (!borders.objectRef().empty()) props.set("borders", std::move(borders));
        } else if (local == "shd") {
            if (std::optional<std::string> fill = shadingOf(*child)) props.set("shading", std::move(*fill));
        } else if (local == "sectPr") {
            result.sectPr = child;
        } else if (!isPassedOverParagraphProperty(local)) {
            addWarning(messages::unsupportedParagraphProperty(child->localName()));
        }
    }

    // A list paragraph without its own indentation takes its level's.
    const Json* numbering = props.find("numbering");
    if (sawIndentation || !numbering || !numbering->isObject()) return result;
    const int level = std::clamp((*numbering)["level"].asInt(0), 0, 8);
    const Json* found = listLevel((*numbering)["listId"].stringRef(), level);
    if (!found) return result;
    const Json& levelProps = *found;
    const Json& ind = levelProps["ind"];
    const Json& hanging = levelProps["hanging"];
    props.set("left", ind.isNull() ? Json(720) : Json(static_cast<double>(io::jsonToInt(ind))));
    props.set("first", hanging.isNull() ? Json(-360) : Json(-static_cast<double>(std::llabs(io::jsonToInt(hanging)))));
    return result;
}

Json DocxImporter::readBorder(const io::XmlNode& parent, const std::vector<std::string_view>& sides) {
    Json out = Json::emptyObject();
    for (const io::XmlNode* child : parent.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) continue;
        if (std::find(sides.begin(), sides.end(), child->localName()) == sides.end()) continue;
        const std::string style = valueOrEmpty(child->wordAttr("val"));
        out.set(child->localName(),
                Json::object({{"style", style.empty() ? std::string("single") : style},
                              {"sz", clampTo(intAttr(*child, "sz").value_or(4), 0, 96)},
                              {"space", clampTo(intAttr(*child, "space").value_or(0), 0, 31)},
                              {"color", colorFromWord(attrView(child->wordAttr("color"))).value_or("auto")}}));
    }
    return out;
}

} // namespace nolvar::docx
