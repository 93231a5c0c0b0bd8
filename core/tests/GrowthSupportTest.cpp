// The shared test support's growth check (testing/Growth.h) on made-up costs: quadratic growth
// fails whether the smaller size was sized to show it or not.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "testing/ChildProcess.h"
#include "testing/Growth.h"

namespace nolvar::test {
namespace {

TEST(GrowthSupport, QuadraticGrowthFailsAtAnySmallerSize)
{
    if (underSanitizer()) GTEST_SKIP() << "under the sanitizers only the smaller size runs";
    // 0.005 s at n and 0.32 s at 8n grow 64 times; floored at 0.02 s the ratio would read 16.
    // Both sizes are run until the smaller's runs add up to a steady total, and their totals show it.
    const auto quick = [](std::size_t n) { return Cost{true, n == 1 ? 0.005 : 0.32, 32 * 1024}; };
    EXPECT_NONFATAL_FAILURE(expectLinearGrowth("quick work", quick, 1), "CPU time grew");
    // A smaller size that sixteen runs leave under the floor cannot be measured at all.
    const auto tooQuick = [](std::size_t n) { return Cost{true, n == 1 ? 0.001 : 0.008, 32 * 1024}; };
    EXPECT_NONFATAL_FAILURE(expectLinearGrowth("too quick work", tooQuick, 1), "enlarge its smaller size");
    const auto sized = [](std::size_t n) { return Cost{true, n == 1 ? 0.05 : 3.2, 32 * 1024}; };
    EXPECT_NONFATAL_FAILURE(expectLinearGrowth("sized work", sized, 1), "CPU time grew");
    const auto linear = [](std::size_t n) { return Cost{true, n == 1 ? 0.05 : 0.4, 32 * 1024}; };
    expectLinearGrowth("linear work", linear, 1);
}

} // namespace
} // namespace nolvar::test
