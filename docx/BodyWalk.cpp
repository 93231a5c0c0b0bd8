#include "docx/DocxImporter.h"

#include "docx/Messages.h"
#include "docx/PackageParts.h"
#include "docx/WordValues.h"

#include <algorithm>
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

} // namespace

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
    fitRecord(record);
    blockRecords.add(heldRecordBytes(record));
}

} // namespace nolvar::docx
