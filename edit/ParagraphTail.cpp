/*
 * Cuts a paragraph at an offset and hands the rest back from left to right, whole runs moved and
 * partial ones copied. The position only advances, so an offset already passed gives nothing.
 */
#include "edit/ParagraphTail.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "model/Block.h"
#include "model/Build.h"

namespace nolvar::edit {

ParagraphTail::ParagraphTail(model::Block& block, int offset) : offset_(offset) {
    const auto first = block.runs.begin() + block.splitRunAt(offset);
    runs_.assign(std::make_move_iterator(first), std::make_move_iterator(block.runs.end()));
    block.runs.erase(first, block.runs.end());
}

void ParagraphTail::restoreUpTo(model::Block& block, int offset) {
    while (offset_ < offset && index_ < runs_.size()) {
        model::Inline& run = runs_[index_];
        const int length = runLength(run);
        // From a 10-unit run, a first call reaching 4 units in copies 4 and leaves within_ at 4; a
        // later one reaching its end takes the other 6.
        const int take = std::min(length - within_, offset - offset_);
        if (within_ == 0 && take == length) {
            block.runs.push_back(std::move(run));
        } else {
            // The text is moved aside while the rest of the run is copied, so a piece costs its
            // own length.
            std::u16string text = std::move(run.text);
            run.text.clear();
            model::Inline piece = run;
            piece.text.assign(text, static_cast<std::size_t>(within_), static_cast<std::size_t>(take));
            // Put back whole, because within_ indexes the full text for the next piece.
            run.text = std::move(text);
            block.runs.push_back(std::move(piece));
        }
        within_ += take;
        offset_ += take;
        if (within_ == length) {
            ++index_;
            within_ = 0;
        }
    }
}

void ParagraphTail::restoreAll(model::Block& block) {
    // The largest int never cuts a run, so the loop ends when the runs do.
    restoreUpTo(block, std::numeric_limits<int>::max());
    runs_.clear();
    index_ = 0;
}

} // namespace nolvar::edit
