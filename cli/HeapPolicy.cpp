#include "cli/HeapPolicy.h"

#include <malloc.h>

#include <new>
#include <vector>

namespace nolvar::cli {

namespace {

bool adopted = false;

} // namespace

bool commandHeapAdopted() { return adopted; }

void keepUntilExit(std::shared_ptr<const void> value)
{
    // Never destroyed: a static list would free its values on the way out after all.
    static auto* const kept = new std::vector<std::shared_ptr<const void>>;
    try {
        kept->push_back(std::move(value));
    } catch (const std::bad_alloc&) {
        // Out of room to keep it: the value is freed here instead.
    }
}

void adoptCommandHeap()
{
#ifdef NDEBUG
    // Debug builds count JUCE's objects still alive at exit and report each one kept.
    adopted = true;
#endif
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapKeptBytes));
    mallopt(M_TOP_PAD, static_cast<int>(kHeapStepBytes));
}

} // namespace nolvar::cli
