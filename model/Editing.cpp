#include "model/Editing.h"

#include <algorithm>
#include <limits>

#include "core/Unicode.h"
#include "model/Build.h"
#include "model/Props.h"

namespace nolvar::model {

using core::Json;

namespace {

int clampOffset(int offset, int length) { return offset < 0 ? 0 : std::min(offset, length); }

} // namespace

// --- Block members ---------------------------------------------------------------------------

int Block::snapOffset(int offset, int direction) const {
    int p = 0;
    for (const Inline& run : runs) {
        const int length = runLength(run);
        if (run.kind == InlineKind::Text && p < offset && offset < p + length) {
            const std::size_t i = static_cast<std::size_t>(offset - p);
            if (core::isHighSurrogate(run.text[i - 1]) && core::isLowSurrogate(run.text[i])) return direction < 0 ? offset - 1 : offset + 1;
            return offset;
        }
        p += length;
    }
    return offset;
}

int Block::splitRunAt(int offset) {
    int p = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (offset == p) return static_cast<int>(i);
        const int length = runLength(runs[i]);
        if (p < offset && offset < p + length) {
            // The run's text is moved aside while the rest of the run is copied, so a split
            // costs the tail's length, not the whole run's: replacing along a long paragraph
            // splits its growing first run once per edit.
            const std::size_t cut = static_cast<std::size_t>(offset - p);
            std::u16string whole = std::move(runs[i].text);
            runs[i].text.clear();
            Inline tail = runs[i];
            tail.text.assign(whole, cut, std::u16string::npos);
            whole.resize(cut);
            runs[i].text = std::move(whole);
            runs.insert(runs.begin() + static_cast<std::ptrdiff_t>(i) + 1, std::move(tail));
            return static_cast<int>(i) + 1;
        }
        p += length;
    }
    return static_cast<int>(runs.size());
}

int Block::runIndexAt(int offset) const {
    int p = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (p == offset) return static_cast<int>(i);
        p += runLength(runs[i]);
    }
    return static_cast<int>(runs.size());
}

void Block::eraseSpan(int start, int end) {
    if (start >= end) return;
    splitRunAt(start);
    splitRunAt(end);
    const int i = runIndexAt(start);
    const int j = runIndexAt(end);
    if (i >= j) return;
    runs.erase(runs.begin() + i, runs.begin() + j);
}

void Block::normalizeRuns() {
    std::vector<Inline> kept;
    kept.reserve(runs.size());
    for (Inline& run : runs) {
        if (run.kind == InlineKind::Text && run.text.empty()) continue;
        kept.push_back(std::move(run));
    }
    if (kept.empty()) {
        // An empty run with props is kept so that text typed here still finds them.
        std::vector<Inline> result;
        for (Inline& run : runs) {
            if (run.kind == InlineKind::Text && run.text.empty() && !propsEmpty(run.charProps)) {
                result.push_back(std::move(run));
                break;
            }
        }
        runs = std::move(result);
        return;
    }
    std::vector<Inline> merged;
    merged.reserve(kept.size());
    for (Inline& run : kept) {
        if (!merged.empty() && run.kind == InlineKind::Text && merged.back().kind == InlineKind::Text &&
            propsEqual(merged.back().charProps, run.charProps)) {
            merged.back().text += run.text;
        } else {
            merged.push_back(std::move(run));
        }
    }
    runs = std::move(merged);
}

// --- Free helpers ----------------------------------------------------------------------------

std::vector<Inline> sliceRuns(const Block& block, int start, int end) {
    std::vector<Inline> out;
    int p = 0;
    for (const Inline& run : block.runs) {
        const int q = p + runLength(run);
        const int from = std::max(start, p);
        const int to = std::min(q, end);
        if (from < to) {
            Inline copy = run;
            if (run.kind == InlineKind::Text) {
                copy.text = run.text.substr(static_cast<std::size_t>(from - p), static_cast<std::size_t>(to - from));
            }
            out.push_back(std::move(copy));
        }
        p = q;
    }
    return out;
}

