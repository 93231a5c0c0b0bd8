#include <algorithm>

#include "model/Document.h"

namespace nolvar::model {

void Document::replaceBlocks(int first, int count, std::vector<Block> replacement) {
    const int n = static_cast<int>(blocks.size());
    const int start = std::clamp(first, 0, n);
    const int end = std::clamp(start + std::max(count, 0), start, n);
    blocks.erase(blocks.begin() + start, blocks.begin() + end);
    blocks.insert(blocks.begin() + start, std::make_move_iterator(replacement.begin()),
                  std::make_move_iterator(replacement.end()));
}

std::pair<int, int> Document::rangeBlockSpan(const Range& range) {
    const int n = static_cast<int>(blocks.size());
    const int i = std::max(indexOfBlock(range.anchor.blockId), 0);
    const int j = std::max(indexOfBlock(range.focus.blockId), 0);
    const int first = std::min(i, j);
    const int count = std::max(1, std::min(n - first, std::max(i, j) - first + 1));
    return {first, count};
}

std::pair<int, int> Document::editRegion(const Range& range) {
    auto [first, count] = rangeBlockSpan(range);
    if (first >= static_cast<int>(blocks.size()) || !blocks[static_cast<std::size_t>(first)].cell) return {first, count};
    const int table = indexOfBlock(blocks[static_cast<std::size_t>(first)].cell->tableId);
    if (table < 0 || table >= first) return {first, count};
    return {table, count + (first - table)};
}

} // namespace nolvar::model
