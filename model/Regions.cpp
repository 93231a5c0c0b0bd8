#include <algorithm>

#include "model/Document.h"

namespace nolvar::model {

void Document::replaceBlocks(int first, int count, std::vector<Block> replacement) {
    const int n = static_cast<int>(blocks.size());
    const int start = std::clamp(first, 0, n);
    const int end = std::clamp(start + std::max(count, 0), start, n);
    // The blocks replaced one for one are assigned in place: only a change of count moves the
    // blocks after them, and then once. An edit in one cell of a long table replaces one block.
    const auto kept = static_cast<std::ptrdiff_t>(std::min<std::size_t>(static_cast<std::size_t>(end - start),
                                                                       replacement.size()));
    const auto at = blocks.begin() + start;
    std::move(replacement.begin(), replacement.begin() + kept, at);
    if (end - start > kept) {
        blocks.erase(at + kept, blocks.begin() + end);
        return;
    }
    blocks.insert(at + kept, std::make_move_iterator(replacement.begin() + kept),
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
