#include "core/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace nolvar::core {
namespace {

TEST(ByteOrder, ReadsEachWidthInBothOrders) {
    // High bits set in every byte, so a sign extension or a lost shift shows.
    constexpr std::uint8_t bytes[] = {0x81, 0xA2, 0xC3, 0xF4};
    EXPECT_EQ(readLe16(bytes), 0xA281u);
    EXPECT_EQ(readLe24(bytes), 0xC3A281u);
    EXPECT_EQ(readLe32(bytes), 0xF4C3A281u);
    EXPECT_EQ(readBe16(bytes), 0x81A2u);
    EXPECT_EQ(readBe32(bytes), 0x81A2C3F4u);
    EXPECT_EQ(readLe16(bytes + 2), 0xF4C3u);
    EXPECT_EQ(readBe16(bytes + 2), 0xC3F4u);
}

} // namespace
} // namespace nolvar::core
