// The export's side of the import's acceptance: the package just written, read back as the
// import would read it, charged as the import charges what it reads.
#include "docx/DocxWriter.h"

#include "core/Unicode.h"
#include "core/WorkBudget.h"
#include "docx/ComplexLetters.h"
#include "docx/HeaderFooterInheritance.h"
#include "docx/Messages.h"
#include "docx/PackageParts.h"
#include "docx/PartAcceptance.h"
#include "docx/RecordCharges.h"
#include "io/TextHelpers.h"
#include "model/DocumentJson.h"
#include "model/RecordBytes.h"

#include <algorithm>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

namespace nolvar::docx {

namespace {

enum class ReadingTurn { Main, Early, Notes, Comments, Replies, Properties, Late, Never };

// When the import reads a part: the main part first, then what every document reads (its
// relationships, styles, lists, settings), the notes, the comments, their replies once the
// comments' tree is dropped, the properties, and last the headers and footers with their
// relationships, each when the body's walk reaches a section naming it. The application's
// properties it never reads.
ReadingTurn turnOf(std::string_view name) {
    if (name == "word/document.xml") return ReadingTurn::Main;
    if (name == "word/footnotes.xml" || name == "word/endnotes.xml") return ReadingTurn::Notes;
    if (name == "word/comments.xml") return ReadingTurn::Comments;
    if (name == "word/commentsExtended.xml") return ReadingTurn::Replies;
    if (name == "docProps/core.xml") return ReadingTurn::Properties;
    if (name == "docProps/app.xml") return ReadingTurn::Never;
    for (const std::string_view prefix : {"word/header", "word/footer", "word/_rels/header", "word/_rels/footer"})
        if (name.starts_with(prefix)) return ReadingTurn::Late;
    return ReadingTurn::Early;
}

bool isFlowBlock(const model::Block& block) { return !block.cell && !block.hf && !block.fn; }

std::size_t flowBlocks(std::span<const model::Block> blocks) {
    return static_cast<std::size_t>(std::count_if(blocks.begin(), blocks.end(), isFlowBlock));
}

// The items the import makes of a run, each charged kRunItemRecordBytes as it is read: a text
// with a tab or a line break inside is written as texts with the tab or break between them, and
// a text of complex-script letters beside others may be cut where the script changes.
std::uint64_t runItems(const model::Inline& run) {
    std::uint64_t items = 1;
    for (const char16_t c : run.text)
        if (c == u'\t' || c == u'\n') items += 2;
    if (!run.text.empty()) {
        const std::string text = core::utf16ToUtf8(run.text);
        if (mayHoldComplexLetter(text)) items += scriptStretches(text, false).size();
    }
    return items;
}

// What the import holds of a block it reads back, as it reads it and as it makes the document of it.
struct BlockCharges {
    // The records: the block's, or for a table each row's (its cells' paragraphs are blocks of
    // their own), and the items of its runs.
    std::uint64_t records = 0;
    // What making the document's block from the record adds while the records are still held:
    // its slot, and what the block holds beyond the record it replaces.
    std::uint64_t made = 0;
    // The block in the opened document.
    std::uint64_t kept = 0;
};

// A run's vertical alignment is written as one element, which the import reads as both its
// keys, the one not meant false; a note's number, which the import makes itself from the
// note's mark, keeps the one key it is made with.
void spellOutVerticalAlign(core::Json& record, bool note) {
    core::Json* runs = record.find("runs");
    if (!runs || !runs->isArray()) return;
    for (core::Json& run : runs->elements) {
        if (note && &run == &runs->elements.front()) continue;
        core::Json* props = run.find("char");
        if (!props || !props->isObject()) continue;
        const bool sup = (*props)["sup"].asBool();
        const bool sub = (*props)["sub"].asBool();
        if (!sup && !sub) continue;
        if (!props->find("sup")) props->set("sup", false);
        if (!props->find("sub")) props->set("sub", false);
    }
}

// A run written in the "Hyperlink" style is read with the style's props under its own.
void layHyperlinkStyleUnder(core::Json& record, const core::Json& styleProps) {
    core::Json* runs = record.find("runs");
    if (!runs || !runs->isArray()) return;
    for (core::Json& run : runs->elements) {
        core::Json* props = run.find("char");
        if (!props || !props->isObject() || !inHyperlinkStyle(*props)) continue;
        for (const core::Json::Member& member : styleProps.objectRef())
            if (!props->find(member.key)) props->members.push_back(member);
    }
}

// The import gives every paragraph it reads an identifier ("b" and its count), the section
// it is read in and a style, "Normal" where the file names none: a paragraph written without
// them is read with them (their texts short enough to hold no heap of their own).
void giveParagraphItsMembers(core::Json& record) {
    if (record["t"].stringRef() != "p") return;
    if (!record.find("id")) record.set("id", "b");
    if (!record.find("sec")) record.set("sec", "sec1");
    if (!record.find("style")) record.set("style", "Normal");
}

BlockCharges chargesOf(const model::Block& block, const core::Json& hyperlinkProps) {
    BlockCharges charges;
    core::Json record = model::blockToJson(block);
    giveParagraphItsMembers(record);
    spellOutVerticalAlign(record, static_cast<bool>(block.fn));
    layHyperlinkStyleUnder(record, hyperlinkProps);
    if (block.kind == model::BlockKind::Table) {
        if (core::Json* rows = record.find("rows"); rows && rows->isArray())
            for (core::Json& row : rows->arrayMut()) charges.records += holdingBytes(row);
        fitRecord(record);
    } else if (block.hf) {
        const HeaderFooterPlace place{block.hf->kind, block.hf->variant, block.sec};
        charges.records += holdingBytes(record, &place);
    } else {
        charges.records += holdingBytes(record);
    }
    for (const model::Inline& run : block.runs) charges.records += runItems(run) * kRunItemRecordBytes;
    charges.made = sizeof(model::Block) + model::blockGrowthBytes(block, model::jsonHeapBytes(record));
    charges.kept = sizeof(model::Block) + model::blockHeapBytes(block);
    return charges;
}

} // namespace

void refuseSave(const char* sentence) {
    const core::WorkStep step(sentence);
    throw core::WorkBudgetExceeded();
}

void DocxWriter::checkReadBack() const {
    // The command that opens the file again has the budget this one has.
    const std::uint64_t budget = core::workBudget();
    const std::uint64_t room = budget == 0 ? std::numeric_limits<std::uint64_t>::max() : budget;
    PartsRead read;
    std::uint64_t held = 0;
    std::uint64_t trees = 0;
    auto hold = [&](std::uint64_t bytes) {
        if (bytes > room - held) refuseSave(messages::kDocxTooLargeToReopen);
        held += bytes;
    };
    auto readPart = [&](const WrittenPart& part) {
        const std::uint64_t tree = parsedXmlBytes(part.counted.shape(), part.counted.bytes());
        if (!partSizeReadable(read, part.counted.bytes())) refuseSave(messages::kDocxPartTooLarge);
        if (!partReadable(read, part.counted.bytes(), tree, room - held)) refuseSave(messages::kDocxTooLargeToReopen);
        read.textBytes += part.counted.bytes();
        read.treeBytes += tree;
        held += tree;
        trees += tree;
        return tree;
    };
    auto readTurn = [&](ReadingTurn turn) {
        std::uint64_t turnTrees = 0;
        for (const WrittenPart& part : writtenParts)
            if (turnOf(part.name) == turn) turnTrees += readPart(part);
        return turnTrees;
    };
    auto dropTrees = [&](std::uint64_t bytes) {
        held -= bytes;
        trees -= bytes;
    };
    readTurn(ReadingTurn::Main);
    readTurn(ReadingTurn::Early);
    readTurn(ReadingTurn::Notes);
    // The comments' entries are made while their tree is held, which is dropped before the
    // replies' part is read, and that one in its turn before the body.
    const std::uint64_t commentTree = readTurn(ReadingTurn::Comments);
    hold(commentEntryCharges);
    dropTrees(commentTree);
    dropTrees(readTurn(ReadingTurn::Replies));
    readTurn(ReadingTurn::Properties);
    // The records of the blocks the import reads: the body's up to its block limit, past which
    // it reads none (nor their cells), and every note's. A header's or footer's are made each
    // time a section reads its part (below).
    const core::Json hyperlinkProps = hyperlinkStyleProps();
    std::uint64_t records = 0;
    std::unordered_map<const model::Block*, BlockCharges> headerFooterCharges;
    std::uint64_t made = 0;
    std::uint64_t kept = 0;
    std::size_t flow = 0;
    bool cut = false;
    for (const model::Block& block : blocks) {
        const bool body = !block.hf && !block.fn;
        if (isFlowBlock(block) && ++flow > kMaxBlocks) cut = true;
        if (body && cut) continue;
        const BlockCharges charges = chargesOf(block, hyperlinkProps);
        if (block.hf) {
            headerFooterCharges.emplace(&block, charges);
            continue;
        }
        records += charges.records;
        made += charges.made;
        kept += charges.kept;
    }
    hold(records + commentReferences * kRunItemRecordBytes);
    // The body's walk reads the header and footer parts each section names, as it reaches the
    // section, and again those a section takes over: a part's tree and its relationships' the
    // first time, and each time the records of its paragraphs, which the document keeps as
    // blocks of that section. The body's records are all counted before the first, which is
    // never less than the import holds then.
    std::set<std::string, std::less<>> partsParsed;
    auto readHeaderFooter = [&](const std::string& name) {
        const auto placed = headerFooterParts.find(name);
        if (placed == headerFooterParts.end()) return;
        if (partsParsed.insert(name).second) {
            const std::string relationships = relationshipsPartPath(name);
            for (const WrittenPart& part : writtenParts)
                if (part.name == name) readPart(part);
            for (const WrittenPart& part : writtenParts)
                if (part.name == relationships) readPart(part);
        }
        std::uint64_t paragraphs = 0;
        for (const model::Block* block : placed->second) {
            const BlockCharges& charges = headerFooterCharges.at(block);
            paragraphs += charges.records;
            made += charges.made;
            kept += charges.kept;
        }
        hold(paragraphs);
    };
    HeaderFooterInheritance inheritance;
    const bool evenPages = evenAndOddPages(json["sections"]);
    for (const core::Json* section : sectionsWritten) {
        std::map<std::string, std::string, std::less<>> own;
        for (const std::size_t position : headerFooterReferencesOf(io::jsonToText((*section)["id"]))) {
            const HeaderFooterRef& reference = headerFooterRefs[position];
            own.insert_or_assign(reference.key.substr(reference.key.find('|') + 1), reference.part);
            readHeaderFooter(reference.part);
        }
        for (const HeaderFooterInheritance::Reference& taken :
             inheritance.takeOver(own, io::jsonToBool((*section)["differentFirst"]), evenPages))
            readHeaderFooter(taken.part);
    }
    // Once the body is read the comments' values are made from their entries.
    hold(commentValueCharges);
    // The trees go before the document is made from the records, which are held until it is.
    dropTrees(trees);
    hold(made);
    // Then the records go, and the opened document is what the command holds of it.
    held = 0;
    if (document) {
        for (const model::Comment& comment : document->comments)
            kept += sizeof(model::Comment) + model::commentHeapBytes(comment);
        for (const auto& [name, item] : document->media)
            if (item.bytes) kept += item.bytes->size();
    }
    hold(kept);
}

std::string DocxWriter::readBackWarning() const {
    return flowBlocks(blocks) > kMaxBlocks ? std::string(messages::kReadBackTruncated) : std::string();
}

} // namespace nolvar::docx
