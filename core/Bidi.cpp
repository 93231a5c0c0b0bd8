/*
 * Tests a text for units that may take a right-to-left level, and turns resolved levels into a
 * visual order. The ordering starts from logical order and reverses runs of indices level by
 * level, so the levels themselves never move.
 */
#include "core/Bidi.h"

#include <algorithm>
#include <numeric>

namespace nolvar::core {

bool mayTakeRightToLeft(std::u16string_view text) noexcept
{
    return std::any_of(text.begin(), text.end(), [](char16_t unit) { return mayTakeRightToLeft(unit); });
}

std::vector<std::size_t> visualOrder(std::span<const std::uint8_t> levels)
{
    std::vector<std::size_t> order(levels.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    if (levels.empty()) return order;
    const std::uint8_t highest = *std::max_element(levels.begin(), levels.end());
    std::uint8_t lowestOdd = 0xFF;
    for (const std::uint8_t level : levels)
        if (level % 2 == 1) lowestOdd = std::min(lowestOdd, level);
    if (lowestOdd == 0xFF) return order;
    for (int level = highest; level >= lowestOdd; --level) {
        // Runs are sought in the order reached so far: levels 0,1,2,2 give 0,1,3,2 after level 2
        // and 0,2,3,1 after level 1.
        std::size_t i = 0;
        while (i < order.size()) {
            if (levels[order[i]] < level) {
                ++i;
                continue;
            }
            std::size_t j = i;
            while (j < order.size() && levels[order[j]] >= level) ++j;
            std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(j));
            i = j;
        }
    }
    return order;
}

} // namespace nolvar::core
