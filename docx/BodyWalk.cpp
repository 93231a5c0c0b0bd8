#include "docx/DocxImporter.h"

#include "docx/Messages.h"
#include "docx/PackageParts.h"
#include "docx/WordValues.h"
#include "model/RecordBytes.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

bool isSkippedBlock(std::string_view local) {
    static constexpr std::string_view skipped[] = {
        "bookmarkEnd",        "proofErr",         "permStart",
        "permEnd",            "commentRangeStart", "commentRangeEnd",  "moveFromRangeStart",
        "moveFromRangeEnd",   "moveToRangeStart", "moveToRangeEnd",    "tcPr",
        "tblPr"};
    for (std::string_view name : skipped)
        if (local == name) return true;
    return false;
}

// What the body walk will charge for a paragraph's runs, counted on its tree: the items the run
// reader charges (each element of the main namespace inside a w:r but its w:rPr), and a floor
// under what its record adds to the block records (holdRecord: the record's heap less
// kRunItemJsonBytes a run). A text run with properties holds at least its place in the run list,
// a list of three members and its "char", which is kTextWithPropsBytes and the char's heap more
// than the run's deduction; any other item may hold up to kOtherItemDeficit less, and a run that a field may
// swallow (after a w:fldChar, inside a w:fldSimple) or that is hidden may hold nothing.
struct RunTally {
    std::uint64_t items = 0;
    std::int64_t records = 0;
};
constexpr std::int64_t kListOverhead = 16; // what the record count adds to every list
constexpr std::int64_t kTextWithPropsBytes = static_cast<std::int64_t>(sizeof(Json) + 3 * sizeof(Json::Member)) +
                                             kListOverhead - static_cast<std::int64_t>(kRunItemJsonBytes);
constexpr std::int64_t kOtherItemDeficit = static_cast<std::int64_t>(kRunItemJsonBytes) -
                                           static_cast<std::int64_t>(sizeof(Json) + sizeof(Json::Member)) - kListOverhead;

// False where the content may hold what the count cannot follow: a picture, an object, a text
// box or a choice of markup, any of which may bring paragraphs of its own that the block limit
// counts. `charOf` gives a w:rPr's hidden flag and the heap of its properties.
template <typename CharOf>
bool tallyRuns(const io::XmlNode& content, RunTally& tally, bool& mayBeSwallowed, const CharOf& charOf) {
    for (const io::XmlNode* node : content.elements()) {
        if (node->namespaceUri() != io::kWordMainNamespace) {
            if (node->namespaceUri() == kMarkupCompatibilityNamespace) return false;
            continue;
        }
        const std::string_view local = node->localName();
        if (local == "r") {
            std::uint64_t items = 0;
            bool text = false;
            std::pair<bool, std::uint64_t> props{false, 0};
            for (const io::XmlNode* child : node->elements()) {
                if (child->namespaceUri() != io::kWordMainNamespace) return false;
                const std::string_view inside = child->localName();
                if (inside == "pict" || inside == "object" || inside == "drawing" || inside == "ruby") return false;
                if (inside == "fldChar" || inside == "instrText") mayBeSwallowed = true;
                if (inside == "rPr") props = charOf(*child);
                else ++items;
                text = text || inside == "t";
            }
            tally.items += items;
            if (props.first || items == 0) continue;
            if (text && props.second > 0 && !mayBeSwallowed)
                tally.records += kTextWithPropsBytes + static_cast<std::int64_t>(props.second) -
                                 kOtherItemDeficit * static_cast<std::int64_t>(items - 1);
            else
                tally.records -= kOtherItemDeficit * static_cast<std::int64_t>(items);
        } else if (local == "fldSimple") {
            bool swallowed = true;
            if (!tallyRuns(*node, tally, swallowed, charOf)) return false;
        } else if (local == "hyperlink" || local == "ins" || local == "moveTo" || local == "smartTag" ||
                   local == "customXml" || local == "dir" || local == "bdo") {
            if (!tallyRuns(*node, tally, mayBeSwallowed, charOf)) return false;
        } else if (local == "sdt") {
            for (const io::XmlNode* inner : node->elements())
                if (isWordElement(*inner, "sdtContent") && !tallyRuns(*inner, tally, mayBeSwallowed, charOf)) return false;
        }
    }
    return true;
}

} // namespace

