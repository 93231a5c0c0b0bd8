#include "model/VerticalMerges.h"

#include <cstddef>
#include <utility>

#include "model/Tables.h"

namespace nolvar::model {

VerticalMerges::VerticalMerges(const Table& table) : table_(&table) {
    continues_.reserve(table.rows.size());
    // open[i]: a merge runs down through cell index i of the previous row.
    std::vector<bool> open;
    std::vector<bool> nextOpen;
    for (const TableRow& row : table.rows) {
        const std::size_t count = row.cells.size();
        std::vector<bool> continues(count, false);
        nextOpen.assign(count, false);
        std::size_t owner = count; // the last cell that can span the placeholders after it
        for (std::size_t i = 0; i < count; ++i) {
            const TableCell& cell = row.cells[i];
            if (cell.vMerge == "continue") {
                continues[i] = i < open.size() && open[i];
                nextOpen[i] = continues[i];
                owner = i;
            } else if (cell.merged) {
                const bool spanned =
                    owner < count && i - owner < static_cast<std::size_t>(cellColumnSpan(row.cells[owner]));
                nextOpen[i] = spanned && nextOpen[owner];
            } else {
                nextOpen[i] = cell.vMerge == "restart";
                owner = i;
            }
        }
        open.swap(nextOpen);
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
