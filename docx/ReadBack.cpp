// The export's side of the import's acceptance: the package just written, read back as the
// import would read it.
#include "docx/DocxWriter.h"

#include "core/WorkBudget.h"
#include "docx/Messages.h"
#include "docx/PartAcceptance.h"

#include <algorithm>
#include <limits>

namespace nolvar::docx {

namespace {

enum class ReadingTurn { Main, Early, Notes, Comments, Replies, Late, Never };

// When the import reads a part: the main part first, then what every document reads (its
// relationships, styles, lists, settings, properties), the notes, the comments, their replies
// once the comments' tree is dropped, and last the headers and footers, which the sections name
// as the body is walked. The application's properties it never reads.
ReadingTurn turnOf(std::string_view name) {
    if (name == "word/document.xml") return ReadingTurn::Main;
    if (name == "word/footnotes.xml" || name == "word/endnotes.xml") return ReadingTurn::Notes;
    if (name == "word/comments.xml") return ReadingTurn::Comments;
    if (name == "word/commentsExtended.xml") return ReadingTurn::Replies;
    if (name == "docProps/app.xml") return ReadingTurn::Never;
    for (const std::string_view prefix : {"word/header", "word/footer", "word/_rels/header", "word/_rels/footer"})
        if (name.starts_with(prefix)) return ReadingTurn::Late;
    return ReadingTurn::Early;
}

bool isFlowBlock(const model::Block& block) { return !block.cell && !block.hf && !block.fn; }

std::size_t flowBlocks(std::span<const model::Block> blocks) {
    return static_cast<std::size_t>(std::count_if(blocks.begin(), blocks.end(), isFlowBlock));
}

} // namespace

void DocxWriter::checkReadBack() const {
    // The command that opens the file again has the budget this one has.
    const std::uint64_t budget = core::workBudget();
    const std::uint64_t room = budget == 0 ? std::numeric_limits<std::uint64_t>::max() : budget;
    PartsRead read;
    std::uint64_t held = 0;
    auto hold = [&](std::uint64_t bytes) {
        if (bytes > room - held) throw core::WorkBudgetExceeded();
        held += bytes;
    };
    auto readTurn = [&](ReadingTurn turn) {
        std::uint64_t trees = 0;
        for (const WrittenPart& part : writtenParts) {
            if (turnOf(part.name) != turn) continue;
            const std::uint64_t tree = parsedXmlBytes(part.counted.shape(), part.counted.bytes());
            if (!partReadable(read, part.counted.bytes(), tree, room - held)) throw core::WorkBudgetExceeded();
            read.textBytes += part.counted.bytes();
            read.treeBytes += tree;
            held += tree;
            trees += tree;
        }
        return trees;
    };
    readTurn(ReadingTurn::Main);
    readTurn(ReadingTurn::Early);
    readTurn(ReadingTurn::Notes);
    // The comments' records are made while their tree is held, which is dropped before the body
    // is read.
    const std::uint64_t commentTree = readTurn(ReadingTurn::Comments);
    std::uint64_t commentRecords = 0;
    if (document)
        for (const model::Comment& comment : document->comments) commentRecords += importedCommentBytes(comment);
    hold(commentRecords);
    held -= commentTree;
    readTurn(ReadingTurn::Replies);
    // The records of the blocks the import reads: the body's up to its block limit, past which
    // it reads none (nor their cells), and every note's and header's.
    std::uint64_t blockRecords = 0;
    std::size_t flow = 0;
    bool cut = false;
    for (const model::Block& block : blocks) {
        const bool body = !block.hf && !block.fn;
        if (isFlowBlock(block) && ++flow > kMaxBlocks) cut = true;
        if (body && cut) continue;
        blockRecords += importedBlockBytes(block);
    }
    hold(blockRecords);
    readTurn(ReadingTurn::Late);
}

std::string DocxWriter::readBackWarning() const {
    return flowBlocks(blocks) > kMaxBlocks ? std::string(messages::kReadBackTruncated) : std::string();
}

} // namespace nolvar::docx
