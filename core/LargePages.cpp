/*
 * Passes the kernel a huge page hint for big arrays and ignores the result, since the data is
 * valid either way.
 */
#include "core/LargePages.h"

#include <cstdint>
#include <sys/mman.h>

namespace nolvar::core {

void adviseLargePages(const void* data, std::size_t bytes) noexcept {
    constexpr std::uintptr_t kLargePage = std::uintptr_t(2) << 20;
    if (bytes < 2 * kLargePage) return;
    const auto start = reinterpret_cast<std::uintptr_t>(data);
    // Start rounds up and end rounds down: 5 MiB starting at address 1 MiB gives 2 to 6 MiB.
    const std::uintptr_t first = (start + kLargePage - 1) & ~(kLargePage - 1);
    const std::uintptr_t last = (start + bytes) & ~(kLargePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace nolvar::core
