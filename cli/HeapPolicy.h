// How the process takes memory from the system. One command reads one document into hundreds
// of thousands of small records and a few buffers the size of the file, keeps nearly all of it
// until it ends, and then exits: on such a heap, first touches of fresh 4 KiB pages cost more
// than the work done on them. The policy below makes the heap grow in large steps backed by
// transparent huge pages (where the system offers them to a process that asks), and keeps
// buffers below 32 MiB in that heap (larger ones too while its top has room), where what one
// step frees the next reuses.
#pragma once

#include <cstddef>
#include <cstdint>

namespace nolvar::cli {

// How far the heap grows at each step, and the size from which a buffer that does not fit in
// the heap's free top gets a mapping of its own instead of a new step.
inline constexpr std::size_t kHeapStepBytes = std::size_t{64} << 20;
inline constexpr std::size_t kOwnMappingBytes = std::size_t{32} << 20;

// The stretch of the heap that carries the huge-page advice: the memory the heap takes next.
struct AdvisedStretch {
    std::uintptr_t start = 0;
    std::uintptr_t end = 0; // start == end when no stretch was advised
};

// Applies the policy; called once, first thing in main. Nothing changes for the program's
// results, and nothing fails: where the heap is not the system break (a sanitizer's allocator)
// or huge pages are off, only the step sizes apply.
AdvisedStretch adoptCommandHeap();

} // namespace nolvar::cli
