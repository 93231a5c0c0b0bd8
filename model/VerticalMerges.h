// Which cells of a table a vertical merge from above really covers, worked out once per table.
//
// A merge is drawn from its "restart" cell down through the "continue" cells at the same cell
// index, over the columns the restart cell spans. A "continue" cell is covered when it lies in
// such a drawn merge: under the restart cell or a covered cell at its own index, or under a
// placeholder of the merge while the merge goes on at its restart's index in the same row. A
// "continue" cell with nothing above it to continue (in the first row, under an ordinary cell,
// under another such cell, or past the merge's last row) stands as a cell of its own, as Word
// shows it, so its text is laid out and written instead of vanishing. A horizontal placeholder
// ("merged" without "continue") is always covered, by the cell to its left.
#pragma once

#include <vector>

#include "model/Block.h"

namespace nolvar::model {

class VerticalMerges {
public:
    // The table must outlive this object and stay unchanged while it is asked.
    explicit VerticalMerges(const Table& table);

    // The cell at (row, cell index) continues a merge from the row above. False outside the
    // table.
    bool continuesAbove(int row, int column) const;
    // The cell shows nothing of its own: a horizontal placeholder, or a cell a merge above
    // covers. False outside the table.
    bool covered(int row, int column) const;

private:
    const Table* table_;
    std::vector<std::vector<bool>> continues_; // per row, per cell index
};

} // namespace nolvar::model
