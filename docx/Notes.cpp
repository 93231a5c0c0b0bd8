// Footnotes and endnotes: the notes parts indexed once, and for each reference its superscript
// number in the text and, the first time a note is referenced, one block holding its text.
#include "docx/DocxImporter.h"
#include "docx/Messages.h"
#include "docx/ShapeValues.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace nolvar::docx {

using core::Json;

namespace {

void indexNotes(DocxImporter& importer, const char* path, std::string_view element,
                std::map<std::string, const io::XmlNode*, std::less<>>& nodes) {
    const io::XmlNode* root = importer.readPartXml(path);
    if (!root) return;
    for (const io::XmlNode* note : root->elements()) {
        if (!isWordElement(*note, element)) continue;
        const std::string type = valueOrEmpty(note->wordAttr("type"));
        if (type == "separator" || type == "continuationSeparator") continue;
        const std::string id = valueOrEmpty(note->wordAttr("id"));
        if (!id.empty()) nodes.insert_or_assign(id, note);
    }
}

Json superscript() { return Json::object({{"sup", true}}); }

// A note block is one paragraph, so the paragraphs of a note's tables (one line per cell
// paragraph, the grid left out) and of its content controls and custom XML join it as lines
// of their own, in reading order, rather than being lost.
void collectNoteParagraphs(const io::XmlNode& container, std::vector<const io::XmlNode*>& paragraphs) {
    for (const io::XmlNode* child : container.elements()) {
        if (child->namespaceUri() != io::kWordMainNamespace) continue;
        if (child->localName() == "p") {
            paragraphs.push_back(child);
        } else if (child->localName() == "tbl") {
            for (const io::XmlNode* p : findOutsideTextBoxes(*child, io::kWordMainNamespace, "p")) paragraphs.push_back(p);
        } else if (child->localName() == "customXml") {
            collectNoteParagraphs(*child, paragraphs);
        } else if (child->localName() == "sdt") {
            for (const io::XmlNode* content : child->elements())
                if (isWordElement(*content, "sdtContent")) collectNoteParagraphs(*content, paragraphs);
        }
    }
}

} // namespace

void DocxImporter::readNotes() {
    indexNotes(*this, "word/footnotes.xml", "footnote", footnoteNodes);
    indexNotes(*this, "word/endnotes.xml", "endnote", endnoteNodes);
}

void DocxImporter::readNoteReference(const io::XmlNode& node, bool endnote, RunList& items) {
    // A note's text that references a note (itself, or one that references it back) would be
    // read without end.
    if (readingNote) {
        addWarning(messages::kNestedNoteReferences);
        return;
    }
    const auto& nodes = endnote ? endnoteNodes : footnoteNodes;
    const std::string id = valueOrEmpty(node.wordAttr("id"));
    const auto note = id.empty() ? nodes.end() : nodes.find(id);
    if (note == nodes.end()) {
        addWarning(messages::kFootnoteWithoutText);
        return;
    }
    const std::string key = (endnote ? "en" : "fn") + id;
    const auto reference = [&](std::int32_t number) {
        items.push(Json::object({{"t", "field"},
                                 {"code", "NOTEREF " + key},
                                 {"result", std::to_string(number)},
                                 {"char", superscript()}}));
    };
    // One block per note: a later reference repeats the number the note already has.
    if (const auto known = noteNumbers.find(key); known != noteNumbers.end()) {
        reference(known->second);
        return;
    }
    std::int32_t& counter = endnote ? endnoteCount : footnoteCount;
    const std::int32_t number = ++counter;
    noteNumbers.emplace(key, number);
    reference(number);

    std::optional<FieldState> savedField = std::exchange(fieldState, std::nullopt);
    const std::string part = endnote ? "word/endnotes.xml" : "word/footnotes.xml";
    Relationships savedRels = std::exchange(rels, readRelationships(part));
    std::string savedPart = std::exchange(currentPart, part);
    readingNote = true;
    // The note's block id comes first, so that the bookmarks and comments of its paragraphs
    // can anchor on it.
    const std::string blockId = "b" + std::to_string(++blockCounter);

    std::vector<Json> runs;
    runs.push_back(Json::object({{"t", "text"}, {"text", std::to_string(number) + " "}, {"char", superscript()}}));
    std::int64_t length = runsLength(runs);
    std::vector<const io::XmlNode*> paragraphs;
    collectNoteParagraphs(*note->second, paragraphs);
    bool first = true;
    for (const io::XmlNode* p : paragraphs) {
        if (!first) {
            runs.push_back(Json::object({{"t", "break"}, {"type", "line"}}));
            ++length;
        }
        first = false;
        noteAnchor = NoteAnchor{blockId, static_cast<std::int32_t>(std::min<std::int64_t>(length, INT32_MAX))};
        ParagraphResult paragraph = readParagraph(*p);
        noteAnchor.reset();
        if (Json* paragraphRuns = paragraph.block.find("runs")) {
            length += runsLength(paragraphRuns->arrayRef());
            for (Json& run : paragraphRuns->arrayMut()) runs.push_back(std::move(run));
        }
        // The paragraph's id goes back unless a text box in it took one after it.
        const std::string paragraphId = paragraph.block["id"].asString();
        if (paragraphId == "b" + std::to_string(blockCounter)) {
            blockLengths.erase(paragraphId);
            --blockCounter;
        }
    }

    readingNote = false;
    fieldState = std::move(savedField);
    rels = std::move(savedRels);
    currentPart = std::move(savedPart);

    blockLengths.insert_or_assign(blockId, runsLength(runs));
    // Built member by member: Json::object would copy the note's runs, texts and all.
    Json block = Json::emptyObject();
    block.members.reserve(7);
    block.set("t", "p");
    block.set("id", blockId);
    block.set("sec", currentSectionId);
    block.set("style", "Normal");
    block.set("para", Json::object({{"left", 0}, {"first", 0}, {"before", 0}, {"after", 0}, {"line", 240}}));
    block.set("fn", Json::object({{"id", key}, {"kind", endnote ? "endnote" : "footnote"}, {"number", number}}));
    block.set("runs", Json(Json::Array(std::move(runs))));
    // The note's texts are held as the body's are, until the document is made.
    holdRecord(block);
    noteBlocks.push_back(std::move(block));
}

} // namespace nolvar::docx
