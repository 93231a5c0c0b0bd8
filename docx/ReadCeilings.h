// How much of a package the Word import reads: the export holds what it writes to the same
// ceilings, so that every part it writes is read back.
#pragma once

#include <cstdint>

namespace nolvar::docx {

// The ceiling of one part read as text.
inline constexpr std::uint64_t kPartCeiling = 268435456;
// What one import parses in all its parts together: enough for documents of thousands of pages,
// far below what a compressed bomb of empty elements would make the parser build.
inline constexpr std::uint64_t kXmlTextBudget = 536870912;

} // namespace nolvar::docx
