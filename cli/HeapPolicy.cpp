#include "cli/HeapPolicy.h"

#include <malloc.h>

namespace nolvar::cli {

void adoptCommandHeap()
{
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapKeptBytes));
    mallopt(M_TOP_PAD, static_cast<int>(kHeapStepBytes));
}

} // namespace nolvar::cli
