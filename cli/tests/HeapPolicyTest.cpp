// The command heap's promise, checked in a child process so this test program keeps its own
// heap: buffers below the own-mapping size come from the heap's break, larger ones get a
// mapping of their own, and what a step frees stays with the heap for the next one.
#include "cli/HeapPolicy.h"

#include "testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace nolvar::cli {
namespace {

std::uintptr_t heapBreak() { return reinterpret_cast<std::uintptr_t>(sbrk(0)); }

TEST(HeapPolicy, BuffersBelowTheirOwnMappingSizeComeFromTheHeap)
{
    if (test::underSanitizer()) GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    struct Case {
        const char* name;
        std::size_t bytes;
        bool inHeap;
    };
    const Case cases[] = {
        {"a file-sized buffer", std::size_t{8} << 20, true},
        {"just below its own mapping", kOwnMappingBytes - 4096, true},
        {"past its own mapping size", kOwnMappingBytes + 4096, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test::ChildRun run = test::runInChild([&] {
            adoptCommandHeap();
            const std::uintptr_t before = heapBreak();
            auto* buffer = static_cast<char*>(std::malloc(c.bytes));
            if (buffer == nullptr) return false;
            std::memset(buffer, 1, c.bytes);
            const auto at = reinterpret_cast<std::uintptr_t>(buffer);
            // Below the break: from the heap, whether it was already there or just grew.
            const bool inHeap = at + c.bytes <= heapBreak() && heapBreak() >= before;
            std::free(buffer);
            return inHeap == c.inHeap;
        });
        EXPECT_TRUE(run.exited);
        EXPECT_TRUE(run.passed);
    }
}

TEST(HeapPolicy, FreedMemoryStaysWithTheHeapForTheNextStep)
{
    // Given back at once, the next step's records would touch fresh memory again.
    if (test::underSanitizer()) GTEST_SKIP() << "the sanitizer's allocator keeps its own heap";
    const test::ChildRun run = test::runInChild([] {
        adoptCommandHeap();
        const std::size_t bytes = std::size_t{24} << 20;
        auto* first = static_cast<char*>(std::malloc(bytes));
        if (first == nullptr) return false;
        std::memset(first, 1, bytes);
        const std::uintptr_t grown = heapBreak();
        std::free(first);
        if (heapBreak() != grown) return false;
        auto* second = static_cast<char*>(std::malloc(bytes));
        const bool reused = second == first;
        std::free(second);
        return reused;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_TRUE(run.passed);
}

// Counts its own destruction, where a child process can report it.
struct Witness {
    explicit Witness(int* destroyed) : destroyed(destroyed) {}
    ~Witness() { ++*destroyed; }
    int* destroyed;
};

TEST(HeapPolicy, CommandValuesAreFreedUnlessTheProcessIsTheTools)
{
    // A test process runs many commands: each must free what it made.
    int destroyed = 0;
    { const CommandLifetime<Witness> value(&destroyed); }
    EXPECT_EQ(destroyed, 1);

#ifdef NDEBUG
    // The tool's process leaves them to the system at exit instead.
    const test::ChildRun run = test::runInChild([] {
        adoptCommandHeap();
        int gone = 0;
        { const CommandLifetime<Witness> value(&gone); }
        return gone == 0;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_TRUE(run.passed);
#endif
}

} // namespace
} // namespace nolvar::cli
