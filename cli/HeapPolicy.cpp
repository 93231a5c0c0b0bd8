#include "cli/HeapPolicy.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace nolvar::cli {
namespace {

std::size_t advisedHeapBytes()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return std::min<std::size_t>(kAdvisedHeapBytes, static_cast<std::size_t>(limit.rlim_cur / 4));
    return kAdvisedHeapBytes;
}

} // namespace

AdvisedStretch adoptCommandHeap()
{
    constexpr std::uintptr_t hugePage = std::uintptr_t{2} << 20;
    const std::size_t reserved = std::max(advisedHeapBytes(), kHeapStepBytes);
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes));
    // Freed memory goes back to the system only past the whole stretch: the heap keeps its
    // advised memory instead of giving it back and taking fresh memory without the advice.
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(std::min<std::size_t>(2 * reserved, INT32_MAX)));

    // The stretch is taken now, as one step, so that the advice below covers the heap the
    // command is about to fill: a later step is a new stretch of memory that would not inherit
    // it. The probe is larger than all the heap holds free, so it can only come from a new step.
    mallopt(M_TOP_PAD, static_cast<int>(reserved));
    const std::size_t probeBytes = mallinfo2().fordblks + hugePage;
    void* probe = probeBytes < kOwnMappingBytes ? std::malloc(probeBytes) : nullptr;
    mallopt(M_TOP_PAD, static_cast<int>(kHeapStepBytes));
    if (probe == nullptr) return {};
    const auto end = reinterpret_cast<std::uintptr_t>(sbrk(0));
    const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(probe) + hugePage - 1) & ~(hugePage - 1);
    // Only when the probe came from the step just taken at the break: any other allocator
    // keeps its memory elsewhere, and the range would not be the heap.
    const bool atBreak = start < end && end - start <= probeBytes + reserved + hugePage;
    const bool advised = atBreak && madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE) == 0;
    std::free(probe);
    return advised ? AdvisedStretch{start, end} : AdvisedStretch{};
}

} // namespace nolvar::cli