Block sliceBlock(const Block& block, int start, int end) {
    Block copy;
    copy.kind = block.kind;
    copy.t = block.t;
    copy.id = block.id;
    copy.sec = block.sec;
    copy.style = block.style;
    copy.para = block.para;
    copy.runs = sliceRuns(block, start, end);
    copy.hasRuns = block.hasRuns;
    copy.cell = block.cell;
    copy.hf = block.hf;
    copy.fn = block.fn;
    copy.table = block.table;
    copy.extras = block.extras;
    return copy;
}

Json nullIfEmptyProps(Json props) {
    if (propsEmpty(props)) return Json();
    return props;
}

int comparePositions(Document& doc, const Position& a, const Position& b) {
    const int ia = doc.indexOfBlock(a.blockId);
    const int ib = doc.indexOfBlock(b.blockId);
    if (ia != ib) return ia < ib ? -1 : 1;
    if (a.offset == b.offset) return 0;
    return a.offset < b.offset ? -1 : 1;
}

// --- Document members ------------------------------------------------------------------------

std::optional<Range> Document::normalizeRange(const Range& range) {
    int first = indexOfBlock(range.anchor.blockId);
    int last = indexOfBlock(range.focus.blockId);
    if (first < 0 || last < 0) return std::nullopt;
    Position anchor = range.anchor;
    Position focus = range.focus;
    if (last < first || (first == last && focus.offset < anchor.offset)) {
        std::swap(anchor, focus);
        std::swap(first, last);
    }
    const Block& firstBlock = blocks[static_cast<std::size_t>(first)];
    const Block& lastBlock = blocks[static_cast<std::size_t>(last)];
    int start = clampOffset(anchor.offset, paragraphLength(firstBlock));
    int end = clampOffset(focus.offset, paragraphLength(lastBlock));
    if (anchor.blockId != focus.blockId || start != end) {
        start = firstBlock.snapOffset(start, -1);
        end = lastBlock.snapOffset(end, 1);
    } else {
        start = end = firstBlock.snapOffset(start, -1);
    }
    return Range{Position{anchor.blockId, start}, Position{focus.blockId, end}};
}

Position Document::clampPosition(const Position& at) {
    if (const Block* block = findBlock(at.blockId)) {
        const int o = clampOffset(at.offset, paragraphLength(*block));
        return Position{block->id, block->snapOffset(o, -1)};
    }
    if (!blocks.empty()) return Position{blocks.front().id, 0};
    return Position{at.blockId, 0};
}

std::vector<Block> Document::copyRange(const Range& range) {
    const std::optional<Range> r = normalizeRange(range);
    if (!r) return {};
    const int first = indexOfBlock(r->anchor.blockId);
    const int last = indexOfBlock(r->focus.blockId);
    std::vector<Block> out;
    if (first == last) {
        out.push_back(sliceBlock(blocks[static_cast<std::size_t>(first)], r->anchor.offset, r->focus.offset));
        return out;
    }
    const Block& head = blocks[static_cast<std::size_t>(first)];
    out.push_back(sliceBlock(head, r->anchor.offset, paragraphLength(head)));
    for (int i = first + 1; i < last; ++i) {
        const Block& middle = blocks[static_cast<std::size_t>(i)];
        out.push_back(sliceBlock(middle, 0, paragraphLength(middle)));
    }
    out.push_back(sliceBlock(blocks[static_cast<std::size_t>(last)], 0, r->focus.offset));
    return out;
}

std::vector<Block> Document::deleteRange(const Range& range) {
    const std::optional<Range> r = normalizeRange(range);
    if (!r) return {};
    std::vector<Block> fragment = copyRange(*r);
    eraseRange(*r);
    return fragment;
}

