/*
 * Moves whole runs off the front of a paragraph and later joins them back in order. Each call's
 * offset counts from the block's current first run, so length_ adds up over calls.
 */
#include "edit/ParagraphHead.h"

#include <iterator>
#include <utility>

#include "model/Block.h"
#include "model/Build.h"

namespace nolvar::edit {

void ParagraphHead::setAsideBefore(model::Block& block, int offset) {
    std::size_t count = 0;
    int end = 0;
    for (const model::Inline& run : block.runs) {
        const int next = end + runLength(run);
        // With runs of 3, 4 and 5 units and offset 8, the first two go and length_ grows by 7.
        if (next > offset - 1) break;
        end = next;
        ++count;
    }
    if (count == 0) return;
    const auto last = block.runs.begin() + static_cast<std::ptrdiff_t>(count);
    runs_.insert(runs_.end(), std::make_move_iterator(block.runs.begin()), std::make_move_iterator(last));
    block.runs.erase(block.runs.begin(), last);
    length_ += end;
}

void ParagraphHead::restore(model::Block& block) {
    if (runs_.empty()) return;
    runs_.reserve(runs_.size() + block.runs.size());
    runs_.insert(runs_.end(), std::make_move_iterator(block.runs.begin()), std::make_move_iterator(block.runs.end()));
    block.runs = std::move(runs_);
    runs_.clear();
    length_ = 0;
}

} // namespace nolvar::edit
