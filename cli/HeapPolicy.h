// How the process takes memory from the system. One command reads one document into hundreds
// of thousands of small records and a few buffers the size of the file, keeps nearly all of it
// until it ends, and then exits. The heap therefore grows in large steps, keeps buffers below
// 32 MiB inside itself, and gives nothing back before a large stretch lies free at its top:
// what one step of the command frees, the next reuses, instead of handing it back and paying
// for fresh memory again.
//
// Huge pages are not asked for. Where the system backs memory lazily (a virtual machine that
// returns free memory to its host), each fresh huge page must be backed and cleared whole; run
// after another large program, a command spent 20 to 55 % more CPU time on them than it saved.
#pragma once

#include <cstddef>

namespace nolvar::cli {

// How far the heap grows at each step, and the size from which a buffer that does not fit in
// the heap's free top gets a mapping of its own instead of a new step.
inline constexpr std::size_t kHeapStepBytes = std::size_t{64} << 20;
inline constexpr std::size_t kOwnMappingBytes = std::size_t{32} << 20;
// Freed memory at the heap's top goes back to the system only past this much.
inline constexpr std::size_t kHeapKeptBytes = 2 * kHeapStepBytes;

// Applies the policy; called once, first thing in main. Nothing changes for the program's
// results, and nothing fails: where the heap is not glibc's (a sanitizer's allocator), the
// settings are ignored.
void adoptCommandHeap();

} // namespace nolvar::cli
