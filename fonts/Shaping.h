// Internal steps of text shaping that are worth checking on their own.
#pragma once

#include <cstddef>
#include <string_view>

namespace nolvar::render::detail {

// Where the piece that starts at `start` ends (exclusive): the whole rest when it takes at most
// 1024 UTF-16 units; otherwise right after a space in the last quarter of the 1024 units, else
// at the last cluster boundary (never before an extender, never after U+200D), else at the
// 1024-unit mark.
std::size_t pieceEnd(std::u32string_view points, std::size_t start);

} // namespace nolvar::render::detail
