#include "core/ChargedRoom.h"

#include <gtest/gtest.h>

#include <string>

namespace nolvar::core {
namespace {

// The room is charged before it is taken, the old room beside the new while both are held,
// and a room past the budget is refused with the text as it was.
TEST(ChargedRoom, ChargesTheRoomBeforeItGrowsAndGivesItBack) {
    const WorkScope scope(10000);
    {
        ChargedRoom room;
        std::string text;
        room.ensure(text, 1000);
        EXPECT_GE(text.capacity(), 1000u);
        EXPECT_EQ(workCharged(), room.charged());
        EXPECT_EQ(room.charged(), text.capacity());
        text.assign(1000, 'a');
        const std::uint64_t before = room.charged();
        room.ensure(text, 10); // doubles: old and new rooms held at once
        EXPECT_EQ(workPeak(), before + room.charged());
        EXPECT_EQ(workCharged(), room.charged());
        EXPECT_THROW(room.ensure(text, 9000), WorkBudgetExceeded);
        EXPECT_EQ(text, std::string(1000, 'a'));
        EXPECT_EQ(workCharged(), room.charged());
        // Text that outgrew its room is charged when settled.
        text.append(5000, 'b');
        room.settle(text);
        EXPECT_EQ(workCharged(), text.capacity());
    }
    EXPECT_EQ(workCharged(), 0u);
}

} // namespace
} // namespace nolvar::core
