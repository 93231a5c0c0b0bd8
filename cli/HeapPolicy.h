// How the process takes memory from the system. One command reads one document into hundreds
// of thousands of small records and a few buffers the size of the file, keeps nearly all of it
// until it ends, and then exits: on such a heap, first touches of fresh 4 KiB pages, and the
// translation misses of walking records spread over them, cost more than the work done on
// them. The policy below reserves one large stretch of heap backed by transparent huge pages
// (where the system offers them to a process that asks), in which the command's records and
// its buffers below 32 MiB (larger ones too while the stretch has room) are placed, and where
// what one step frees the next reuses. Reserving costs nothing: only touched memory is taken.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nolvar::cli {

// The stretch reserved and advised first, large enough for nearly every command; a quarter of
// the address space when a limit on it is set lower, as on a small machine.
inline constexpr std::size_t kAdvisedHeapBytes = std::size_t{1} << 30;
// How far the heap grows at each later step, and the size from which a buffer that does not fit
// in the heap's free top gets a mapping of its own instead of a new step.
inline constexpr std::size_t kHeapStepBytes = std::size_t{64} << 20;
inline constexpr std::size_t kOwnMappingBytes = std::size_t{32} << 20;

// The stretch of the heap that carries the huge-page advice: the memory the heap takes next.
struct AdvisedStretch {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0; // start == end when no stretch was advised
};

// Applies the policy; called once, first thing in main. Nothing changes for the program's
// results, and nothing fails: where the heap is not the system break (a sanitizer's allocator),
// the reservation is refused or huge pages are off, only the step sizes apply.
AdvisedStretch adoptCommandHeap();

} // namespace nolvar::cli