void DocxImporter::chargeBodyRunItems(const io::XmlNode& body) {
    // Only the body's leading paragraphs, up to the block limit: each is one block, so every one
    // of them is read. A table, a content control or anything else whose blocks the walk counts
    // its own way ends the count, as does a paragraph the count cannot follow.
    // The properties are read apart from the run reader's memo, and their warnings taken back:
    // the runs give them again, in the order they come.
    const ImportWarnings before = warnings;
    std::unordered_map<std::string, std::pair<bool, std::uint64_t>, KeyHash, std::equal_to<>> charHeaps;
    std::string key;
    const auto charOf = [&](const io::XmlNode& rPr) {
        key.clear();
        appendRunPropsMarkup(key, rPr);
        if (const auto found = charHeaps.find(std::string_view(key)); found != charHeaps.end()) return found->second;
        const RunProps run = readRunProperties(rPr, true);
        const std::pair<bool, std::uint64_t> heap{run.hidden, run.props.objectRef().empty() ? 0 : model::jsonHeapBytes(Json(run.props))};
        return charHeaps.emplace(key, heap).first->second;
    };
    RunTally tally;
    std::uint64_t records = 0;
    std::size_t paragraphs = 0;
    for (const io::XmlNode* node : body.elements()) {
        if (!isWordElement(*node, "p")) {
            if (isWordElement(*node, "sectPr") || isWordElement(*node, "bookmarkStart") ||
                (node->namespaceUri() == io::kWordMainNamespace && isSkippedBlock(node->localName())))
                continue;
            break;
        }
        if (++paragraphs > kMaxBlocks) break;
        RunTally paragraph;
        bool mayBeSwallowed = false;
        const bool followed = tallyRuns(*node, paragraph, mayBeSwallowed, charOf);
        tally.items += paragraph.items;
        if (!followed) break;
        // A paragraph's record is never charged below nothing.
        records += static_cast<std::uint64_t>(std::max<std::int64_t>(paragraph.records, 0));
    }
    warnings = before;
    runItems.add(tally.items * kRunItemRecordBytes);
    runItemsAhead += tally.items;
    blockRecords.add(records);
    blockRecordsAhead += records;
}

void DocxImporter::chargeRunItem() {
    if (runItemsAhead > 0) {
        --runItemsAhead;
        return;
    }
    runItems.add(kRunItemRecordBytes);
}

std::vector<Json> DocxImporter::readBody(const io::XmlNode& root) {
    const io::XmlNode* body = nullptr;
    for (const io::XmlNode* child : root.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) continue;
        if (child->localName() == "body") {
            body = child;
        } else if (child->localName() == "background") {
            const std::optional<std::string> color = colorFromWord(attrView(child->wordAttr("color")));
            if (color && *color != "auto") pageColor = *color;
        }
    }
    std::vector<Json> blocks;
    const io::XmlNode* lastSection = nullptr;
    if (body) chargeBodyRunItems(*body);
    if (body) readBlocks(body->elements(), blocks, &lastSection, nullptr);
    endPendingBookmarks(blocks, 0);
    bookmarksBeforeParagraph.clear();
    // The body's own w:sectPr closes it: a walk cut at the block limit never reaches it, yet the
    // page setup and headers of the last section are still the document's.
    if (body)
        if (const std::vector<const io::XmlNode*> children = body->elements();
            !children.empty() && isWordElement(*children.back(), "sectPr"))
            lastSection = children.back();
    sections.push_back(readSectionProperties(lastSection, currentSectionId));
    return blocks;
}

void DocxImporter::readBlocks(const std::vector<const io::XmlNode*>& nodes, std::vector<Json>& blocks,
                              const io::XmlNode** lastSection, const Json* pendingCell) {
    for (const io::XmlNode* node : nodes) {
        if (node->namespaceUri() != io::kWordMainNamespace) {
            if (isElement(*node, kMarkupCompatibilityNamespace, "AlternateContent")) {
                if (const io::XmlNode* chosen = chooseAlternateContent(*node))
                    readBlocks(chosen->elements(), blocks, lastSection, pendingCell);
            } else {
                addWarning(messages::unsupportedElement(node->qualifiedName()));
            }
            continue;
        }
        const std::string_view local = node->localName();
        if (local == "p") {
            if (pendingCell ? !roomForCellParagraph() : flowBlocks(blocks) >= kMaxBlocks) {
                if (!pendingCell) addWarning(messages::kTruncated);
                return;
            }
            addParagraphBlock(*node, blocks, pendingCell);
        } else if (local == "tbl") {
            readTable(*node, blocks, pendingCell);
        } else if (local == "sectPr") {
            if (lastSection) *lastSection = node;
        } else if (local == "sdt") {
            for (const io::XmlNode* child : node->elements())
                if (isWordElement(*child, "sdtContent")) readBlocks(child->elements(), blocks, lastSection, pendingCell);
        } else if (local == "customXml") {
            // Its paragraphs are the document's text; only the properties are markup.
            std::vector<const io::XmlNode*> content;
            for (const io::XmlNode* child : node->elements())
                if (!isWordElement(*child, "customXmlPr")) content.push_back(child);
            readBlocks(content, blocks, lastSection, pendingCell);
        } else if (local == "bookmarkStart") {
            // Writers put a bookmark that starts with a heading or a table before it, outside
            // any paragraph; its place is the start of the paragraph that follows.
            if (const std::string name = valueOrEmpty(node->wordAttr("name")); !name.empty())
                bookmarksBeforeParagraph.push_back(name);
        } else if (local == "altChunk") {
            addWarning(messages::kAltChunkDropped);
        } else if (!isSkippedBlock(local)) {
            addWarning(messages::unsupportedBlock(node->localName()));
        }
    }
}

