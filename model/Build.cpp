/*
 * Builds documents, blocks and runs, and finds blocks, styles and lists by id. Block lookup rests
 * on blockIndex, a map from id to position that may lag behind edits of `blocks`: indexOfBlock
 * checks what the map says and has reindex rebuild it when the answer does not hold. The same
 * rebuild raises nextBlockNumber, from which newBlockId takes fresh ids. The pointers that the
 * lookups return point into the document's vectors, so they hold only until those vectors
 * reallocate or shift their elements.
 */
#include "model/Build.h"

#include <limits>

#include "core/Dates.h"
#include "model/DocumentJson.h"
#include "model/Props.h"
#include "model/Styles.h"
#include "model/Tables.h"

namespace nolvar::model {

using core::Json;

namespace {

// The number N of an id "bN" (leading zeros allowed, at most 1000000000), or -1.
int blockNumberOf(std::string_view id) {
    // "b12" gives 12 and "b007" gives 7, while "b" alone or "b1x" gives -1.
    if (id.size() < 2 || id[0] != 'b') return -1;
    long long value = 0;
    for (std::size_t i = 1; i < id.size(); ++i) {
        const char c = id[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
        // Testing after each digit, not at the end, keeps a very long run of digits from
        // overflowing `value`.
        if (value > 1000000000) return -1;
    }
    return static_cast<int>(value);
}

} // namespace

std::string_view Block::styleIdOrNormal() const noexcept {
    // The view refers to the block's own string, so it must not outlive a change of `style`.
    if (style) return *style;
    return "Normal";
}

// The table's member accessors answer through the table rules of Tables.cpp.
const TableCell* Table::cellAt(int row, int column) const { return tableCellAt(*this, row, column); }
TableCell* Table::cellAt(int row, int column) { return tableCellAt(*this, row, column); }
int Table::rowCount() const { return tableRowCount(*this); }
int Table::columnCount() const { return tableColumnCount(*this); }
int Table::headerRowCount() const { return tableHeaderRowCount(*this); }
int Table::rowSpanAt(int row, int column) const { return tableRowSpanAt(*this, row, column); }

Document::Document()
    : footnotes(Json::array()),
      trackChanges(Json::array()),
      protection(Json::object({{"mode", "none"}})),
      ink(Json::emptyObject()),
      activeView(Json::object({{"view", "print"}, {"zoom", 1}, {"page", 1}})),
      extras(Json::emptyObject()) {
    blockIndex.max_load_factor(1.0f);
}

Document Document::createBlank(std::string name) {
    Document doc;
    // Read once, so that a new document has equal creation and modification times.
    const std::string now = core::nowIso8601Millis();
    doc.createdAt = now;
    doc.modifiedAt = now;
    doc.name = std::move(name);
    doc.theme = makeDefaultTheme();
    doc.styles = defaultStyles();
    doc.sections.push_back(makeSection("sec1"));
    doc.blocks.push_back(makeParagraph("b1", "sec1", "Normal"));
    // Comes after the block is added, so that the index knows "b1" and the counter stands at 1;
    // the next new id is then "b2".
    doc.reindex();
    return doc;
}

void Document::reindex() {
    blockIndex.clear();
    blockIndex.reserve(blocks.size());
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const std::string& id = blocks[i].id;
        blockIndex.try_emplace(id, static_cast<int>(i)); // the first block of an id is found
        const int number = blockNumberOf(id);
        // The counter is raised but not lowered: once "b9" has been indexed, erasing that block
        // still makes the next id "b10" or later.
        if (number > nextBlockNumber) nextBlockNumber = number;
    }
}

int Document::indexOfBlock(std::string_view id) {
    if (id.empty()) return -1;
    // The first pass trusts the index as it stands, the second rebuilds it. An id that no block
    // has therefore costs a full reindex before -1 comes back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1) reindex();
        const auto entry = blockIndex.find(id);
        if (entry == blockIndex.end()) continue;
        const int index = entry->second;
        // An entry counts only if its position still exists and the block there still has this id,
        // since blocks may have been inserted or erased after the last reindex.
        if (index >= 0 && static_cast<std::size_t>(index) < blocks.size() && blocks[static_cast<std::size_t>(index)].id == id) {
            return index;
        }
    }
    return -1;
}

Block* Document::findBlock(std::string_view id) {
    const int index = indexOfBlock(id);
    return index < 0 ? nullptr : &blocks[static_cast<std::size_t>(index)];
}

const Style* Document::findStyle(std::string_view id) const {
    for (const Style& s : styles) {
        if (s.id == id) return &s;
    }
    return nullptr;
}

const ListDefinition* Document::findList(std::string_view id) const {
    for (const ListDefinition& list : numbering) {
        if (list.id == id) return &list;
    }
    return nullptr;
}

std::string Document::newBlockId() {
    // Brings the counter up to ids that were put into `blocks` since the last rebuild.
    reindex();
    for (;;) {
        // Past the largest int the counter wraps like the 32-bit value it is, without the
        // undefined behaviour of a signed overflow.
        nextBlockNumber = static_cast<int>(static_cast<unsigned>(nextBlockNumber) + 1u);
        std::string candidate = "b" + std::to_string(nextBlockNumber);
        // A clash is possible for numbers that blockNumberOf refuses: with the counter at
        // 1000000000 and a block "b1000000001", the loop moves on to "b1000000002". The id is not
        // entered in the index, but the advanced counter keeps the next call from returning it
        // again.
        if (!blockIndex.contains(candidate)) return candidate;
    }
}

void Document::touch() { modifiedAt = core::nowIso8601Millis(); }

Block makeParagraph(std::string id, std::string sec, std::string styleId) {
    Block b;
    b.kind = BlockKind::Paragraph;
    b.t = "p";
    b.id = std::move(id);
    b.sec = std::move(sec);
    b.style = std::move(styleId);
    return b;
}

Inline makeText(std::u16string text, Json props) {
    Inline run;
    run.kind = InlineKind::Text;
    run.t = "text";
    run.text = std::move(text);
    if (!propsEmpty(props)) run.charProps = std::move(props);
    return run;
}

Inline makeTab() {
    Inline run;
    run.kind = InlineKind::Tab;
    run.t = "tab";
    return run;
}

Inline makeBreak(std::string type) {
    Inline run;
    run.kind = InlineKind::Break;
    run.t = "break";
    run.breakType = std::move(type);
    return run;
}

int runLength(const Inline& run) { return run.kind == InlineKind::Text ? static_cast<int>(run.text.size()) : 1; }

int paragraphLength(const Block& block) {
    if (block.kind != BlockKind::Paragraph) return 0;
    // Summed in 64 bits and clamped at the end, so that many long runs cannot overflow an int. The
    // runs "ab", a tab and "c" give 2 + 1 + 1 = 4.
    long long length = 0;
    for (const Inline& run : block.runs) {
        length += run.kind == InlineKind::Text ? static_cast<long long>(run.text.size()) : 1;
    }
    return length > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(length);
}

} // namespace nolvar::model