void Document::eraseRange(const Range& range) {
    const std::optional<Range> r = normalizeRange(range);
    if (!r) return;
    const int first = indexOfBlock(r->anchor.blockId);
    const int last = indexOfBlock(r->focus.blockId);
    Block& head = blocks[static_cast<std::size_t>(first)];
    const int start = r->anchor.offset;
    const int end = r->focus.offset;
    if (first == last) {
        head.eraseSpan(start, end);
    } else {
        const Block& tailBlock = blocks[static_cast<std::size_t>(last)];
        std::vector<Inline> tail = sliceRuns(tailBlock, end, paragraphLength(tailBlock));
        head.eraseSpan(start, paragraphLength(head));
        for (Inline& run : tail) head.runs.push_back(std::move(run));
        blocks.erase(blocks.begin() + first + 1, blocks.begin() + last + 1);
    }
    blocks[static_cast<std::size_t>(first)].normalizeRuns();
}

std::vector<std::string> Document::formatRange(const Range& range, const Json& patchArg) {
    if (propsEmpty(patchArg)) return {};
    // The patch may be the props of a run of this document, which splitting moves or frees.
    const Json patch = patchArg;
    const std::optional<Range> r = normalizeRange(range);
    if (!r) return {};
    const int first = indexOfBlock(r->anchor.blockId);
    const int last = indexOfBlock(r->focus.blockId);
    std::vector<std::string> changed;
    for (int i = first; i <= last; ++i) {
        Block& block = blocks[static_cast<std::size_t>(i)];
        if (block.kind != BlockKind::Paragraph) continue;
        const int length = paragraphLength(block);
        const int spanStart = i == first ? r->anchor.offset : 0;
        const int spanEnd = i == last ? r->focus.offset : length;
        if (spanStart >= spanEnd) continue;
        block.splitRunAt(spanStart);
        block.splitRunAt(spanEnd);
        const int from = block.runIndexAt(spanStart);
        const int to = block.runIndexAt(spanEnd);
        bool touched = false;
        for (int k = from; k < to; ++k) {
            Inline& run = block.runs[static_cast<std::size_t>(k)];
            if (run.kind != InlineKind::Text) continue;
            run.charProps = nullIfEmptyProps(applyPropsPatch(run.charProps, patch));
            touched = true;
        }
        if (touched) {
            block.normalizeRuns();
            changed.push_back(block.id);
        }
    }
    return changed;
}

Json Document::attributesAt(const Position& at) {
    const Block* block = findBlock(at.blockId);
    if (!block || block->runs.empty()) return Json::emptyObject();
    const int o = clampOffset(at.offset, paragraphLength(*block));
    const int index = o > 0 ? o - 1 : 0;
    int p = 0;
    for (const Inline& run : block->runs) {
        p += runLength(run);
        if (p > index) return run.kind == InlineKind::Text ? objectOrEmpty(run.charProps) : Json::emptyObject();
    }
    for (auto it = block->runs.rbegin(); it != block->runs.rend(); ++it) {
        if (it->kind == InlineKind::Text) return objectOrEmpty(it->charProps);
    }
    return Json::emptyObject();
}

Position Document::insertText(const Position& at, std::u16string_view textArg, const Json* props) {
    Block* block = findBlock(at.blockId);
    if (!block) return Position{at.blockId, 0};
    // The text may be a view of a run of this document, which splitting moves or frees.
    const std::u16string text(textArg);
    const int o = block->snapOffset(clampOffset(at.offset, paragraphLength(*block)), -1);
    if (text.empty()) return Position{block->id, o};

    const Json newProps = props ? objectOrEmpty(*props) : attributesAt(Position{block->id, o});
    const int h = block->splitRunAt(o);
    const auto at_ = [&](int i) -> Inline& { return block->runs[static_cast<std::size_t>(i)]; };
    const int count = static_cast<int>(block->runs.size());
    if (h > 0 && at_(h - 1).kind == InlineKind::Text && propsEqual(at_(h - 1).charProps, newProps)) {
        at_(h - 1).text.append(text);
    } else if (h < count && at_(h).kind == InlineKind::Text && propsEqual(at_(h).charProps, newProps)) {
        at_(h).text.insert(0, text);
    } else {
        block->runs.insert(block->runs.begin() + h, makeText(text, nullIfEmptyProps(newProps)));
    }
    block->normalizeRuns();
    const long long after = static_cast<long long>(o) + static_cast<long long>(text.size());
    return Position{block->id, after > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                       : static_cast<int>(after)};
}

} // namespace nolvar::model
