/*
 * Carries out typing, replacing and deleting, either directly or as tracked changes when
 * revisionForEdit gives a revision. An insertion puts its range in order, picks the character
 * properties, and hands RegionCommand a mutation that deletes the selection and inserts at the
 * caret this returns; commit then takes the finished command. Untracked deletions go through
 * removeRangeJoiningBlocks, tracked ones through markRangeDeleted. Replacing many matches works
 * from the last paragraph to the first in one batch, so the positions of matches still waiting
 * stay valid, and moves the anchors at the end.
 */
#include <algorithm>
#include <limits>
#include <optional>

#include "edit/Anchors.h"
#include "edit/Commands.h"
#include "edit/ParagraphHead.h"
#include "edit/ParagraphTail.h"
#include "model/Build.h"
#include "model/DocumentJson.h"
#include "model/Editing.h"
#include "model/Props.h"

namespace nolvar::edit {

using core::Json;
using model::Block;
using model::BlockKind;
using model::Document;
using model::Position;
using model::Range;

namespace {

constexpr std::string_view kTypingLabel = "Escribir";

bool collapsed(const Range& r) { return r.anchor == r.focus; }

// Judged on the last unit typed: a space or tab makes the typing command close its group.
bool endsWord(char16_t u) {
    return u == 0x09 || u == 0x20 || u == 0xA0 || (u >= 0x2000 && u <= 0x200A) || u == 0x3000;
}

CommandResult noopAt(std::optional<Position> caret) {
    CommandResult result;
    result.noop = true;
    result.caret = std::move(caret);
    return result;
}

} // namespace

// No value means that edits change the text directly. Callers use this as the test for tracking,
// so protection mode "tracked" counts even with tracking switched off.
std::optional<Json> revisionForEdit(const Document& document) {
    if (!document.tracking.enabled && protectionMode(document) != "tracked") return std::nullopt;
    const std::string author = document.tracking.author.empty() ? "Autor" : document.tracking.author;
    Json date;
    const Json* extra = document.tracking.extras.isObject() ? document.tracking.extras.find("date") : nullptr;
    // No clock is read here: the date comes from the tracking extras, and without a non-empty
    // string there "d" keeps a default Json.
    if (extra && extra->isString() && !extra->stringRef().empty()) date = *extra;
    return Json::object({{"a", author}, {"d", std::move(date)}});
}

// Both ends are clamped before they are compared, so the order is decided on positions that fit
// the document.
Range orderedRange(Document& document, const Range& range) {
    Range r{document.clampPosition(range.anchor), document.clampPosition(range.focus)};
    if (model::comparePositions(document, r.anchor, r.focus) > 0) std::swap(r.anchor, r.focus);
    return r;
}

// Blocks with equal keys belong to the same flow of text, such as "cell|t1|0|2" for row 0, column
// 2 of table t1. The cell is tested first, so a paragraph in a cell is keyed by its cell alone.
std::string blockLocationKey(const Block& block) {
    if (block.cell) {
        return "cell|" + block.cell->tableId + "|" + std::to_string(block.cell->row) + "|" +
               std::to_string(block.cell->col);
    }
    if (block.hf) return "hf|" + block.sec + "|" + block.hf->kind + "|" + block.hf->variant;
    if (block.fn) return "fn|" + block.fn->id;
    return "body";
}

std::string locationKeyForBlock(const Block& block) {
    if (block.kind == BlockKind::Paragraph) return blockLocationKey(block);
    if (block.kind == BlockKind::Table) return {};
    return "body";
}

// Expects an ordered range. Returns false, with nothing changed, when edits are not tracked.
bool markRangeDeleted(Document& document, const Range& r) {
    const std::optional<Json> revision = revisionForEdit(document);
    if (!revision) return false;
    if (r.anchor.blockId == r.focus.blockId) {
        if (const Block* block = document.findBlock(r.anchor.blockId)) {
            bool any = false;
            bool own = true;
            int at = 0;
            for (const model::Inline& run : block->runs) {
                const int end = at + runLength(run);
                // A run that merely touches the range does not count: for range 4..7, a run
                // covering 0..4 is outside and one covering 6..9 is inside.
                if (at < r.focus.offset && end > r.anchor.offset) {
                    any = true;
                    const Json* ins = run.charProps.isObject() ? run.charProps.find("ins") : nullptr;
                    // One run in the range that is not this author's insertion is enough to have
                    // the whole range marked instead of erased. Only the author is compared, not
                    // the date.
                    if (!ins || !ins->isObject() || (*ins)["a"] != (*revision)["a"]) own = false;
                }
                at = end;
            }
            // Text the same author inserted under tracking is really removed, as there is no
            // earlier state to show. The `any` test keeps a range that meets no run out of this
            // branch.
            if (any && own) {
                document.eraseRange(r);
                return true;
            }
        }
    }
    const Json patch = Json::object({{"del", *revision}});
    document.formatRange(r, patch);
    const int first = document.indexOfBlock(r.anchor.blockId);
    const int last = document.indexOfBlock(r.focus.blockId);
    if (first < 0 || last < 0) return true;
    for (int i = first; i <= last; ++i) {
        Block& block = document.blocks[static_cast<std::size_t>(i)];
        const int from = i == first ? r.anchor.offset : 0;
        const int to = i == last ? r.focus.offset : model::paragraphLength(block);
        int at = 0;
        for (model::Inline& run : block.runs) {
            const int end = at + runLength(run);
            // Runs other than text get the mark here, and only when they lie wholly inside the
            // range.
            if (run.kind != model::InlineKind::Text && at >= from && end <= to)
                run.charProps = model::nullIfEmptyProps(model::applyPropsPatch(run.charProps, patch));
            at = end;
        }
    }
    return true;
}

namespace {

// Whether the start and end of a deletion cover the whole table at t..t+len-1.
bool tableCovered(Document& doc, int t, int len, int e, const Position& s, int f, const Position& en) {
    int firstCell = -1;
    for (int i = t + 1; i < t + len; ++i)
        if (doc.blocks[static_cast<std::size_t>(i)].cell) {
            firstCell = i;
            break;
        }
    // e and f are the block indexes of the start and end. The start covers the table from before
    // it, from offset 0 of the table block, or from offset 0 of its first cell; with no cell,
    // firstCell stays -1 and matches no index.
    const bool startCovers = e < t || (e == t && s.offset == 0) || (s.offset == 0 && e == firstCell);
    const int lastIndex = t + len - 1;
    const bool endCovers =
        f > lastIndex ||
        (f == lastIndex && en.offset >= model::paragraphLength(doc.blocks[static_cast<std::size_t>(lastIndex)]));
    return startCovers && endCovers;
}

} // namespace

// Paragraphs that share one location are erased in a single step. Otherwise tables covered from
// end to end go first, then other objects between the ends, and last the text, location by
// location, so that cells outside a covered table are emptied but not joined. Returns the caret,
// which may be in another block if the start was in a removed table.
Position removeRangeJoiningBlocks(Document& doc, const Range& range) {
    Position s = doc.clampPosition(range.anchor);
    Position e = doc.clampPosition(range.focus);
    if (model::comparePositions(doc, s, e) > 0) std::swap(s, e);
    if (s == e) return s;
    int si = doc.indexOfBlock(s.blockId);
    int ei = doc.indexOfBlock(e.blockId);
    if (si < 0 || ei < 0) return s;

    const std::string key = locationKeyForBlock(doc.blocks[static_cast<std::size_t>(si)]);
    bool simple = doc.blocks[static_cast<std::size_t>(si)].kind == BlockKind::Paragraph &&
                  doc.blocks[static_cast<std::size_t>(ei)].kind == BlockKind::Paragraph;
    for (int i = si; simple && i <= ei; ++i)
        simple = locationKeyForBlock(doc.blocks[static_cast<std::size_t>(i)]) == key;
    if (simple) {
        doc.eraseRange(Range{s, e});
        return doc.clampPosition(s);
    }

    std::vector<std::string> tables;
    for (int i = si; i <= ei; ++i) {
        const Block& block = doc.blocks[static_cast<std::size_t>(i)];
        // Cells name their table as well, because a range can start inside a table and never
        // include the table block itself.
        std::string id = block.kind == BlockKind::Table ? block.id : block.cell ? block.cell->tableId : std::string();
        if (!id.empty() && std::find(tables.begin(), tables.end(), id) == tables.end()) tables.push_back(std::move(id));
    }
    for (auto table = tables.rbegin(); table != tables.rend(); ++table) {
        // Looked up again in each round, since removing a table shifts indexes and may have moved
        // s or e.
        const int E = doc.indexOfBlock(s.blockId);
        const int F = doc.indexOfBlock(e.blockId);
        const auto [t, end] = doc.tableBlockSpan(*table);
        if (t < 0 || E < 0 || F < 0) continue;
        const int len = end - t;
        if (!tableCovered(doc, t, len, E, s, F, e)) continue;
        doc.blocks.erase(doc.blocks.begin() + t, doc.blocks.begin() + end);
        // The document must keep at least one block, so an empty paragraph takes the place of the
        // last table.
        if (doc.blocks.empty()) {
            const std::string section = doc.sections.empty() ? std::string() : doc.sections.front().id;
            doc.blocks.push_back(model::makeParagraph(doc.newBlockId(), section, "Normal"));
            return Position{doc.blocks.front().id, 0};
        }
        const int n = static_cast<int>(doc.blocks.size());
        // Ends that were inside the removed table move out of it: the start to the block now at t,
        // the end to the close of the block before.
        if (E >= t && E < end) s = Position{doc.blocks[static_cast<std::size_t>(std::min(t, n - 1))].id, 0};
        if (F >= t && F < end) {
            const Block& before = doc.blocks[static_cast<std::size_t>(t == 0 ? 0 : t - 1)];
            e = Position{before.id, model::paragraphLength(before)};
        }
    }

    si = doc.indexOfBlock(s.blockId);
    ei = doc.indexOfBlock(e.blockId);
    if (si < 0) return doc.clampPosition(e);
    // The ends may have crossed. With a paragraph, a fully selected table and another paragraph, s
    // lands at the start of the second paragraph and e at the end of the first, so nothing is left
    // to erase.
    if (ei < 0 || model::comparePositions(doc, s, e) >= 0) return doc.clampPosition(s);

    // Going backwards keeps the remaining indexes right, and ei drops by one with each removal
    // because the end block moves up.
    for (int i = ei - 1; i > si; --i) {
        const Block& block = doc.blocks[static_cast<std::size_t>(i)];
        if (block.kind != BlockKind::Paragraph && block.kind != BlockKind::Table && !block.cell) {
            doc.blocks.erase(doc.blocks.begin() + i);
            --ei;
        }
    }

    // Neighbouring paragraphs with one location key, held as block indexes. Each stretch is erased
    // by itself so that text never joins across a cell or header boundary.
    struct LocationRun {
        int first;
        int last;
        std::string key;
    };
    std::vector<LocationRun> runs;
    for (int i = si; i <= ei; ++i) {
        const Block& block = doc.blocks[static_cast<std::size_t>(i)];
        if (block.kind != BlockKind::Paragraph) continue;
        std::string blockKey = blockLocationKey(block);
        if (!runs.empty() && runs.back().last == i - 1 && runs.back().key == blockKey) runs.back().last = i;
        else runs.push_back({i, i, std::move(blockKey)});
    }
    // Last to first, because erasing can remove blocks and shift every index after them, while
    // earlier stretches keep theirs.
    for (auto run = runs.rbegin(); run != runs.rend(); ++run) {
        const Block& firstBlock = doc.blocks[static_cast<std::size_t>(run->first)];
        const Block& lastBlock = doc.blocks[static_cast<std::size_t>(run->last)];
        const Position from{firstBlock.id, firstBlock.id == s.blockId ? s.offset : 0};
        const Position to{lastBlock.id, lastBlock.id == e.blockId ? e.offset : model::paragraphLength(lastBlock)};
        if (model::comparePositions(doc, from, to) < 0) doc.eraseRange(Range{from, to});
    }
    return doc.clampPosition(s);
}

// Expects an ordered range and returns the place where replacement text belongs. After an
// untracked deletion that is the start of the gap; after a tracked one the old text is still
// there, so it is the end of the marked range.
Position deleteSelection(Document& document, const Range& r) {
    if (collapsed(r)) return r.anchor;
    if (!revisionForEdit(document)) return removeRangeJoiningBlocks(document, r);
    if (r.anchor.blockId == r.focus.blockId) {
        const Block* block = document.findBlock(r.anchor.blockId);
        const int length = block ? model::paragraphLength(*block) : 0;
        markRangeDeleted(document, r);
        const Block* now = document.findBlock(r.anchor.blockId);
        // A shorter paragraph means the author's own insertion was really erased, so the caret
        // goes to the start. `block` is only tested for null here; its length was read before the
        // edit.
        if (block && (!now || model::paragraphLength(*now) < length)) return r.anchor;
        return document.clampPosition(r.focus);
    }
    markRangeDeleted(document, r);
    return document.clampPosition(r.focus);
}

namespace {

// The character properties of a new text replacing r: the given ones, else those of the first
// character replaced, else those before the caret; never "del", and "ins" exactly when the
// edit is tracked.
Json propsForEdit(Document& doc, const Range& r, const Json* props, const std::optional<Json>& revision) {
    Json chars;
    if (props) {
        chars = model::objectOrEmpty(*props);
    } else if (!collapsed(r)) {
        const Block* block = doc.findBlock(r.anchor.blockId);
        const int limit = block ? model::paragraphLength(*block) : 0;
        // attributesAt reads the character before a position, so the first replaced one is found
        // one unit further on: for 4..7 it is asked at 5.
        chars = doc.attributesAt(Position{r.anchor.blockId, std::min(r.anchor.offset + 1, limit)});
    } else {
        chars = doc.attributesAt(r.anchor);
    }
    if (!chars.isObject()) chars = Json::emptyObject();
    chars.erase("del");
    if (revision) chars.set("ins", *revision);
    else chars.erase("ins");
    return chars;
}

int lengthOfBlock(Document& document, const std::string& id) {
    const Block* block = document.findBlock(id);
    return block ? model::paragraphLength(*block) : 0;
}

// All four ends must be in one block, so a match that spans paragraphs is never grouped with
// another.
bool sameParagraph(const Range& a, const Range& b) {
    return a.anchor.blockId == a.focus.blockId && b.anchor.blockId == b.focus.blockId &&
           a.anchor.blockId == b.anchor.blockId;
}

} // namespace

CommandResult Commands::insertText(const Range& range, std::u16string_view text, const Json* props) {
    return insertTextImpl(range, text, props, false);
}

CommandResult Commands::insertTextImpl(const Range& range, std::u16string_view text, const Json* props, bool typing) {
    if (isReadOnly()) return noopAt(std::nullopt);
    Document& doc = *document;
    const Range r = orderedRange(doc, range);
    if (text.empty() && collapsed(r)) return noopAt(r.anchor);

    const auto [first, count] = doc.editRegion(r);
    const auto [spanFirst, spanCount] = doc.rangeBlockSpan(r);
    const std::optional<Json> revision = revisionForEdit(doc);

    // Read before the mutation runs, as the deletion may remove the very character the properties
    // come from.
    const Json chars = propsForEdit(doc, r, props, revision);

    CommandResult edit;
    // Runs inside the RegionCommand constructor, so the captured locals are still alive and
    // edit.caret is set by the time commit gets edit.
    const auto mutation = [&](Document& d) {
        Position caret = deleteSelection(d, r);
        if (!text.empty()) caret = d.insertText(caret, text, &chars);
        edit.caret = caret;
    };
    // An edit within one block never reaches the blocks the region holds before it (the table
    // block and the cells ahead of a cell paragraph): they need no snapshot.
    const int untouched = spanCount == 1 ? spanFirst - first : 0;
    auto command = std::make_unique<RegionCommand>(doc, std::string(kTypingLabel), first, count, false, mutation,
                                                   untouched);

    bool merge = false;
    // Only plain typing at a caret can join the previous command; a selection, tracking, a line
    // break or an edit across blocks stands alone.
    if (typing && collapsed(r) && !revision && spanCount == 1 &&
        text.find_first_of(u"\n\r") == std::u16string_view::npos) {
        merge = true;
        command->mergeKey = "type|" + r.anchor.blockId;
        // back() needs a non-empty text, which holds here: an empty one with a collapsed range has
        // already returned.
        command->closesGroup = endsWord(text.back());
    }
    ChangeSet change;
    if (onChanged) change = command->change(doc);
    CommandResult result = commit(std::move(command), std::move(edit), change);
    if (merge) history->tryMerge(doc);
    return result;
}

// The ranges must lie in one paragraph, in ascending order and without overlap, with offsets from
// before the first edit. Unless the call is refused, lengthChanges receives one entry for each
// range.
CommandResult Commands::replaceInParagraph(std::span<const Range> ranges, std::u16string_view text,
                                           std::vector<int>* lengthChanges) {
    if (ranges.empty() || isReadOnly()) return noopAt(std::nullopt);
    Document& doc = *document;
    const Range whole = orderedRange(doc, Range{ranges.front().anchor, ranges.back().focus});
    const auto [first, count] = doc.editRegion(whole);
    const auto [spanFirst, spanCount] = doc.rangeBlockSpan(whole);
    const std::optional<Json> revision = revisionForEdit(doc);

    CommandResult edit;
    const std::string& paragraphId = whole.anchor.blockId;
    // The paragraph holds its text only up to one code unit past the range being replaced (the
    // unit an insertion looks at to keep a surrogate pair whole); the rest waits in the tail.
    const auto reach = [](const Range& range) {
        return static_cast<int>(std::min<long long>(std::max(range.anchor.offset, range.focus.offset) + 1LL,
                                                    std::numeric_limits<int>::max()));
    };
    const auto mutation = [&](Document& d) {
        std::optional<ParagraphTail> tail;
        if (Block* paragraph = d.findBlock(paragraphId)) tail.emplace(*paragraph, reach(ranges.front()));
        // The text before the last edit is set aside too: the paragraph then holds only the
        // stretch between two matches, and its offsets start `head.length()` units in.
        ParagraphHead head;
        // Each edit moves the text after it by the change in the paragraph's length.
        long long shift = 0;
        for (const Range& range : ranges) {
            // The text has to be back before orderedRange clamps the positions, or a match further
            // on would be cut to the shortened paragraph.
            if (Block* paragraph = d.findBlock(paragraphId); paragraph && tail) tail->restoreUpTo(*paragraph, reach(range));
            Range moved = range;
            // From original offsets to the shortened paragraph: if 2..4 became 3 units, shift is
            // 1, and with 4 units in head a match at 10 is now at 10 + 1 - 4 = 7.
            moved.anchor.offset = static_cast<int>(moved.anchor.offset + shift - head.length());
            moved.focus.offset = static_cast<int>(moved.focus.offset + shift - head.length());
            const Range r = orderedRange(d, moved);
            if (text.empty() && collapsed(r)) {
                // A zero keeps the entries in step with the ranges.
                if (lengthChanges) lengthChanges->push_back(0);
                continue;
            }
            const Json chars = propsForEdit(d, r, nullptr, revision);
            const Block* block = d.findBlock(r.anchor.blockId);
            const long long before = block ? model::paragraphLength(*block) : 0;
            Position caret = deleteSelection(d, r);
            if (!text.empty()) caret = d.insertText(caret, text, &chars);
            // Where the last-to-first order would leave it: after the first replacement.
            if (!edit.caret) edit.caret = Position{caret.blockId, caret.offset + head.length()};
            block = d.findBlock(r.anchor.blockId);
            // Measured rather than derived from the text sizes, because a tracked deletion leaves
            // the old text in the paragraph.
            const long long change = (block ? model::paragraphLength(*block) : 0) - before;
            if (lengthChanges) lengthChanges->push_back(static_cast<int>(change));
            shift += change;
            // Every later match starts at or after the caret; the character before it is
            // where an insertion there takes its properties, so its run stays.
            if (Block* paragraph = d.findBlock(paragraphId); paragraph && tail && caret.blockId == paragraphId)
                head.setAsideBefore(*paragraph, caret.offset);
        }
        if (Block* paragraph = d.findBlock(paragraphId); paragraph && tail) {
            // Both parts must return before the mutation ends, since RegionCommand then takes the
            // paragraph as the after state. normalizeRuns comes last, when all runs are in place.
            tail->restoreAll(*paragraph);
            head.restore(*paragraph);
            paragraph->normalizeRuns();
        }
    };
    const int untouched = spanCount == 1 ? spanFirst - first : 0;
    auto command = std::make_unique<RegionCommand>(doc, std::string(kTypingLabel), first, count, false, mutation,
                                                   untouched);
    ChangeSet change;
    if (onChanged) change = command->change(doc);
    return commit(std::move(command), std::move(edit), change);
}

bool replacementFits(const model::Document& document, const std::vector<Range>& matches,
                     std::size_t replacementUnits) {
    std::uint64_t units = 0;
    for (const Block& block : document.blocks)
        for (const model::Inline& run : block.runs) units += run.kind == model::InlineKind::Text ? run.text.size() : 1;
    std::uint64_t added = 0;
    for (const Range& match : matches) {
        // Limited to what is left, so the unsigned count cannot wrap below zero. With 100 units,
        // one match of 10 and a replacement of 5, units is 90 and added 5, and the sum checked is
        // 2 * 95 + 2 * 5 = 200.
        units -= std::min<std::uint64_t>(units, static_cast<std::uint64_t>(std::max(0, match.focus.offset - match.anchor.offset)));
        added += replacementUnits;
    }
    // The result's text, and the history's copy of each replacement.
    return 2 * (units + added) + 2 * added <= model::documentRecordBudget;
}

// Matches must come in document order, with those of one paragraph side by side. spans keeps their
// offsets from before any edit, and each gets its own length change for the anchors.
void replaceMatches(Commands& commands, const std::vector<Range>& matches, std::u16string_view replacement) {
    if (matches.empty()) return;
    // Each match's own change of its paragraph's length, for the anchors beside the text.
    std::vector<ReplacedSpan> spans(matches.size());
    for (std::size_t i = 0; i < matches.size(); ++i) {
        spans[i].blockId = matches[i].anchor.blockId;
        spans[i].start = std::min(matches[i].anchor.offset, matches[i].focus.offset);
        spans[i].end = std::max(matches[i].anchor.offset, matches[i].focus.offset);
    }
    commands.runBatch("Reemplazar todos", [&] {
        std::size_t end = matches.size();
        while (end > 0) {
            // Widens the group backwards over matches in the same paragraph; [begin, end) is then
            // replaced as one command.
            std::size_t begin = end - 1;
            while (begin > 0 && sameParagraph(matches[begin - 1], matches[end - 1])) --begin;
            if (end - begin == 1) {
                const int before = lengthOfBlock(*commands.document, matches[begin].anchor.blockId);
                commands.insertText(matches[begin], replacement, nullptr);
                spans[begin].lengthChange = lengthOfBlock(*commands.document, matches[begin].anchor.blockId) - before;
            } else {
                std::vector<int> changes;
                commands.replaceInParagraph(std::span<const Range>(matches).subspan(begin, end - begin), replacement,
                                            &changes);
                // changes stays empty when the edit was refused, so the loop stops at the shorter
                // of the two.
                for (std::size_t i = 0; i < changes.size() && begin + i < end; ++i) spans[begin + i].lengthChange = changes[i];
            }
            end = begin;
        }
        // Needs every length change, so it follows the last replacement, still inside the batch.
        moveAnchorsForReplacement(commands, spans);
    });
}

// Returns the number of matches found.
int replaceAll(Commands& commands, std::u16string_view find, std::u16string_view replacement,
               const FindOptions& options) {
    const FindResult found = findAll(*commands.document, find, options);
    replaceMatches(commands, found.matches, replacement);
    return static_cast<int>(found.matches.size());
}

} // namespace nolvar::edit