void DocxImporter::endPendingBookmarks(const std::vector<Json>& blocks, std::size_t first) {
    // A bookmark after the last paragraph marks the end of the text: the end of that paragraph,
    // where a link or a reference to it still finds it, not the start of whatever comes next.
    if (bookmarksBeforeParagraph.empty() || first >= blocks.size()) return;
    const auto last = std::find_if(blocks.rbegin(), blocks.rend() - static_cast<std::ptrdiff_t>(first),
                                   [](const Json& block) { return block["t"].stringRef() == "p"; });
    if (last == blocks.rend() - static_cast<std::ptrdiff_t>(first)) return;
    const std::string& id = (*last)["id"].stringRef();
    const std::int32_t end = runsLength((*last)["runs"].arrayRef());
    for (const std::string& name : bookmarksBeforeParagraph) addBookmark(name, id, end);
    bookmarksBeforeParagraph.clear();
}

std::size_t DocxImporter::flowBlocks(const std::vector<Json>& blocks) const {
    // Paragraphs that only carry a section break leave no block but cost a section each, so
    // they count too.
    const std::size_t own = blocks.size() - std::min(blocks.size(), cellParagraphsInList);
    return own + omittedBreakParagraphs + blocksHeldOutside;
}

std::size_t DocxImporter::tableUnits() const {
    return tableCellsImported + tableCellsPending + cellParagraphsImported * kCellParagraphWeight;
}

bool DocxImporter::roomForCellParagraph() {
    if (tableUnits() + kCellParagraphWeight <= kMaxTableCells) return true;
    addWarning(messages::kTooManyCells);
    return false;
}

void DocxImporter::addParagraphBlock(const io::XmlNode& p, std::vector<Json>& blocks, const Json* pendingCell) {
    ParagraphResult paragraph = readParagraph(p);
    // A header paragraph's w:sectPr opens no section: it could name that very header again.
    if (!readingBody) paragraph.sectPr = nullptr;
    // A fresh paragraph has no cell member yet: the reference goes straight to the end.
    if (pendingCell) paragraph.block.objectMut().emplace_back("cell", *pendingCell);
    const bool onlyBreak = paragraph.sectPr && paragraph.block["runs"].arrayRef().empty() && !paragraph.block.find("para");
    if (onlyBreak) {
        ++omittedBreakParagraphs;
    } else {
        holdRecord(paragraph.block);
        blocks.push_back(std::move(paragraph.block));
    }
    if (pendingCell && !onlyBreak) ++cellParagraphsImported;

    for (Json& queued : textBoxParagraphs) {
        if (pendingCell) {
            queued.set("cell", *pendingCell);
            ++cellParagraphsImported;
        }
        holdRecord(queued);
        blocks.push_back(std::move(queued));
    }
    textBoxParagraphs.clear();

    if (paragraph.sectPr) {
        sections.push_back(readSectionProperties(paragraph.sectPr, currentSectionId));
        currentSectionId = "sec" + std::to_string(static_cast<std::int64_t>(sectionCounter) + 2);
        ++sectionCounter;
    }
}

void DocxImporter::holdRecord(Json& record) {
    const bool placed = headerFooterPlace && record["t"].stringRef() == "p";
    const std::uint64_t bytes = holdingBytes(record, placed ? &*headerFooterPlace : nullptr);
    const std::uint64_t ahead = std::min(bytes, blockRecordsAhead);
    blockRecordsAhead -= ahead;
    blockRecords.add(bytes - ahead);
}

} // namespace nolvar::docx
