// Which cells of a table a vertical merge from above really covers, worked out once per table.
//
// A "continue" cell is covered when the cell above it at the same index starts a merge
// ("restart"), is covered itself, or is the placeholder of a cell spanning it that does. A
// "continue" cell with no merge above it (in the first row, under an ordinary cell, or under
// another such cell) has nothing to continue: it stands as a cell of its own, as Word shows it,
// so its text is laid out and written instead of vanishing. A horizontal placeholder ("merged"
// without "continue") is always covered, by the cell to its left.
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
