#include "core/ResidentMemory.h"

#include "testing/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace nolvar::core {
namespace {

constexpr std::size_t kMiB = 1024 * 1024;

TEST(ResidentMemory, CountsThePagesTheProcessTouches) {
    const std::uint64_t before = residentBytes();
    ASSERT_GT(before, 0u);
    const auto block = std::make_unique<char[]>(64 * kMiB);
    std::memset(block.get(), 1, 64 * kMiB);
    EXPECT_GE(residentBytes(), before + 48 * kMiB);
}

// Small blocks freed below one still held stay with the allocator, resident, until they are
// given back: what a finished import leaves under the layout.
TEST(ResidentMemory, FreedSmallBlocksAreGivenBack) {
    if (test::underSanitizer()) GTEST_SKIP() << "the sanitizers' allocator keeps freed blocks aside";
    std::vector<std::unique_ptr<char[]>> blocks(64 * 1024);
    for (auto& block : blocks) {
        block = std::make_unique<char[]>(1000);
        std::memset(block.get(), 1, 1000);
    }
    const auto last = std::make_unique<char[]>(1000); // keeps the freed ones off the heap's top
    const std::uint64_t held = residentBytes();
    blocks.clear();
    giveBackFreeMemory();
    EXPECT_LE(residentBytes() + 32 * kMiB, held);
}

} // namespace
} // namespace nolvar::core
