// ParagraphHead: the runs at the front of a paragraph that no edit of a replace-all will reach
// again, set aside so that each edit walks, splits and merges only the runs near it. Without
// it, replacing along a paragraph of many differently formatted runs walks every run before
// each match once per match. The paragraph keeps offsets of its own from the first run it
// still holds; `length` is what lies before them.
#pragma once

#include <vector>

#include "model/Inline.h"

namespace nolvar::model {
struct Block;
}

namespace nolvar::edit {

class ParagraphHead {
public:
    // Sets aside the runs of `block` that end before its unit `offset - 1`, keeping the run
    // that holds that unit (where an insertion at `offset` takes its neighbour) and all after.
    void setAsideBefore(model::Block& block, int offset);

    // The units set aside: the paragraph's offset of the block's offset 0.
    int length() const { return length_; }

    // Puts what was set aside back in front of the block's runs. The runs are given back as
    // they are: the caller normalises the block, which joins equal neighbours across the cut.
    void restore(model::Block& block);

private:
    std::vector<model::Inline> runs_;
    int length_ = 0;
};

} // namespace nolvar::edit
