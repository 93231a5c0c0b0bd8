// What both the shaper and the line layout need of the Unicode bidirectional algorithm without
// its library: a quick test that a text can hold nothing but left-to-right levels, and the
// reordering of resolved levels into visual order (rule L2 of UAX #9).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace nolvar::core {

// False only when no character of the unit's range can take a right-to-left level: Hebrew,
// Arabic and the other right-to-left blocks (both halves of their supplementary planes'
// surrogates count), their presentation forms, and the marks and embeddings that start
// right-to-left text. A text without any such unit resolves every character to an even level
// whose visual order is its logical order.
constexpr bool mayTakeRightToLeft(char16_t unit) noexcept
{
    if (unit < 0x0590) return false;
    return unit <= 0x08FF || (unit >= 0xFB1D && unit <= 0xFDFF) || (unit >= 0xFE70 && unit <= 0xFEFE)
        || unit == 0x200F || unit == 0x202B || unit == 0x202E || unit == 0x2067
        || unit == 0xD802 || unit == 0xD803 || unit == 0xD83A || unit == 0xD83B;
}

bool mayTakeRightToLeft(std::u16string_view text) noexcept;

// The visual order of items of the given levels, left to right, as indices into `levels`: from
// the highest level down to the lowest odd one, every maximal sequence at that level or above is
// reversed.
std::vector<std::size_t> visualOrder(std::span<const std::uint8_t> levels);

} // namespace nolvar::core
