/*
 * Checks that a page's width and height are matched to a paper name in either orientation, within
 * a tolerance on each side.
 */
#include "core/PaperSizes.h"

#include <gtest/gtest.h>

namespace nolvar::core {
namespace {

TEST(PaperSizes, NamesUprightOrTurnedWithinTheTolerance) {
    // With a tolerance of 20, 11920 x 16850 is 14 and 12 off A4 and matches, while a width of
    // 11930 is 24 off and does not. In the last row, plain int subtraction of a paper size from
    // the width would overflow.
    struct Case {
        int w, h, tolerance;
        const char* name; // nullptr: no match
    } cases[] = {
        {11906, 16838, 20, "A4"},       {16838, 11906, 20, "A4"},  {11920, 16850, 20, "A4"},
        {11930, 16838, 20, nullptr},    {12240, 20160, 20, "Legal"}, {12240, 15840, 20, "Letter"},
        {23811, 16838, 0, "A3"},        {8391, 11906, 0, "A5"},    {9979, 14173, 0, "B5"},
        {10440, 15120, 0, "Executive"}, {15840, 24480, 0, "Tabloid"}, {0, 0, 20, nullptr},
        {-2147483647 - 1, 2147483647, 20, nullptr},
    };
    for (const Case& c : cases) {
        const auto size = pageSizeName(c.w, c.h, c.tolerance);
        if (!c.name) {
            EXPECT_FALSE(size.has_value()) << c.w << "x" << c.h;
            continue;
        }
        // Stops the test here, since reading through an empty optional below is undefined.
        ASSERT_TRUE(size.has_value()) << c.w << "x" << c.h;
        EXPECT_EQ(size->name, c.name);
        EXPECT_LT(size->width, size->height); // always the portrait values
    }
}

} // namespace
} // namespace nolvar::core
