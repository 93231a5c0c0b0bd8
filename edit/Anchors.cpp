/*
 * Shifts comment ranges and bookmarks to follow replaced text, as a step the history can undo. The
 * current offsets are copied, a second copy is computed from the spans, and a command holds both;
 * apply and revert each write one copy back whole. Offsets are paired with comments and bookmarks
 * by index alone. Spans count in the text before the replacement, so the anchors must still hold
 * their old offsets when the move is computed.
 */
#include "edit/Anchors.h"

#include <algorithm>
#include <map>
#include <string_view>

namespace nolvar::edit {
namespace {

using SpansByBlock = std::map<std::string_view, std::vector<const ReplacedSpan*>>;

// `inside` says where an offset strictly inside a stretch goes: to the stretch's start, or to
// the end of what replaced it.
enum class Inside { ToStart, ToEnd };

// Needs the spans sorted by start and not overlapping, since it stops at the first one that begins
// at or after the offset. For a span [4, 10) with a length change of -3, offset 4 stays, 10
// becomes 7, and 6 becomes 4 with ToStart or 7 with ToEnd.
int mapOffset(int offset, const std::vector<const ReplacedSpan*>& spans, Inside inside) {
    long long shift = 0;
    for (const ReplacedSpan* span : spans) {
        // An offset equal to the start counts as before the stretch, so an insertion exactly there
        // leaves it in place.
        if (offset <= span->start) break;
        if (offset >= span->end) {
            shift += span->lengthChange;
            continue;
        }
        // The span's own bounds are old positions too, so they take the shift gathered from the
        // earlier spans.
        const long long start = span->start + shift;
        const long long moved = inside == Inside::ToStart ? start : span->end + shift + span->lengthChange;
        return static_cast<int>(std::max<long long>(start, moved));
    }
    return static_cast<int>(std::max<long long>(0, offset + shift));
}

} // namespace

AnchorOffsets anchorOffsets(const model::Document& document) {
    AnchorOffsets offsets;
    offsets.comments.reserve(document.comments.size());
    for (const model::Comment& comment : document.comments) offsets.comments.emplace_back(comment.start, comment.end);
    offsets.bookmarks.reserve(document.bookmarks.size());
    for (const model::Bookmark& bookmark : document.bookmarks) offsets.bookmarks.push_back(bookmark.offset);
    return offsets;
}

AnchorOffsets anchorsAfterReplacing(const model::Document& document, const std::vector<ReplacedSpan>& spans) {
    SpansByBlock byBlock;
    // The keys and pointers refer into `spans`, which outlives this local map, so no id or span is
    // copied.
    for (const ReplacedSpan& span : spans) byBlock[span.blockId].push_back(&span);
    for (auto& [id, list] : byBlock)
        std::sort(list.begin(), list.end(), [](const ReplacedSpan* a, const ReplacedSpan* b) { return a->start < b->start; });

    AnchorOffsets offsets = anchorOffsets(document);
    for (std::size_t i = 0; i < document.comments.size(); ++i) {
        const auto found = byBlock.find(document.comments[i].blockId);
        if (found == byBlock.end()) continue;
        auto& [start, end] = offsets.comments[i];
        const int movedStart = mapOffset(start, found->second, Inside::ToStart);
        // Both ends are mapped from their old values before `start` is overwritten; the maximum
        // keeps the range from ending before it starts.
        end = std::max(movedStart, mapOffset(end, found->second, Inside::ToEnd));
        start = movedStart;
    }
    for (std::size_t i = 0; i < document.bookmarks.size(); ++i) {
        const auto found = byBlock.find(document.bookmarks[i].blockId);
        if (found != byBlock.end()) offsets.bookmarks[i] = mapOffset(offsets.bookmarks[i], found->second, Inside::ToStart);
    }
    return offsets;
}

AnchorCommand::AnchorCommand(AnchorOffsets before, AnchorOffsets after, std::vector<std::string> blockIds)
    : before_(std::move(before)), after_(std::move(after)), blockIds_(std::move(blockIds)) {}

ChangeSet AnchorCommand::apply(model::Document& document) { return put(document, after_); }

ChangeSet AnchorCommand::revert(model::Document& document) { return put(document, before_); }

ChangeSet AnchorCommand::put(model::Document& document, const AnchorOffsets& offsets) const {
    // The shorter length bounds the loop, so lists of different sizes never index past either end.
    const std::size_t comments = std::min(document.comments.size(), offsets.comments.size());
    for (std::size_t i = 0; i < comments; ++i) {
        document.comments[i].start = offsets.comments[i].first;
        document.comments[i].end = offsets.comments[i].second;
    }
    const std::size_t bookmarks = std::min(document.bookmarks.size(), offsets.bookmarks.size());
    for (std::size_t i = 0; i < bookmarks; ++i) document.bookmarks[i].offset = offsets.bookmarks[i];
    // Only the ids are filled in: moving anchors leaves the block count alone, so `structural`
    // stays false.
    ChangeSet change;
    change.blockIds = blockIds_;
    return change;
}

void moveAnchorsForReplacement(Commands& commands, const std::vector<ReplacedSpan>& spans) {
    model::Document& document = *commands.document;
    AnchorOffsets before = anchorOffsets(document);
    AnchorOffsets after = anchorsAfterReplacing(document, spans);
    // When nothing moved, no command is recorded and the document is not touched.
    if (after == before) return;

    std::vector<std::string> blockIds;
    for (std::size_t i = 0; i < before.comments.size(); ++i)
        if (before.comments[i] != after.comments[i]) blockIds.push_back(document.comments[i].blockId);
    for (std::size_t i = 0; i < before.bookmarks.size(); ++i)
        if (before.bookmarks[i] != after.bookmarks[i]) blockIds.push_back(document.bookmarks[i].blockId);
    // Several anchors can share a paragraph, and a change set lists each id once; unique drops
    // only neighbouring repeats, hence the sort.
    std::sort(blockIds.begin(), blockIds.end());
    blockIds.erase(std::unique(blockIds.begin(), blockIds.end()), blockIds.end());

    auto command = std::make_unique<AnchorCommand>(std::move(before), std::move(after), std::move(blockIds));
    // Applied before recording, because record takes the command over and the change set is still
    // needed for the callback.
    const ChangeSet change = command->apply(document);
    // Moving anchors does not move the caret, so undo and redo are both given the current
    // selection.
    command->selectionBefore = commands.selection;
    command->selectionAfter = commands.selection;
    document.touch();
    commands.history->record(std::move(command));
    if (commands.onChanged) commands.onChanged(change);
}

} // namespace nolvar::edit
