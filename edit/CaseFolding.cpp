#include "edit/CaseFolding.h"

#include <algorithm>

namespace nolvar::edit {

std::uint32_t simpleCaseFold(std::uint32_t c) noexcept
{
    // Code points, not the bytes of core/Ascii.h: ASCII is answered before the table search.
    if (c < 0x80) return (c >= 'A' && c <= 'Z') ? c + 32 : c;
    const auto pairs = caseFoldPairs();
    const auto it = std::lower_bound(pairs.begin(), pairs.end(), c,
                                     [](const CaseFoldPair& p, std::uint32_t v) { return p.from < v; });
    return (it != pairs.end() && it->from == c) ? it->to : c;
}

} // namespace nolvar::edit
