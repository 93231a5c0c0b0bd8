// Simple case folding for the search: Unicode 15.1's CaseFolding.txt, statuses C and S, one code
// point to one code point. The version is fixed on purpose and differs from core's letter tables:
// letters that later versions added (U+1C89, U+A7CB, U+10D50…) and U+0130, U+0131 (statuses T
// and F only) are left as they are.
#pragma once

#include <cstdint>
#include <span>

namespace nolvar::edit {

struct CaseFoldPair {
    std::uint32_t from;
    std::uint32_t to;
};

// The generated table (CaseFoldingTable.cpp), sorted by `from`.
std::span<const CaseFoldPair> caseFoldPairs() noexcept;

// The folded code point; code points without a folding come back unchanged.
std::uint32_t simpleCaseFold(std::uint32_t c) noexcept;

} // namespace nolvar::edit
