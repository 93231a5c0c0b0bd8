// What the process really holds, for the work budget's backstop: the charges are estimates
// made where memory is built, and what they leave out (working trees of an import, the
// allocator's slack) shows only in the process's resident size.
#pragma once

#include <cstdint>

namespace nolvar::core {

// The process's resident memory in bytes, as the kernel counts it now; 0 when it cannot be read.
// Cheap (one small read of /proc), but not free: callers space their looks.
std::uint64_t residentBytes() noexcept;

// Hands the allocator's free pages back to the system, so that memory a finished step freed
// no longer counts as resident. Walks the heap: for rare use, not per allocation.
void giveBackFreeMemory() noexcept;

} // namespace nolvar::core
