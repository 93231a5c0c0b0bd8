#include "model/VerticalMerges.h"

#include <cstddef>
#include <utility>

#include "model/Tables.h"

namespace nolvar::model {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

} // namespace

VerticalMerges::VerticalMerges(const Table& table) : table_(&table) {
    continues_.reserve(table.rows.size());
    // anchors[i]: the cell index of the restart cell whose merge reaches cell index i of the row
    // (through a continuation or a horizontal placeholder), or kNone. A merge is drawn from its
    // restart cell down through the continuations at the restart's own index, so a continuation
    // at another index it spans is covered only while that chain goes on in the same row.
    std::vector<std::size_t> anchors;
    std::vector<std::size_t> rowAnchors;
    for (const TableRow& row : table.rows) {
        const std::size_t count = row.cells.size();
        std::vector<bool> continues(count, false);
        rowAnchors.assign(count, kNone);
        std::size_t owner = kNone; // the last cell that can span the placeholders after it
        for (std::size_t i = 0; i < count; ++i) {
            const TableCell& cell = row.cells[i];
            if (cell.vMerge == "continue") {
                const std::size_t above = i < anchors.size() ? anchors[i] : kNone;
                const bool chained = above == i || (above < i && continues[above] && rowAnchors[above] == above);
                if (above != kNone && chained) {
                    continues[i] = true;
                    rowAnchors[i] = above;
                }
                owner = i;
            } else if (cell.merged) {
                if (owner != kNone && i - owner < static_cast<std::size_t>(cellColumnSpan(row.cells[owner])))
                    rowAnchors[i] = rowAnchors[owner];
            } else {
                if (cell.vMerge == "restart") rowAnchors[i] = i;
                owner = i;
            }
        }
        anchors.swap(rowAnchors);
        continues_.push_back(std::move(continues));
    }
}

bool VerticalMerges::continuesAbove(int row, int column) const {
    if (row < 0 || column < 0 || static_cast<std::size_t>(row) >= continues_.size()) return false;
    const std::vector<bool>& continues = continues_[static_cast<std::size_t>(row)];
    return static_cast<std::size_t>(column) < continues.size() && continues[static_cast<std::size_t>(column)];
}

bool VerticalMerges::covered(int row, int column) const {
    const TableCell* cell = table_->cellAt(row, column);
    if (!cell) return false;
    if (cell->vMerge == "continue") return continuesAbove(row, column);
    return cell->merged;
}

} // namespace nolvar::model
