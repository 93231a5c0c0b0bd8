// ParagraphTail: the runs of a paragraph from some offset on, held aside while the text before
// them is edited and given back piece by piece. An edit splits and merges the runs it touches,
// which moves every code unit after it; replacing along a long paragraph with its rest held
// here moves only the text up to the edit at hand, so the cost follows the paragraph's length
// once rather than once per edit.
#pragma once

#include <cstddef>
#include <vector>

#include "model/Inline.h"

namespace nolvar::model {
struct Block;
}

namespace nolvar::edit {

class ParagraphTail {
public:
    // Takes the runs of `block` from `offset` on (nothing when the paragraph is not that long).
    ParagraphTail(model::Block& block, int offset);

    // Appends to the runs of `block` what was taken, up to `offset` in the paragraph's offsets
    // as they were when it was taken; a run cut there gives its first part. The runs are given
    // back as they are: the caller normalises the block.
    void restoreUpTo(model::Block& block, int offset);
    // Appends everything not yet given back.
    void restoreAll(model::Block& block);

private:
    std::vector<model::Inline> runs_;
    std::size_t index_ = 0; // the run given back next
    int within_ = 0;        // its units already given back
    int offset_ = 0;        // the paragraph offset of the next unit
};

} // namespace nolvar::edit
