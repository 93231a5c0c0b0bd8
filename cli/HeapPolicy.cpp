#include "cli/HeapPolicy.h"

#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace nolvar::cli {

AdvisedStretch adoptCommandHeap()
{
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes));
    mallopt(M_TOP_PAD, static_cast<int>(kHeapStepBytes));
    // Freed memory goes back to the system only past two steps: the heap keeps its advised
    // stretch instead of giving it back and taking a fresh one without the advice.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(2 * kHeapStepBytes));

    // One step now, so that the advice below covers the heap the command is about to fill:
    // a later step is a new stretch of memory that would not inherit it. The probe is larger
    // than all the heap holds free, so it can only come from a new step.
    const std::size_t probeBytes = mallinfo2().fordblks + hugePage;
    if (probeBytes >= kOwnMappingBytes) return {};
    void* probe = std::malloc(probeBytes);
    if (probe == nullptr) return {};
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(probe) + hugePage - 1) & ~(hugePage - 1);
    // Only when the probe came from the step just taken at the break: any other allocator
    // keeps its memory elsewhere, and the range would not be the heap.
    const bool atBreak = start < end && end - start <= probeBytes + kHeapStepBytes + hugePage;
    const bool advised = atBreak && madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
    std::free(probe);
    return advised ? AdvisedStretch{start, end} : AdvisedStretch{};
}

} // namespace nolvar::cli
