/*
 * Runs a mutation on a stretch of blocks and keeps it as a command that can be reverted and
 * applied again, storing little more than what differs. The constructor takes a snapshot, runs the
 * mutation and calls encode, which drops equal blocks at both ends and, when the cores pair up,
 * the runs and text each pair shares. rebuild reads the dropped parts back from the live document,
 * so the document must be in the matching state: before the command for apply, after it for
 * revert, before, after and change. listChange then reports the touched blocks to a ChangeMerge.
 */
#include <algorithm>
#include <cstring>

#include "edit/ChangeMerge.h"
#include "edit/Commands.h"
#include "model/Editing.h"

namespace nolvar::edit {

using model::Block;
using model::Document;
using model::Inline;

namespace {

bool isText(const Inline& run) { return run.kind == model::InlineKind::Text; }

// Equal in everything but the text (compared without copying the text, which may be long).
bool sameButText(const Inline& a, const Inline& b) {
    // Only text runs can be cut inside. Both copies keep an empty text, so the comparison sees
    // just the fields shell copies, and a field missing from that list would differ unnoticed.
    if (!isText(a) || !isText(b)) return false;
    Inline x;
    Inline y;
    const auto shell = [](const Inline& run, Inline& out) {
        out.kind = run.kind;
        out.t = run.t;
        out.charProps = run.charProps;
        out.breakType = run.breakType;
        out.fieldCode = run.fieldCode;
        out.rid = run.rid;
        out.w = run.w;
        out.h = run.h;
        out.alt = run.alt;
        out.wrap = run.wrap;
        out.align = run.align;
        out.relH = run.relH;
        out.relV = run.relV;
        out.alignV = run.alignV;
        out.dx = run.dx;
        out.dy = run.dy;
        out.src = run.src;
        out.ast = run.ast;
        out.extras = run.extras;
    };
    shell(a, x);
    shell(b, y);
    return x == y;
}

// Long texts are compared a chunk at a time with memcmp, which is many times faster than a
// unit-by-unit loop over a paragraph of a million units.
constexpr std::size_t kChunk = 256;

// Whole chunks are skipped first, then single units find the exact place: texts of 1000 units that
// first differ at unit 600 advance to 512 by chunks and to 600 by units.
std::size_t commonPrefix(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + kChunk <= n && std::memcmp(a.data() + i, b.data() + i, kChunk * sizeof(char16_t)) == 0) i += kChunk;
    while (i < n && a[i] == b[i]) ++i;
    return i;
}

// Counts units back from both ends without regard to the prefix, so the two counts may overlap;
// cutBetween limits this one with tailRoom.
std::size_t commonSuffix(std::u16string_view a, std::u16string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    while (i + kChunk <= n && std::memcmp(a.data() + a.size() - i - kChunk, b.data() + b.size() - i - kChunk,
                                          kChunk * sizeof(char16_t)) == 0)
        i += kChunk;
    while (i < n && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
    return i;
}

// The most text units the tail cut may take from a side whose middle runs are `middle`.
std::size_t tailRoom(const std::vector<Inline>& runs, std::size_t head, std::size_t tail, std::size_t headUnits) {
    // Needs at least one middle run. When there is just one, head and tail are cut from the same
    // text, so the head's units are no longer free. For "aa" and "aaa" prefix and suffix are both
    // 2, but the rooms are 0 and 1, so the tail cut becomes 0.
    const std::size_t count = runs.size() - head - tail;
    const std::size_t length = runs[runs.size() - tail - 1].text.size();
    return count == 1 ? length - headUnits : length;
}

} // namespace

// --- Encoding ------------------------------------------------------------------------------

namespace {

// What two paired blocks share: whole runs at each end, then text units within the next run
// inward. The same numbers hold for both sides, and all zeros mean that nothing was dropped.
struct Cut {
    int headRuns = 0, headUnits = 0, tailRuns = 0, tailUnits = 0;
};

Cut cutBetween(const Block& a, const Block& b) {
    Cut cut;
    const std::size_t na = a.runs.size(), nb = b.runs.size();
    const std::size_t limit = std::min(na, nb);
    std::size_t head = 0;
    while (head < limit && a.runs[head] == b.runs[head]) ++head;
    std::size_t tail = 0;
    while (head + tail < limit && a.runs[na - 1 - tail] == b.runs[nb - 1 - tail]) ++tail;
    cut.headRuns = static_cast<int>(head);
    cut.tailRuns = static_cast<int>(tail);
    // One side has no middle run left, so there is no text to cut into.
    if (head + tail >= na || head + tail >= nb) return cut;
    std::size_t headUnits = 0;
    if (sameButText(a.runs[head], b.runs[head])) headUnits = commonPrefix(a.runs[head].text, b.runs[head].text);
    const Inline& backA = a.runs[na - tail - 1];
    const Inline& backB = b.runs[nb - tail - 1];
    std::size_t tailUnits = 0;
    // With several middle runs the last is not the one compared above, so it gets its own check.
    if (sameButText(backA, backB)) {
        tailUnits = std::min({commonSuffix(backA.text, backB.text), tailRoom(a.runs, head, tail, headUnits),
                              tailRoom(b.runs, head, tail, headUnits)});
    }
    cut.headUnits = static_cast<int>(headUnits);
    cut.tailUnits = static_cast<int>(tailUnits);
    return cut;
}

// The block with only its middle runs, cut by the shared text; copies nothing it drops.
Block middleOf(const Block& block, const Cut& cut) {
    Block middle = model::sliceBlock(block, 0, 0); // everything but the runs
    const auto head = static_cast<std::size_t>(cut.headRuns);
    const auto end = block.runs.size() - static_cast<std::size_t>(cut.tailRuns);
    for (std::size_t i = head; i < end; ++i) {
        const model::Inline& run = block.runs[i];
        // One run can be both first and last, and then both cuts apply: for "cat" against "cut"
        // each cut is 1, so from is 1, to is 2, and the pieces keep "a" and "u".
        const std::size_t from = i == head ? static_cast<std::size_t>(cut.headUnits) : 0;
        const std::size_t to = run.text.size() - (i + 1 == end ? static_cast<std::size_t>(cut.tailUnits) : 0);
        if (from == 0 && to == run.text.size()) {
            middle.runs.push_back(run);
            continue;
        }
        model::Inline piece;
        piece.kind = run.kind;
        piece.t = run.t;
        piece.charProps = run.charProps;
        piece.text = run.text.substr(from, to - from);
        middle.runs.push_back(std::move(piece));
    }
    return middle;
}

// The middle block put back together with the shared runs and text of `current`.
Block wholeOf(const Block& middle, const Cut& cut, const Block& current) {
    // The block's own properties come from middle; current only lends its ends, so it must be the
    // block this cut was measured against, in its present state.
    Block block = middle;
    const std::size_t n = current.runs.size();
    const auto head = static_cast<std::size_t>(cut.headRuns);
    const auto tail = static_cast<std::size_t>(cut.tailRuns);
    if (cut.headUnits > 0)
        block.runs.front().text.insert(0, current.runs[head].text, 0, static_cast<std::size_t>(cut.headUnits));
    if (cut.tailUnits > 0) {
        const std::u16string& from = current.runs[n - tail - 1].text;
        block.runs.back().text.append(from, from.size() - static_cast<std::size_t>(cut.tailUnits));
    }
    // The shared text had to be joined on before this point, because front() and back() are middle
    // runs only until the shared runs go in around them.
    block.runs.insert(block.runs.begin(), current.runs.begin(), current.runs.begin() + static_cast<std::ptrdiff_t>(head));
    block.runs.insert(block.runs.end(), current.runs.end() - static_cast<std::ptrdiff_t>(tail), current.runs.end());
    return block;
}

} // namespace

// The mutation runs right here, so a new command is already carried out and must not be applied
// again before a revert. The region must cover every block the mutation changes, apart from the
// first untouchedLead ones.
RegionCommand::RegionCommand(Document& document, std::string label, int first, int count, bool force,
                             const Mutation& mutation, int untouchedLead)
    : firstBlock(std::max(first, 0)), forceStructural(force), label_(std::move(label)) {
    // Blocks the caller knows the mutation leaves alone are neither copied nor compared.
    const int skip = std::clamp(untouchedLead, 0, std::max(count, 0));
    const int from = firstBlock + skip;
    std::vector<Block> before = snapshotBlocks(document, from, count - skip);
    const std::size_t noted = document.blocks.size();
    if (mutation) mutation(document);
    // The region's size after the mutation: 10 blocks in the document, 3 in the snapshot and 11
    // afterwards give 11 + 3 - 10 = 4. This holds only if all the growth lies inside the region.
    const auto grown = static_cast<std::ptrdiff_t>(document.blocks.size()) + static_cast<std::ptrdiff_t>(before.size()) -
                       static_cast<std::ptrdiff_t>(noted);
    const int n = static_cast<int>(document.blocks.size());
    const int start = std::clamp(from, 0, n);
    const int end = std::clamp(from + static_cast<int>(grown), start, n);
    encode(std::move(before), document.blocks.data() + start, static_cast<std::size_t>(end - start));
    // encode counted from the first block it was given; adding the skipped ones makes lead_ count
    // from firstBlock, as the other methods expect. The limit keeps blocks that did not exist out
    // of the count.
    lead_ += static_cast<std::size_t>(std::min(skip, std::max(0, static_cast<int>(noted) - firstBlock)));
}

// Strips equal blocks from the front, then from the back, never counting one twice. For a block X
// inserted between A and B, lead_ and trail_ are both 1, before_ is empty and after_ holds X.
void RegionCommand::encode(std::vector<Block> before, const Block* after, std::size_t afterCount) {
    const std::size_t limit = std::min(before.size(), afterCount);
    lead_ = 0;
    while (lead_ < limit && before[lead_] == after[lead_]) ++lead_;
    trail_ = 0;
    while (lead_ + trail_ < limit && before[before.size() - 1 - trail_] == after[afterCount - 1 - trail_]) ++trail_;
    const std::size_t nb = before.size() - lead_ - trail_;
    const std::size_t na = afterCount - lead_ - trail_;
    before_.clear();
    after_.clear();
    for (std::size_t i = 0; i < nb; ++i) {
        // Blocks are paired by place, which makes sense only with equal counts; otherwise each
        // piece keeps its whole block.
        const Cut cut = (nb == na) ? cutBetween(before[lead_ + i], after[lead_ + i]) : Cut{};
        before_.push_back({middleOf(before[lead_ + i], cut), cut.headRuns, cut.headUnits, cut.tailRuns, cut.tailUnits});
    }
    for (std::size_t i = 0; i < na; ++i) {
        // Reuses the cut stored with the before piece, so both pieces of a pair lack exactly the
        // same runs and text.
        const Piece* pair = nb == na ? &before_[i] : nullptr;
        const Cut cut = pair ? Cut{pair->headRuns, pair->headUnits, pair->tailRuns, pair->tailUnits} : Cut{};
        after_.push_back({middleOf(after[lead_ + i], cut), cut.headRuns, cut.headUnits, cut.tailRuns, cut.tailUnits});
    }
}

std::vector<Block> RegionCommand::rebuild(Document& document, const std::vector<Piece>& target,
                                          const std::vector<Piece>& current) const {
    // The current core sits after the lead blocks; with as many pieces on both sides, each
    // target piece takes its shared runs from the current block at its place.
    const std::size_t start = static_cast<std::size_t>(firstBlock) + lead_;
    std::vector<Block> blocks;
    blocks.reserve(target.size());
    for (std::size_t i = 0; i < target.size(); ++i) {
        const Piece& piece = target[i];
        const Cut cut{piece.headRuns, piece.headUnits, piece.tailRuns, piece.tailUnits};
        const bool paired = target.size() == current.size() && start + i < document.blocks.size();
        // A piece with no cut is already whole. encode gives no cuts when the counts differ, so
        // unpaired pieces end here too.
        if (!paired || (cut.headRuns == 0 && cut.headUnits == 0 && cut.tailRuns == 0 && cut.tailUnits == 0)) {
            blocks.push_back(piece.block);
            continue;
        }
        blocks.push_back(wholeOf(piece.block, cut, document.blocks[start + i]));
    }
    return blocks;
}

std::vector<Block> RegionCommand::fullSnapshot(Document& document, const std::vector<Piece>& pieces) const {
    // `document` holds the state after the command: lead and trail blocks come from it.
    std::vector<Block> blocks = snapshotBlocks(document, firstBlock, static_cast<int>(lead_));
    for (Block& block : rebuild(document, pieces, after_)) blocks.push_back(std::move(block));
    // The document is in the after state, so the trail is found behind as many blocks as after_
    // has, even when the before state is being built.
    const auto tailStart = static_cast<int>(static_cast<std::size_t>(firstBlock) + lead_ + after_.size());
    for (Block& block : snapshotBlocks(document, tailStart, static_cast<int>(trail_))) blocks.push_back(std::move(block));
    return blocks;
}

std::vector<Block> RegionCommand::before(Document& document) const {
    return fullSnapshot(document, before_);
}

std::vector<Block> RegionCommand::after(Document& document) const {
    return fullSnapshot(document, after_);
}

ChangeSet RegionCommand::changeAgainst(Document& document, const std::vector<Piece>& from,
                                       const std::vector<Piece>& to) const {
    ChangeMerge merge;
    listChange(document, from, to, merge);
    return std::move(merge).take();
}

// Expects the document in the state of `to`, since the trail is found past to.size() blocks. A
// forced command or a changed block count is reported as structural, with no ids.
void RegionCommand::listChange(const Document& document, const std::vector<Piece>& from, const std::vector<Piece>& to,
                               ChangeMerge& merge) const {
    if (forceStructural || from.size() != to.size()) {
        merge.open(true, false);
        return;
    }
    merge.open(false, false);
    // Lead and trail blocks are the same on both sides; the core's ids are stored with the
    // pieces (ids never take part in the cut).
    const std::size_t first = static_cast<std::size_t>(firstBlock);
    merge.addBlocks(document, first, lead_);
    for (const Piece& piece : from) merge.addId(piece.block.id);
    merge.addBlocks(document, first + lead_ + to.size(), trail_);
    for (const Piece& piece : to) merge.addId(piece.block.id);
    // Where the core's pieces now stand in the document, their places are listed too.
    const std::size_t start = first + lead_;
    if (start + to.size() > document.blocks.size()) return;
    for (std::size_t i = 0; i < to.size(); ++i)
        if (document.blocks[start + i].id != to[i].block.id) return;
    merge.listed(start, to.size());
}

ChangeSet RegionCommand::change(Document& document) const {
    return changeAgainst(document, before_, after_);
}

void RegionCommand::swapBlocks(Document& document, const std::vector<Piece>& from, const std::vector<Piece>& to,
                               ChangeMerge* merge) {
    // Must run before replaceBlocks, because the shared text is read from the blocks about to be
    // replaced.
    std::vector<Block> blocks = rebuild(document, to, from);
    const int start = firstBlock + static_cast<int>(lead_);
    // Where replaceBlocks really puts them: the start is clamped to the document.
    const std::size_t at = std::min(static_cast<std::size_t>(start), document.blocks.size());
    const std::size_t removed = std::min(from.size(), document.blocks.size() - at);
    const std::size_t inserted = blocks.size();
    document.replaceBlocks(start, static_cast<int>(from.size()), std::move(blocks));
    if (merge) merge->replaced(at, removed, inserted);
}

ChangeSet RegionCommand::swap(Document& document, const std::vector<Piece>& from, const std::vector<Piece>& to) {
    swapBlocks(document, from, to, nullptr);
    return changeAgainst(document, from, to);
}

ChangeSet RegionCommand::apply(Document& document) { return swap(document, before_, after_); }

ChangeSet RegionCommand::revert(Document& document) { return swap(document, after_, before_); }

// The swap comes first, as listChange looks the blocks up where they stand afterwards.
void RegionCommand::applyInto(Document& document, ChangeMerge& merge) {
    swapBlocks(document, before_, after_, &merge);
    listChange(document, before_, after_, merge);
}

void RegionCommand::revertInto(Document& document, ChangeMerge& merge) {
    swapBlocks(document, after_, before_, &merge);
    listChange(document, after_, before_, merge);
}

// Folds the newer command into this one. On false this command is unchanged and the document is
// back in the state after both, so the two can stay separate.
bool RegionCommand::absorb(RegionCommand& newer, Document& document) {
    if (newer.firstBlock < firstBlock) return false;
    const auto d = static_cast<std::size_t>(newer.firstBlock - firstBlock);
    // The document holds the state after both commands: step back over the newer one to read
    // this one's full snapshots, then forward again.
    newer.revert(document);
    std::vector<Block> before = this->before(document);
    std::vector<Block> after = this->after(document);
    newer.apply(document);
    std::vector<Block> newerBefore = newer.before(document);
    std::vector<Block> newerAfter = newer.after(document);
    // The newer command's starting blocks must all lie inside this one's result, with the same ids
    // in the same places.
    if (after.size() < d + newerBefore.size()) return false;
    for (std::size_t i = 0; i < newerBefore.size(); ++i)
        if (newerBefore[i].id != after[d + i].id) return false;
    const auto at = after.begin() + static_cast<std::ptrdiff_t>(d);
    // The newer result takes the place of its starting blocks: 3 blocks with 1 replaced by 2
    // become 4.
    after.erase(at, at + static_cast<std::ptrdiff_t>(newerBefore.size()));
    after.insert(after.begin() + static_cast<std::ptrdiff_t>(d), std::make_move_iterator(newerAfter.begin()),
                 std::make_move_iterator(newerAfter.end()));
    forceStructural = forceStructural || newer.forceStructural;
    selectionAfter = newer.selectionAfter;
    // Both snapshots start at firstBlock, so encode can measure lead_ and trail_ afresh.
    encode(std::move(before), after.data(), after.size());
    return true;
}

} // namespace nolvar::edit
