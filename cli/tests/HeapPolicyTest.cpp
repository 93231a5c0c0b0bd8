// The command heap's promise, checked in a child process so this test program keeps its own
// heap: buffers land in the heap stretch that carries the huge-page advice, the stretch the
// command goes on to fill, while it has room for them.
#include "cli/HeapPolicy.h"

#include "testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

namespace nolvar::cli {
namespace {

// Whether the system hands huge pages to a process that asks for them.
bool hugePagesOnRequest()
{
    std::ifstream file("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string line;
    return std::getline(file, line) && line.find("[never]") == std::string::npos;
}

// The VmFlags of the mapping that holds `address`, from /proc/self/smaps; empty when none does.
std::string flagsOfMappingAt(const void* address)
{
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = from <= at && at < to;
            continue;
        }
        if (inside && line.starts_with("VmFlags:")) return line;
    }
    return {};
}

TEST(HeapPolicy, LargeBuffersLandWhereHugePagesWereAskedFor)
{
    if (test::underSanitizer()) GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    if (!hugePagesOnRequest()) GTEST_SKIP() << "huge pages are off on this system";

    struct Case {
        const char* name;
        std::size_t bytes;
        bool advised;
    };
    const Case cases[] = {
        {"a file-sized buffer", std::size_t{8} << 20, true},
        {"just below its own mapping", kOwnMappingBytes - 4096, true},
        {"past a later step, while the stretch has room", kHeapStepBytes + (std::size_t{4} << 20), true},
        {"larger than the stretch: a mapping of its own", kAdvisedHeapBytes + (std::size_t{4} << 20), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ChildRun run = test::runInChild([&] {
            const AdvisedStretch stretch = adoptCommandHeap();
            if (stretch.end - stretch.start < kAdvisedHeapBytes - (std::size_t{2} << 20)) return false;
            if (flagsOfMappingAt(reinterpret_cast<const void*>(stretch.start)).find(" hg") == std::string::npos)
                return false;
            auto* buffer = static_cast<char*>(std::malloc(c.bytes));
            if (buffer == nullptr) return false;
            std::memset(buffer, 1, std::min(c.bytes, kHeapStepBytes));
            // The stretch starts at the first huge-page boundary of the new memory: a buffer
            // may begin just before it, but not end past it.
            const auto at = reinterpret_cast<std::uintptr_t>(buffer);
            const bool inside = stretch.start <= at + c.bytes / 2 && at + c.bytes <= stretch.end;
            std::free(buffer);
            return inside == c.advised;
        });
        EXPECT_TRUE(run.exited);
        EXPECT_TRUE(run.passed);
    }
}

TEST(HeapPolicy, ALimitedAddressSpaceReservesAQuarterOfIt)
{
    // A whole stretch reserved under a small limit would leave too little for the mappings the
    // command makes later (files, large buffers) and fail them.
    if (test::underSanitizer()) GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    if (!hugePagesOnRequest()) GTEST_SKIP() << "huge pages are off on this system";
    const test::ChildRun run = test::runInChild([] {
        constexpr rlim_t limit = rlim_t{2} << 30;
        const rlimit small{limit, limit};
        if (setrlimit(RLIMIT_AS, &small) != 0) return false;
        const AdvisedStretch stretch = adoptCommandHeap();
        const std::size_t size = stretch.end - stretch.start;
        return size >= limit / 4 - (std::size_t{4} << 20) && size <= limit / 4 + (std::size_t{4} << 20);
    });
    EXPECT_TRUE(run.exited);
    EXPECT_TRUE(run.passed);
}

} // namespace
} // namespace nolvar::cli
